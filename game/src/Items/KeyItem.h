#pragma once

#include "Item.h"

// Opens the doors and chests that ask for its ID; it has no keys of its own and does nothing by itself.
class KeyItem : public IItem {
public:
    KeyItem() : IItem(KEY) {}

    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    void event(const ItemEvent& itemEvent) override;
    void copyFrom(const KeyItem& source);
};
