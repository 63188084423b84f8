#include "Item.h"

#include "Items/KeyItem.h"
#include "Items/LootItem.h"
#include "Items/WeaponItem.h"
#include "utilities/Throw.h"

#include <map>

IItem::~IItem() = default;

std::unique_ptr<IItem> IItem::getItemObject(const String& typeName) {
    static const std::map<String, ItemType> types{{"key", KEY}, {"loot", LOOT}, {"weapon", WEAPON}};
    if (typeName.isEmpty()) {
        DUN_THROW(String("Empty item type object requested!"));
    }
    const auto found = types.find(typeName);
    if (found == types.end()) {
        DUN_THROW("Unknown item type object requested! [type=" + typeName + "]");
    }
    return getItemObject(found->second);
}

std::unique_ptr<IItem> IItem::getItemObject(ItemType type) {
    switch (type) {
    case KEY:
        return std::make_unique<KeyItem>();
    case LOOT:
        return std::make_unique<LootItem>();
    case WEAPON:
        return std::make_unique<WeaponItem>();
    }
    DUN_THROW(String("Unknown item type enum object requested!"));
}
