#pragma once

#include "Entities/WalkerEntity.h"
#include "SeededRandom.h"

#include <cstdint>
#include <vector>

// Roams its waypoints or at random, turns on entities of its target groups that touch it, are seen by
// it, hurt it or raise an alarm near it, chases them and uses its weapon; when killed it gives its direct
// items to the killer and scatters its drop entities. Damage dealt through an attack is answered to the
// attack's creator: the one who used the weapon is chased and rewarded, as an attack holds no items.
class EnemyEntity : public WalkerEntity {
public:
    enum Behaviour : std::int32_t { ROAM = 0, AGRO = 1, NONE = 2 };

    // The values that change when the enemy turns aggressive and back.
    struct MovementSet {
        float fieldOfView = 0.0f;
        float viewDistance = 0.0f;
        float maxMoveSpeed = 0.0f;
        float maxTurnSpeed = 0.0f;
        float moveAcceleration = 0.0f;
        float turnAcceleration = 0.0f;
    };

    EnemyEntity();

    // Reads the normal and aggressive movement sets, health, inventory (item IDs, the first weapon is
    // equipped), waypoint path, roaming, target groups, delays, the items given to the killer and the
    // entities dropped at death, the optional state sounds and the four state skins; then calms down with
    // the normal set and takes its floor as home.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 9 answers whether the item is held, 10 takes a copy of the item, 11 stops the sound; other types
    // are left to the behaviour.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    // Reattaches the sound, re-equips its own copy of the weapon, stands still where it is, forgets its
    // target, restarts its waypoints and timers, reseeds its generator from the tick count and calms down.
    void reset() override;
    void forget(const IEntity* gone) override;
    // The configured members and copies of the carried items; movement, target and timers start afresh.
    // A dead enemy stays dead, its rewards handed out.
    void copyFrom(const EnemyEntity& source);
    // The walker's state, "dead", "dropped" (its rewards handed out) and "behaviour" (a copy roams, or
    // does nothing once dead or when so configured); movement, target and timers start afresh in a copy.
    void writeState(SaveSection& section) const override;
    // Only an enemy without health can be dead.
    void readState(SaveSection& section) override;
    SeededRandom* generator() override { return &random; }

    // Turning aggressive: the aggressive set becomes the active one.
    void becomeAgro();
    // Calming down: back to roaming with the normal set, the attack and waypoint timers at 0.
    void calmDown();

    std::vector<dun::Util::Vec2f> wayPoints;
    std::uint32_t wayPointIndex = 0;
    // Kept and copied; nothing reads it.
    bool loopPath = false;
    bool randomizeWayPoints = false;
    // The floor it was placed on; elsewhere it roams at random.
    std::int32_t homeFloor = 0;
    // Milliseconds.
    float wayPointDelay = 0.0f;
    float wayPointTimer = 0.0f;
    // Milliseconds left of the red flash of the last blow taken.
    float hurtFlashTimer = 0.0f;
    static constexpr float hurtFlashTime = 180.0f;
    MovementSet normal;
    MovementSet agro;
    // The entity chased, or null.
    IEntity* target = nullptr;
    std::vector<std::int32_t> targetGroups;
    bool randomRoam = false;
    float attackDelay = 0.0f;
    float attackTimer = 0.0f;
    std::int32_t behaviour = ROAM;
    std::int32_t nextBehaviour = ROAM;
    // Prototypes given to the killer.
    std::vector<IItem*> directItems;
    // Templates spawned around it at death.
    std::vector<IEntity*> dropEntities;
    SeededRandom random;
    // The death rewards have been handed out.
    bool dropped = false;

    // Milliseconds an enemy sent to an alarm may go without coming closer to it before it calms down: the
    // point may lie where its box cannot stand, or the way there may be shut by others in it.
    static constexpr float alarmPatience = 3000.0f;
    // How near it has come to the alarm's point, and for how long it has come no nearer.
    float alarmClosest = 0.0f;
    float alarmStall = 0.0f;

private:
    // Roaming, chasing and attacking, run while alive before the steering step.
    void behave(float dt);
    // Uses the weapon toward the current facing; re-equips the first weapon held when the equipped one
    // is no longer its own.
    void attack();
    // Where to go on an alarm at the point: the point itself when the box stands there, or else the
    // centre of the nearest cell around it where the box stands; either way one a route reaches from
    // here. False when there is none.
    bool alarmGoal(const dun::Util::Vec2f& point, dun::Util::Vec2f& goal);
    // Heading for an alarm's point with no one to chase: calm again there, or once it has come no nearer
    // for alarmPatience.
    void followAlarm(float dt);
    // The direct items to the killer, then the drop entities scattered over its box.
    void handOutRewards(IEntity* killer);
    bool isTargetGroup(const IEntity* entity) const;
    // The generator's next output over 2^32: in [0, 1).
    float uniformFraction();
    // Uniform in [0, last].
    std::int32_t uniformInteger(std::int32_t last);
    void applySet(const MovementSet& set);
    // The copy of the weapon in its own inventory, when the equipped one belongs to another entity.
    void equipOwnWeapon();
};
