/*
 * Keeps an entity's items as copies registered with the owner's map. addItem, copyFrom and
 * readState build copies through the item factory and copyItem, hand ownership to the map's copy
 * table and keep only raw pointers in the list; release gives them back to the map. copyTable
 * fetches that map and throws for a missing owner or map, so the owner has to be set before any
 * copy is made or released. writeState and readState turn the list into "id:count" text and back.
 */
#include "Inventory.h"

#include "Entity.h"
#include "Item.h"
#include "Map.h"
#include "SaveSection.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using String = dun::Util::BasicString<char>;

// The map that keeps the copies of this owner's inventory.
Map& copyTable(const IEntity* owner) {
    if (owner == nullptr) {
        DUN_THROW(String("Inventory owner is null!"));
    }
    if (owner->map == nullptr) {
        DUN_THROW("Inventory owner has no map to keep its items! [entity=" + owner->name + "]");
    }
    return *owner->map;
}

} // namespace

void Inventory::update(float dt) {
    if (owner == nullptr) {
        DUN_THROW(String("Inventory owner is null!"));
    }
    for (IItem* item : items) {
        item->update(dt);
    }
}

bool Inventory::hasItem(std::int32_t id) const {
    // Matches by ID only, so any held copy with that ID counts.
    return std::any_of(items.begin(), items.end(), [id](const IItem* item) { return item->id == id; });
}

IItem* Inventory::addItem(IItem* item) {
    if (item == nullptr) {
        DUN_THROW(String("Cannot add a null item to an inventory!"));
    }
    // Each held item with the same ID gets a type-1 event carrying the added item, and the last of
    // them is returned; no copy is made. With two held stacks of ID 7, both receive the event.
    if (item->stackable) {
        IItem* last = nullptr;
        IItem::ItemEvent added;
        added.type = 1;
        added.item = item;
        for (IItem* held : items) {
            if (held->id == item->id) {
                held->event(added);
                last = held;
            }
        }
        if (last != nullptr) {
            return last;
        }
    }
    // Reached by non-stackable items and by stackable ones whose ID is not held yet; a
    // non-stackable item always gets a new copy, even when one with its ID is held.
    IItem* added = makeCopy(copyTable(owner), *item);
    // A first pickup is one of the thing; more of it stack on top.
    if (added->stackable) {
        added->count = 1;
    }
    items.push_back(added);
    return added;
}

IItem* Inventory::makeCopy(Map& map, const IItem& item) {
    std::unique_ptr<IItem> copy = IItem::getItemObject(item.type);
    copyItem(*copy, item);
    copy->name = "[CLONE] " + item.name;
    // Owner and map are set after copyItem, so they point to this inventory's owner and map
    // whatever the source held.
    copy->owner = owner;
    copy->map = &map;
    // The map takes ownership of the copy; the returned raw pointer stays valid until the map
    // removes it.
    return map.addItemCopy(std::move(copy));
}

void Inventory::copyFrom(const Inventory& source) {
    // Without this guard, copying into itself would release the very items it was about to copy.
    if (&source == this) {
        return;
    }
    // Release comes before the emptiness check, so copying an empty inventory leaves this one
    // empty too.
    release();
    if (source.items.empty()) {
        return;
    }
    Map& map = copyTable(owner);
    items.reserve(source.items.size());
    for (const IItem* item : source.items) {
        // Unlike makeCopy, these copies keep the source's names, without the "[CLONE] " prefix.
        std::unique_ptr<IItem> copy = IItem::getItemObject(item->type);
        copyItem(*copy, *item);
        copy->owner = owner;
        copy->map = &map;
        items.push_back(map.addItemCopy(std::move(copy)));
    }
}

void Inventory::release() {
    if (items.empty()) {
        return;
    }
    // The map is only looked up when something is held, so releasing an empty inventory does not
    // throw for an owner without a map.
    Map& map = copyTable(owner);
    for (const IItem* item : items) {
        map.removeItemCopy(item);
    }
    items.clear();
}

void Inventory::writeState(SaveSection& section) const {
    String text;
    // For example, ID 3 with count 1 and ID 9 with count 5 give "3:1, 9:5".
    for (std::size_t i = 0; i < items.size(); ++i) {
        text = text + (i == 0 ? "" : ", ") + dun::Util::toString(items[i]->id) + ":" +
               dun::Util::toString(items[i]->count);
    }
    section.putText("inventory", text);
}

void Inventory::readState(SaveSection& section) {
    Map& map = copyTable(owner);
    const String text = section.getText("inventory");
    std::vector<std::pair<const IItem*, std::int32_t>> listed;
    // Blank text stands for an empty inventory.
    if (!text.trim().isEmpty()) {
        for (const String& piece : SaveSection::splitAll(text, ',')) {
            const auto parts = SaveSection::splitAll(piece, ':');
            if (parts.size() != 2) {
                section.failValue("Save has an inventory entry that is not <item ID>:<count>!", "inventory",
                                  piece.trim());
            }
            constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
            // IDs may be negative, within [-max, max]; counts lie within [0, max].
            const std::int32_t id = section.parseWhole("inventory", parts[0], -most, most);
            const std::int32_t count = section.parseWhole("inventory", parts[1], 0, most);
            const IItem* prototype = map.getItem(id);
            if (prototype == nullptr) {
                section.fail("Save holds an item the map does not have!",
                             "[itemID=" + dun::Util::toString(id) + "]");
            }
            listed.emplace_back(prototype, count);
        }
    }
    release();
    items.reserve(listed.size());
    for (const auto& [prototype, count] : listed) {
        IItem* copy = makeCopy(map, *prototype);
        // The saved count replaces the prototype's; addItem's reset to 1 does not apply here.
        copy->count = count;
        items.push_back(copy);
    }
}
