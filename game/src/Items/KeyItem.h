#pragma once

#include "Item.h"

// Opens the doors and chests that ask for its ID; it has no keys of its own and does nothing by itself.
class KeyItem : public IItem {
public:
    KeyItem() : IItem(KEY) {}

    void init(dun::Media::Config&, const String&) override {}
    void update(float) override {}
    void event(const ItemEvent&) override {}
};
