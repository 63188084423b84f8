#include "Inventory.h"

#include "Entity.h"
#include "Item.h"
#include "Map.h"
#include "utilities/Throw.h"

#include <algorithm>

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
    return std::any_of(items.begin(), items.end(), [id](const IItem* item) { return item->id == id; });
}

IItem* Inventory::addItem(IItem* item) {
    if (item == nullptr) {
        DUN_THROW(String("Cannot add a null item to an inventory!"));
    }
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
    Map& map = copyTable(owner);
    std::unique_ptr<IItem> copy = IItem::getItemObject(item->type);
    copyItem(*copy, *item);
    copy->name = "[CLONE] " + item->name;
    copy->owner = owner;
    // A first pickup is one of the thing; more of it stack on top.
    if (copy->stackable) {
        copy->count = 1;
    }
    copy->map = &map;
    IItem* added = map.addItemCopy(std::move(copy));
    items.push_back(added);
    return added;
}

void Inventory::copyFrom(const Inventory& source) {
    if (&source == this) {
        return;
    }
    release();
    if (source.items.empty()) {
        return;
    }
    Map& map = copyTable(owner);
    items.reserve(source.items.size());
    for (const IItem* item : source.items) {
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
    Map& map = copyTable(owner);
    for (const IItem* item : items) {
        map.removeItemCopy(item);
    }
    items.clear();
}
