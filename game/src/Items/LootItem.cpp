/*
 * Loot reads no keys and does nothing on update; its event only adjusts the stack count, and
 * copies take the shared base fields alone.
 */
#include "Items/LootItem.h"

void LootItem::init(dun::Media::Config&, const String&) {}

void LootItem::update(float) {}

void LootItem::event(const ItemEvent& itemEvent) {
    // A null item or an item of another kind leaves the count untouched.
    if (itemEvent.item == nullptr || itemEvent.item->type != type) {
        return;
    }
    // Example: a count of 3 becomes 4 on event type 1 and 2 on type 2; type 0 (use) changes
    // nothing.
    if (itemEvent.type == 1) {
        ++count;
    } else if (itemEvent.type == 2) {
        --count;
    }
}

void LootItem::copyFrom(const LootItem& source) {
    copyBase(source);
}
