#pragma once

#include "Item.h"

// An item that can be equipped and used to make attacks.
class WeaponItem : public IItem {
public:
    WeaponItem() : IItem(WEAPON) { isWeapon = true; }

    // The weapon's own keys (its attack template, agro radius and sound) arrive with the attacks.
    void init(dun::Media::Config&, const String&) override {}
    void update(float) override {}
    void event(const ItemEvent&) override {}
};
