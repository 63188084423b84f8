#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// Animated scenery with an optional idle sound.
class StaticEntity : public IEntity {
public:
    StaticEntity();

    // Optional "idleSound"; "skinConfig" with "skinIdle".
    void init(dun::Media::Config& config, const String& entry) override;
    // Faces, animates and keeps the idle sound playing.
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const StaticEntity& source);

    DirectionalAnimators idle;
    // Empty when the entity makes no sound.
    String idleSound;
    SoundEmitter::Sound* idleSoundAsset = nullptr;
};
