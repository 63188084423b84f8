#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

// Opens for the player, locked ones with their key, and gives its loot once: its direct items to the
// player, its drop entities spawned around the drop location.
class ChestEntity : public IEntity {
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
    static constexpr std::array<const char*, stateCount> soundKeys{
        "closedIdleSound", "openingSound", "openedIdleSound", "lockedClosedIdleSound",
        "unlockingSound",  "lockingSound", "closingSound"};
    static constexpr std::array<const char*, stateCount> skinKeys{
        "skinClosedIdle", "skinOpening", "skinOpenedIdle", "skinLockedIdle",
        "skinUnlocking",  "skinLocking", "skinClosing"};

    ChestEntity();

    // The door's keys, then "directItems" and "dropEntities" (entities that may not be dropped are left
    // out), the optional state sounds and "lootSound", the state skins where given, and "dropLocation".
    void init(dun::Media::Config& config, const String& entry) override;
    // Runs the state machine: delays and durations, label, animation and sounds of the current state.
    void update(float dt) override;
    // Touches and sightings by the player ask for the key, open, or loot an opened chest once; 4 opens
    // without key or delay; 10 from the player with the key unlocks; 11 stops the sound.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    // Reattaches the sound and reseeds the generator from the tick count.
    void reset() override;
    // A copy starts closed, or locked while the source still waits for its key; a looted chest stays
    // looted.
    void copyFrom(const ChestEntity& source);

    std::array<DirectionalAnimators, stateCount> stateAnimators;
    std::array<String, stateCount> soundNames;
    std::array<SoundEmitter::Sound*, stateCount> sounds{};
    std::int32_t state = CLOSED;
    std::int32_t nextState = CLOSED;
    String baseName;
    float stateTimer = 0.0f;
    bool stayOpened = false;
    bool requested = false;
    bool locked = false;
    IItem* unlockItem = nullptr;
    float openDelay = 0.0f;
    float openingTime = 0.0f;
    float unlockingTime = 0.0f;
    float lockingTime = 0.0f;
    float closeDelay = 0.0f;
    float closingTime = 0.0f;
    float unlockDelay = 0.0f;

    // Its loot has been given.
    bool looted = false;
    // Item prototypes given to the player, in order.
    std::vector<IItem*> directItems;
    // Templates spawned around the drop location, in order.
    std::vector<IEntity*> dropEntities;
    dun::Util::Vec2i dropLocation{0, 0};
    String lootSound;
    SoundEmitter::Sound* lootSoundAsset = nullptr;
    // Scatters the drops; seeded by reset, or by a test.
    std::mt19937 random;

private:
    // The direct items to the player, then the drops spawned around the drop location.
    void giveLoot(IEntity& player);
};
