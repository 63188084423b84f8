#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// Opens for the player, locked ones with their key, and gives its loot once.
class ChestEntity : public IEntity {
public:
    ChestEntity();

    // "skinConfig" with "skinClosedIdle", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const ChestEntity& source);

    DirectionalAnimators closedIdle;
};
