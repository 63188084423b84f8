#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// Fires its target entities when touched or when its parent fires it. The map, not the floor, updates
// triggers.
class TriggerEntity : public IEntity {
public:
    TriggerEntity();

    // "skinConfig" with "skinIdle", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const TriggerEntity& source);

    DirectionalAnimators idle;
};
