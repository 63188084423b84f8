#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <cstdint>
#include <vector>

// A projectile, melee swing, area or floor trap of a weapon; it hurts entities of its target groups.
// Each weapon owns one as its template, configured from the weapon's own item section, and every use
// puts a copy of it on the floor. Made only from a weapon's template, so it has no type name.
class AttackEntity : public IEntity {
public:
    enum Phase : std::int32_t { INACTIVE = 0, ACTIVE = 1, ATTACKING = 2 };
    enum WeaponType : std::int32_t { PROJECTILE = 0, MELEE = 1, AREA = 2, TRAP = 3 };

    AttackEntity();

    // Reads the attack keys of a weapon's item section: damage, target groups, the three phase times,
    // the weapon type and its own keys, stickiness, the optional phase sounds and the three phase skins.
    // Messages end with "[map=...][item=<entry>]", the weapon's section being the one at fault.
    void init(dun::Media::Config& config, const String& entry) override;
    // Runs the phases: inactive until the activation delay, active until the expiry delay, attacking for
    // the attacking time, then off the floor. A projectile flies until it meets a wall or a target, a
    // stuck attack rides what it stuck to, a melee swing turns with its user.
    void update(float dt) override;
    // Touches and sightings of entities of the target groups (never the creator) deal damage as the kind
    // deals it; 11 stops the sound.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void forget(const IEntity* gone) override;
    // The configured members; who made it, what it sticks to, its phase and timer start afresh.
    void copyFrom(const AttackEntity& source);
    // Who made it, what it sticks to, its phase and timer: a restored attack goes on as it was.
    void copyRunState(const IEntity& source) override;

    // Called by the weapon on a fresh copy it has put on the floor: the user becomes the creator and the
    // copy takes its starting phase. Projectiles and traps start inactive; an area with an activation
    // delay starts inactive and waits it out, one without starts active; a melee swing starts attacking,
    // held to its user.
    void start(IEntity* user);
    // The set drawn in the current phase.
    DirectionalAnimators& phaseAnimators();

    DirectionalAnimators inactive;
    DirectionalAnimators active;
    DirectionalAnimators attacking;
    // Empty when the section has no such key.
    String inactiveSound;
    String activeSound;
    String attackingSound;
    SoundEmitter::Sound* inactiveSoundAsset = nullptr;
    SoundEmitter::Sound* activeSoundAsset = nullptr;
    SoundEmitter::Sound* attackingSoundAsset = nullptr;

    // The entity that used the weapon; never hurt by its own attack.
    IEntity* creator = nullptr;
    std::int32_t phase = INACTIVE;
    std::int32_t nextPhase = INACTIVE;
    std::int32_t weaponType = PROJECTILE;
    // The name without its phase label.
    String baseName;
    float damage = 0.0f;
    std::vector<std::int32_t> targetGroups;
    bool sticky = false;
    IEntity* stuckTo = nullptr;
    dun::Util::Vec2f stickOffset{0.0f, 0.0f};
    float stickyDamage = 0.0f;
    // Milliseconds.
    float phaseTimer = 0.0f;
    float expiryDelay = 0.0f;
    float activateDelay = 0.0f;
    float attackingTime = 0.0f;
    // Tiles per second.
    float projectileVelocity = 0.0f;
    bool trapNeverExpire = false;
    bool trapOneUse = false;
    // A swing strikes while this holds; past its attacking time it only shows the rest of its sweep.
    bool striking = true;
    bool strikeEnding = false;

private:
    // Milliseconds the swing's attacking animation takes to play once; 0 when it loops.
    float swingShowTime() const;
    // One step of flight along the facing; a wall in the way stops the box flush against it.
    void fly(float dt);
    bool isTarget(const IEntity* entity) const;
    // No cell that stops a walker's box (a wall, a pillar, a closed door) lies on the line from the attack
    // to the other's centre.
    bool reaches(const IEntity& other) const;
    // Event 5 from this attack.
    void hurt(IEntity* victim, float amount);
};
