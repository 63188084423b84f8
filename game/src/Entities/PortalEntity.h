#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// Moves entities that touch it to a position on another floor.
class PortalEntity : public IEntity {
public:
    PortalEntity();

    // "skinConfig" with "skinIdle", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const PortalEntity& source);

    DirectionalAnimators idle;
};
