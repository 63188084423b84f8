#pragma once

#include "Media/Config.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <memory>

class IEntity;

// A thing an entity can carry: the map keeps one prototype per item of its "Items" section, and
// inventories hold copies of them.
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
    bool showInInventory = true;
    std::int32_t count = 0;
    String inventoryName;
    // Adding a stackable item to an inventory holding the same ID raises the held copy's count instead.
    bool stackable = false;
};
