#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// Roams, notices what it sees or hears, chases and attacks.
class EnemyEntity : public IEntity {
public:
    EnemyEntity();

    // "skinConfig" with "skinIdle", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const EnemyEntity& source);

    DirectionalAnimators idle;
};
