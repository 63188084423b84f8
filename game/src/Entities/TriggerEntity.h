#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <cstdint>
#include <vector>

// Fires its target entities when an entity of its groups touches it or another trigger fires it, after
// its delay. It may ride along with a parent entity. The map, not the floor, updates triggers.
class TriggerEntity : public IEntity {
public:
    TriggerEntity();

    // "targetEntities", "oneUse", "delay", "triggerOnTouchGroups", optional "parent", optional
    // "triggerSound" and "touchSound", and "skinConfig" with "skinIdle" where given.
    void init(dun::Media::Config& config, const String& entry) override;
    // Follows its parent; a firing plays the touch sound on its first update and, once the delay has
    // passed, sends event 4 to every target in order.
    void update(float dt) override;
    // 1 from its touch groups and 4 start a firing while enabled; 6 enables, 7 disables; 11 stops the sound.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    // A copy has no firing under way; a spent one-use trigger stays spent.
    void copyFrom(const TriggerEntity& source);
    // The base fields and "enabled" (a spent one-use trigger is not); a copy has no firing under way.
    void writeState(SaveSection& section) const override;
    void readState(SaveSection& section) override;

    DirectionalAnimators idle;
    String triggerSound;
    SoundEmitter::Sound* triggerSoundAsset = nullptr;
    String touchSound;
    SoundEmitter::Sound* touchSoundAsset = nullptr;
    // Sent event 4 in this order when the trigger fires.
    std::vector<IEntity*> targets;
    bool enabled = true;
    bool oneUse = false;
    float delay = 0.0f;
    float timer = 0.0f;
    // A firing is under way.
    bool pending = false;
    // The touch sound of this firing has played.
    bool started = false;
    // Whose position the trigger takes each update, or null.
    IEntity* parent = nullptr;
    std::vector<std::int32_t> triggerOnTouchGroups;
};
