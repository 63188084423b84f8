#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"
#include "EntitySteering.h"
#include "Inventory.h"

#include <array>
#include <cstdint>
#include <deque>

// What the player and the enemies share: they walk through the shared steering, carry an inventory with
// one equipped weapon, run the same four states with an animator set and an optional sound each, and
// answer the same item and floor events. What differs (the player's input and HUD, an enemy's behaviour)
// stays in the kind.
class WalkerEntity : public IEntity {
public:
    enum State : std::int32_t { IDLE = 0, MOVING = 1, DYING = 2, DEAD = 3 };

    // The optional sounds, by the slot their key names, in the order a section's keys are read.
    enum SoundSlot : std::size_t {
        IDLE_SOUND = 0,
        MOVE_SOUND,
        DEAD_SOUND,
        HURT_SOUND,
        DYING_SOUND,
        soundCount
    };
    static constexpr std::array<const char*, soundCount> soundKeys{"idleSound", "moveSound", "deadSound",
                                                                   "hurtSound", "dyingSound"};

    // How the walker moves: speeds in tiles per second, turning in degrees per step unit; where it goes
    // and the way there.
    struct Steering {
        float speed = 0.0f;
        float turnSpeed = 0.0f;
        float maxMoveSpeed = 0.0f;
        float maxTurnSpeed = 0.0f;
        float moveAcceleration = 0.0f;
        float turnAcceleration = 0.0f;
        dun::Util::Vec2f targetPoint{0.0f, 0.0f};
        dun::Util::Vec2i targetTile{0, 0};
        dun::Util::Vec2f previousPosition{0.0f, 0.0f};
        dun::Util::Vec2i previousTile{0, 0};
        float heading = 0.0f;
        // Waypoints, the next one in front; empty while walking straight.
        std::deque<dun::Util::Vec2f> path;
        // The corridor last tested, for the debug overlay.
        EntitySteering::Corridor corridor;
    };

    // The set drawn in the current state.
    DirectionalAnimators& stateAnimators();
    // The set of a state; null for a value that is no state.
    DirectionalAnimators* animatorsOf(std::int32_t walkerState);
    // The base fields, the inventory (item IDs with their stack counts, in order) and "weapon", the place
    // in it of the equipped weapon (-1 for none).
    void writeState(SaveSection& section) const override;
    // Fresh copies of the listed items with their counts; the weapon's place must hold a weapon.
    void readState(SaveSection& section) override;
    // The loaded sound of a slot, or null when the section has none.
    SoundEmitter::Sound* soundOf(SoundSlot slot) const { return sounds[slot]; }

    DirectionalAnimators moving;
    DirectionalAnimators idle;
    DirectionalAnimators dead;
    DirectionalAnimators dying;
    // By slot: empty names and null assets where the section has no such key.
    std::array<String, soundCount> soundNames;
    std::array<SoundEmitter::Sound*, soundCount> sounds{};
    Steering steering;
    std::int32_t state = IDLE;
    std::int32_t nextState = IDLE;
    // The name without its state label.
    String baseName;
    // What the walker carries; IEntity::inventory points here, so spawned copies get copies of it.
    Inventory inventoryStore{this};
    // The equipped copy inside the inventory, or null.
    IItem* weapon = nullptr;
    // Milliseconds.
    float dyingTime = 0.0f;
    float dyingTimer = 0.0f;

protected:
    explicit WalkerEntity(EntityType type);

    // The "inventory" key: copies of the listed items go in, the first weapon is equipped. Faults name
    // `source` (the kind's __FILE__).
    void readInventory(dun::Media::Config& config, const String& entry, const char* source);
    // The optional state sounds and, from "skinConfig", the four state skins ("skinMove", "skinIdle",
    // "skinDead", "skinDying").
    void readWalker(dun::Media::Config& config, const String& entry);
    // The base fields and what the walkers share of their configuration: animators, sounds, movement
    // limits, base name, dying time, and copies of the carried items with the source's equipped one
    // equipped. It stands still where the source stands, its dying timer at 0.
    void copyWalkerFrom(const WalkerEntity& source);
    // The events every walker answers alike: a move to another floor (it arrives standing), an item asked
    // for (answered with the item when held), an item given (taken in, not equipped), silence.
    void walkerEvent(const EntityEvent& event);
    // No speed, no path, the target under its feet, facing where it heads.
    void standStill();
};
