#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// A projectile, melee swing or area of a weapon; it hurts what it sees. Made only from a weapon's
// template, so it has no type name.
class AttackEntity : public IEntity {
public:
    AttackEntity();

    // "skinConfig" with "skinInactive", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const AttackEntity& source);

    DirectionalAnimators inactive;
};
