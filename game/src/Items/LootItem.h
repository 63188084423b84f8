#pragma once

#include "Item.h"

// Something that only counts: copies of the same loot stack in one inventory entry.
class LootItem : public IItem {
public:
    LootItem() : IItem(LOOT) { stackable = true; }

    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // A stack added (1) or removed (2) by an item of the same type changes the count by one.
    void event(const ItemEvent& itemEvent) override;
    void copyFrom(const LootItem& source);
};
