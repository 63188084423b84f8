#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <array>
#include <cstdint>

// A door on one or more cells. Closed and locked doors block movement and sight; a locked one blocks
// path search too, until it is unlocked or opening. No two doors may share a cell.
class DoorEntity : public IEntity {
public:
    enum State : std::int32_t {
        CLOSED = 0,
        OPENING = 1,
        OPENED = 2,
        LOCKED = 3,
        UNLOCKING = 4,
        LOCKING = 5,
        CLOSING = 6
    };
    static constexpr std::size_t stateCount = 7;
    // By state: the key of its sound, the key of its skin.
    static constexpr std::array<const char*, stateCount> soundKeys{
        "closedIdleSound", "openingSound", "openedIdleSound", "lockedClosedIdleSound",
        "unlockingSound",  "lockingSound", "closingSound"};
    static constexpr std::array<const char*, stateCount> skinKeys{
        "skinClosedIdle", "skinOpening", "skinOpenedIdle", "skinLockedIdle",
        "skinUnlocking",  "skinLocking", "skinClosing"};

    DoorEntity();

    // "stayOpened", the seven durations, "unlockItem" (empty for none; otherwise the door starts locked),
    // "checkForItemRadius" (a full circle of sight), the optional state sounds, and "skinConfig" with the
    // state skins where given.
    void init(dun::Media::Config& config, const String& entry) override;
    // Runs the state machine: delays and durations, label, animation and sounds of the current state.
    void update(float dt) override;
    // Touches and sightings ask a visitor for the key, open, or keep an opened door open; 4 opens without
    // key or delay; 10 with the key unlocks; 11 stops the sound.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    // A copy starts closed, or locked while the source still waits for its key.
    void copyFrom(const DoorEntity& source);

    // Neither opening nor opened: the door's cells are shut.
    bool isClosed() const { return state != OPENING && state != OPENED; }

    // One animator set per state, in state order.
    std::array<DirectionalAnimators, stateCount> stateAnimators;
    // One sound per state, in state order; empty names and null assets where none is given.
    std::array<String, stateCount> soundNames;
    std::array<SoundEmitter::Sound*, stateCount> sounds{};
    std::int32_t state = CLOSED;
    std::int32_t nextState = CLOSED;
    // The name without its state label.
    String baseName;
    float stateTimer = 0.0f;
    bool stayOpened = false;
    // An opening or unlocking waits for its delay.
    bool requested = false;
    // Waits for its key.
    bool locked = false;
    // The map's prototype of the key, or null.
    IItem* unlockItem = nullptr;
    float openDelay = 0.0f;
    float openingTime = 0.0f;
    float unlockingTime = 0.0f;
    float lockingTime = 0.0f;
    float closeDelay = 0.0f;
    float closingTime = 0.0f;
    float unlockDelay = 0.0f;
};
