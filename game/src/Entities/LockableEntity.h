#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <array>
#include <cstdint>

// What doors and chests share: seven states (closed, opening, opened, locked, unlocking, locking,
// closing) with their delays and durations, a key item that a locked one asks its visitors for, and one
// sound and one skin per state. A visit (a touch, or a sighting within "checkForItemRadius") opens a closed
// one after its delay and asks for the key while locked; a trigger (4) opens it at once without the key.
class LockableEntity : public IEntity {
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

    // Runs the state machine: delays and durations, label, animation and sounds of the current state.
    void update(float dt) override;
    // Visits ask for the key while locked, open a closed one, and keep an opened or closing one open; 4
    // opens without key or delay; 10 with the key unlocks; 11 stops the sound.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    // Holding the unlock item.
    bool opensFor(const IEntity& holder) const override;
    // The base fields and "locked": whether it still waits for its key.
    void writeState(SaveSection& section) const override;
    // Closed, or locked while it waits for its key; a lock without a key cannot wait for one.
    void readState(SaveSection& section) override;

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

protected:
    // With `playerOnly`, only the player's visits and keys count.
    LockableEntity(EntityType type, bool playerOnly);

    // "stayOpened", the seven durations, "unlockItem" (empty for none; its faults are reported from
    // `source`) and "checkForItemRadius" (a full circle of sight).
    void readLock(dun::Media::Config& config, const String& entry, const char* source);
    // The optional sound of each state.
    void readStateSounds(dun::Media::Config& config, const String& entry);
    // The skin of each state, where given.
    void readStateSkins(dun::Media::Config& config, const String& entry);
    // Locked when it has a key, else closed; nothing pending; the name as it is now is the base name.
    void start();
    // Everything configured, and whether it still waits for its key: a copy starts closed, or locked while
    // the source still waits (a restored checkpoint must not lock an unlocked one again).
    void copyLockFrom(const LockableEntity& source);

    // A visit while opened: it stays open. A chest gives its loot here.
    virtual void visitOpened(IEntity& visitor);

private:
    bool counts(const IEntity* source) const;

    bool playerOnly = false;
};
