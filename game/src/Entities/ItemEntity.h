#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <cstdint>
#include <vector>

// An item lying on the floor: the first entity of one of its target groups to touch it is given the item
// (a copy goes into that entity's inventory) and the item entity leaves the floor.
class ItemEntity : public IEntity {
public:
    ItemEntity();

    // "targetGroups", the optional "idleSound" and "pickupSound", "skinConfig" with "skinIdle", and
    // "item", the ID of one of the map's items.
    void init(dun::Media::Config& config, const String& entry) override;
    // Animates the idle set at the facing sector and keeps the idle sound playing.
    void update(float dt) override;
    // 1 from a target group hands over the item; 11 stops the idle sound (a pickup sound plays on).
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    // The configured members; a copy lies on its floor again, not yet picked up.
    void copyFrom(const ItemEntity& source);

    DirectionalAnimators idle;
    // Empty when the section has no such key.
    String idleSound;
    String pickupSound;
    SoundEmitter::Sound* idleSoundAsset = nullptr;
    SoundEmitter::Sound* pickupSoundAsset = nullptr;
    // The map's prototype, which the receiver copies.
    IItem* item = nullptr;
    std::vector<std::int32_t> targetGroups;
    // Set by the first pickup: two entities touching it in one update must not both get the item.
    bool pickedUp = false;
};
