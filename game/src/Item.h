#pragma once

#include "Animator.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "Media/Config.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <memory>

class IEntity;
class Map;

// A thing an entity can carry: the map keeps one prototype per item of its "Items" section, and
// inventories hold copies of them, which the map owns too.
class IItem {
public:
    using String = dun::Util::BasicString<char>;

    enum ItemType : std::int32_t { KEY = 0, LOOT = 1, WEAPON = 2 };

    struct ItemEvent {
        // 0 use, 1 stack added, 2 stack removed.
        std::int32_t type = 0;
        IItem* item = nullptr;
        // Degrees, compass convention.
        float direction = 0.0f;
    };

    explicit IItem(ItemType type) : type(type) {}
    virtual ~IItem();
    IItem(const IItem&) = delete;
    IItem& operator=(const IItem&) = delete;

    // Reads the kind's own keys from its section of the map configuration.
    virtual void init(dun::Media::Config& config, const String& entry) = 0;
    // Milliseconds since the last update.
    virtual void update(float dt) = 0;
    virtual void event(const ItemEvent& itemEvent) = 0;

    // "key", "loot" or "weapon"; throws for an empty or unknown name.
    static std::unique_ptr<IItem> getItemObject(const String& typeName);
    static std::unique_ptr<IItem> getItemObject(ItemType type);

    ItemType type;
    String name;
    // The item's ID in the map's "Items" section; -1 until registered.
    std::int32_t id = -1;
    // The entity whose inventory holds this copy; null for a prototype.
    IEntity* owner = nullptr;
    bool isWeapon = false;
    // Listed in the player's inventory.
    bool showInInventory = true;
    // How many a stack of a stackable item holds.
    std::int32_t count = 0;
    // The inventory icon.
    Animator iconAnimator;
    String inventoryName;
    // The name as the inventory list draws it.
    dun::Graphics::Text inventoryText;
    dun::Graphics::Sprite iconSprite;
    // The row frame in the inventory list.
    dun::Graphics::Shape frame;
    // Adding a stackable item to an inventory holding the same ID raises the held copy's count instead.
    bool stackable = false;
    // The map whose package the item's skins and sounds come from; set by the map's item factory.
    Map* map = nullptr;

protected:
    // The fields every kind shares, copied from an item of the same kind.
    void copyBase(const IItem& source);
};

// Copies every configured member of `source` into `target`, which must be of the same type: a prototype
// into a fresh inventory copy, or a held copy into a checkpoint's copy. Names, IDs, owners and counts
// are copied as they are; the caller renames and re-owns a copy where it needs to. Run-time handles
// (a weapon's sound) start afresh.
void copyItem(IItem& target, const IItem& source);
