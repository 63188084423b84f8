#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <cstdint>
#include <vector>

// Moves entities of its warp groups that touch it to a fixed position on a fixed floor.
class PortalEntity : public IEntity {
public:
    PortalEntity();

    // "targetFloor" (a floor of the map), "targetPosition" (inside that floor), "oneUse", "warpGroups",
    // optional "idleSound" and "useSound", and "skinConfig" with "skinIdle" and "skinDisabled" where given.
    void init(dun::Media::Config& config, const String& entry) override;
    // Animates the idle or, while not enabled, the disabled skin, and keeps the idle sound playing.
    void update(float dt) override;
    // 1 from an entity of its warp groups sends it event 3 to the target floor and position (a one-use
    // portal then stops); 11 stops the sound unless the use sound plays.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    // A spent one-use portal stays spent in its copies.
    void copyFrom(const PortalEntity& source);
    // The base fields and "enabled" (a spent one-use portal is not).
    void writeState(SaveSection& section) const override;
    void readState(SaveSection& section) override;

    String idleSound;
    SoundEmitter::Sound* idleSoundAsset = nullptr;
    String useSound;
    SoundEmitter::Sound* useSoundAsset = nullptr;
    DirectionalAnimators idle;
    DirectionalAnimators disabled;
    std::int32_t targetFloor = 0;
    dun::Util::Vec2f targetPosition{0.0f, 0.0f};
    bool enabled = true;
    bool oneUse = false;
    std::vector<std::int32_t> warpGroups;
};
