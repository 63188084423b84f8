#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// An item lying on the floor, picked up by the entities that touch it.
class ItemEntity : public IEntity {
public:
    ItemEntity();

    // "skinConfig" with "skinIdle", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const ItemEntity& source);

    DirectionalAnimators idle;
};
