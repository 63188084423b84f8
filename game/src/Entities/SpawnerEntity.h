#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// Spawns copies of its template entities when triggered.
class SpawnerEntity : public IEntity {
public:
    SpawnerEntity();

    // "skinConfig" with "skinIdle", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const SpawnerEntity& source);

    DirectionalAnimators idle;
};
