#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"
#include "SeededRandom.h"

#include <cstdint>
#include <vector>

// Spawns copies of its template entities one after another when triggered.
class SpawnerEntity : public IEntity {
public:
    SpawnerEntity();

    // "oneUse", "spawnNextDelay", "spawnEntities" (entities that may not be spawned are left out), the
    // optional sounds, "skinConfig" with "skinIdle" and "skinSpawning" where given, and "spawnLocation".
    void init(dun::Media::Config& config, const String& entry) override;
    // While spawning, spawns the next template each time the delay has passed, and stops after the last
    // (for good when one-use); animates the idle or spawning skin.
    void update(float dt) override;
    // 4 starts spawning unless a one-use spawner is done; 11 stops the sound.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    // Reattaches the sound and reseeds the generator from the tick count.
    void reset() override;
    // A copy takes the generator's state and is not spawning; a spent one-use spawner stays spent.
    void copyFrom(const SpawnerEntity& source);
    // The base fields and "done"; a copy is never in the middle of spawning, so nothing more is kept.
    void writeState(SaveSection& section) const override;
    void readState(SaveSection& section) override;
    SeededRandom* generator() override { return &random; }

    DirectionalAnimators idle;
    DirectionalAnimators spawningAnimators;
    String idleSound;
    SoundEmitter::Sound* idleSoundAsset = nullptr;
    String spawningSound;
    SoundEmitter::Sound* spawningSoundAsset = nullptr;
    String spawnedSound;
    SoundEmitter::Sound* spawnedSoundAsset = nullptr;
    // Spawned in this order.
    std::vector<IEntity*> spawnEntities;
    dun::Util::Vec2f spawnLocation{0.0f, 0.0f};
    // The template spawned next.
    std::uint32_t spawnIndex = 0;
    bool spawning = false;
    bool oneUse = false;
    // A one-use spawner has spawned its list.
    bool done = false;
    float spawnNextDelay = 0.0f;
    float timer = 0.0f;
    // The name without its state label.
    String baseName;
    // Places and turns the copies; seeded by reset, or by a test.
    SeededRandom random;
};
