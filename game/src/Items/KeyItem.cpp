/*
 * Stubs only: a key does nothing by itself when configured, updated or sent events.
 */
#include "Items/KeyItem.h"

void KeyItem::init(dun::Media::Config&, const String&) {}

void KeyItem::update(float) {}

void KeyItem::event(const ItemEvent&) {}

void KeyItem::copyFrom(const KeyItem& source) {
    copyBase(source);
}
