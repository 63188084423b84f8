#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <array>
#include <cstdint>
#include <vector>

// A fixed hazard that cycles through its attack states and hurts what touches it. Set off by touch, by
// a trigger or by its own interval; enable and disable events switch it on and off.
class TrapEntity : public IEntity {
public:
    enum State : std::int32_t {
        IDLE = 0,
        ENABLING = 1,
        TRIGGERING = 2,
        TRIGGERED = 3,
        RESETTING = 4,
        DISABLING = 5,
        DISABLED = 6,
        DYING = 7,
        DEAD = 8
    };
    static constexpr std::size_t stateCount = 9;
    // By state, the keys of its duration, damage, sound and skin; null where the state has none.
    static constexpr std::array<const char*, stateCount> durationKeys{
        nullptr, nullptr, "triggeringTime", "triggeredTime", "resettingTime",
        nullptr, nullptr, "dyingTime",      nullptr};
    static constexpr std::array<const char*, stateCount> damageKeys{
        "idleDamage", nullptr, "triggeringDamage", "triggeredDamage", "resettingDamage",
        nullptr,      nullptr, "dyingDamage",      "deadDamage"};
    static constexpr std::array<const char*, stateCount> soundKeys{
        "idleSound", nullptr, "triggeringSound", "triggeredSound", "resettingSound",
        nullptr,     nullptr, "dyingSound",      "deadIdleSound"};
    static constexpr std::array<const char*, stateCount> skinKeys{
        "skinIdle", nullptr, "skinTriggering", "skinTriggered", "skinResetting",
        nullptr,    nullptr, "skinDying",      "skinDeadIdle"};

    TrapEntity();

    // "health", "oneUse", "stayTriggered", the two group lists, "touchDelay", "autoIntervalDelay", the four
    // durations, the six damages, the optional sounds, and "skinConfig" with the state skins where given.
    void init(dun::Media::Config& config, const String& entry) override;
    // Runs the state cycle; states whose time is up pass at once, within the same update.
    void update(float dt) override;
    // 1 sets the trap off (touch groups) and hurts with the current state's damage (attack groups);
    // 4 sets it off; 6 enables and 7 disables a trap with health; 11 drops requests and stops the sound.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    // A copy starts idle with no request pending; a disabled trap stays disabled.
    void copyFrom(const TrapEntity& source);
    // A checkpoint's copy is where its trap was in its cycle: a spent one-use trap rests idle and
    // disabled, and still hurts with its idle damage.
    void copyRunState(const IEntity& source) override;
    // The base fields, "enabled", and where it is in its cycle: "state", "nextState" and "timer".
    void writeState(SaveSection& section) const override;
    // States must be states of the cycle.
    void readState(SaveSection& section) override;

    // One animator set per state, in state order; states without a skin keep empty ones.
    std::array<DirectionalAnimators, stateCount> stateAnimators;
    std::array<String, stateCount> soundNames;
    std::array<SoundEmitter::Sound*, stateCount> sounds{};
    std::int32_t state = IDLE;
    std::int32_t nextState = IDLE;
    String baseName;
    bool enabled = true;
    bool oneUse = false;
    bool stayTriggered = false;
    float timer = 0.0f;
    bool triggerRequest = false;
    bool touched = false;
    // Groups whose touch sets the trap off.
    std::vector<std::int32_t> triggerOnTouchGroups;
    // Groups the trap hurts.
    std::vector<std::int32_t> attackGroups;
    float touchDelay = 0.0f;
    float autoIntervalDelay = 0.0f;
    // By state; 0 for states without a key.
    std::array<float, stateCount> durations{};
    std::array<float, stateCount> damages{};

private:
    // One pass of the update; true when a state's time ran out or the trap was set off, so another pass
    // with no time follows.
    bool advance(float dt);
};
