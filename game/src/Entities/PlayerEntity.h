#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// The character the player walks through the map. Its walking, weapons, inventory and fog reveals come with
// its own behaviour; here it stands, faces and animates.
class PlayerEntity : public IEntity {
public:
    PlayerEntity();

    // "skinConfig" with "skinIdle", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const PlayerEntity& source);

    DirectionalAnimators idle;
};
