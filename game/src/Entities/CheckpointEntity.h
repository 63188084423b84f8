#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

// Saves the game when the player has stood on it for its delay.
class CheckpointEntity : public IEntity {
public:
    CheckpointEntity();

    // "checkpointDelay", "oneUse", optional "restoresHealth" (0 or 1), "idleSound", "collideSound" and
    // "savedSound", and "skinConfig" with "skinIdle" and "skinCollide" where given.
    void init(dun::Media::Config& config, const String& entry) override;
    // While the player stands on it, waits its delay and then saves the checkpoint once; stepping off
    // starts the wait afresh.
    void update(float dt) override;
    // 1 from a living player and 4 mark it stood on while enabled; 6 enables, 7 disables; 11 stops the
    // sound.
    void event(const EntityEvent& event) override;
    // Nothing while not enabled.
    void render(DrawQueue& queue) override;
    void reset() override;
    // A copy is not touched and has saved nothing; a spent one-use checkpoint stays spent.
    void copyFrom(const CheckpointEntity& source);
    // The base fields and "enabled" (a spent one-use checkpoint is not).
    void writeState(SaveSection& section) const override;
    void readState(SaveSection& section) override;

    DirectionalAnimators idle;
    DirectionalAnimators collide;
    String idleSound;
    SoundEmitter::Sound* idleSoundAsset = nullptr;
    String collideSound;
    SoundEmitter::Sound* collideSoundAsset = nullptr;
    String savedSound;
    SoundEmitter::Sound* savedSoundAsset = nullptr;
    float checkpointDelay = 0.0f;
    float timer = 0.0f;
    bool saved = false;
    // The player stands on it this update.
    bool colliding = false;
    bool oneUse = false;
    // Its save first heals the player to full health.
    bool restoresHealth = false;
    bool enabled = true;
    // The name without its state label.
    String baseName;
};
