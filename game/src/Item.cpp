/*
 * Builds item objects by type and copies one item into another of the same kind. getItemObject
 * maps a type name to the ItemType enum, and the enum to a new KeyItem, LootItem or WeaponItem.
 * copyItem checks that both items share a type, then dispatches to that kind's copyFrom through
 * copyAs. copyBase copies the fields that every item kind has in common.
 */
#include "Item.h"

#include "Items/KeyItem.h"
#include "Items/LootItem.h"
#include "Items/WeaponItem.h"
#include "utilities/Throw.h"

#include <map>

namespace {

using String = dun::Util::BasicString<char>;

// Both static casts are valid only because copyItem has already checked that the two types match.
template <typename Kind> void copyAs(IItem& target, const IItem& source) {
    static_cast<Kind&>(target).copyFrom(static_cast<const Kind&>(source));
}

} // namespace

IItem::~IItem() = default;

std::unique_ptr<IItem> IItem::getItemObject(const String& typeName) {
    // Built once on first use; names must match exactly, so "Key" is unknown.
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
    // Each enumerator returns here; only a value outside the enum reaches the throw below.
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

void IItem::copyBase(const IItem& source) {
    name = source.name;
    id = source.id;
    // Owner and map are copied along too, so a copy points to the source's owner until the caller
    // overwrites them, as Inventory does.
    owner = source.owner;
    isWeapon = source.isWeapon;
    showInInventory = source.showInInventory;
    count = source.count;
    iconAnimator = source.iconAnimator;
    inventoryName = source.inventoryName;
    inventoryText = source.inventoryText;
    iconSprite = source.iconSprite;
    frame = source.frame;
    stackable = source.stackable;
    map = source.map;
}

void copyItem(IItem& target, const IItem& source) {
    // The target must already be of the source's kind, for example one made with
    // getItemObject(source.type).
    if (target.type != source.type) {
        DUN_THROW("Cannot copy an item into an item of another type! [source=" + source.name +
                  "][target=" + target.name + "]");
    }
    switch (source.type) {
    case IItem::KEY:
        return copyAs<KeyItem>(target, source);
    case IItem::LOOT:
        return copyAs<LootItem>(target, source);
    case IItem::WEAPON:
        return copyAs<WeaponItem>(target, source);
    }
    DUN_THROW(String("Unknown item type enum object requested!"));
}
