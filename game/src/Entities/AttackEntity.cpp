/*
 * Runs one use of a weapon: a projectile, melee swing, area or trap. init reads a weapon's
 * template from its item section. copyFrom makes a fresh floor copy of it, and start gives that
 * copy its user and starting phase. Each update advances phaseTimer, applies any pending
 * nextPhase, moves or carries the attack, and picks the next phase. event reacts to touches and
 * sightings of targets by setting nextPhase and sending hits. A phase chosen by event or by fly
 * therefore takes effect only on the following update. copyRunState and forget keep the creator
 * and stuckTo pointers consistent when entities are restored or removed.
 */
#include "Entities/AttackEntity.h"

#include "EntitySteering.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <map>

namespace {

using String = dun::Util::BasicString<char>;

// The comma-separated group IDs of a list key; an empty text is no groups.
std::vector<std::int32_t> groupList(const String& text, const String& context) {
    // An empty text gives no groups. Any piece that fails to parse throws, naming that piece and
    // the context.
    std::vector<std::int32_t> groups;
    if (text.isEmpty()) {
        return groups;
    }
    for (const String& piece : dun::Util::split(text, ',')) {
        try {
            groups.push_back(dun::Util::toIntegral<std::int32_t>(piece));
        } catch (const std::exception&) {
            DUN_THROW("Group ID was not a valid integer! [ID=" + piece + "]" + context);
        }
    }
    return groups;
}

// Any nonzero number counts as true.
bool flag(dun::Media::Config& config, const String& entry, const String& key, const String& context) {
    return getNumberOrThrow(config, entry, key, context) != 0.0f;
}

} // namespace

AttackEntity::AttackEntity() : IEntity(ATTACK) {
    dynamic = true;
    touchable = true;
    canSee = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void AttackEntity::init(dun::Media::Config& config, const String& entry) {
    // Weapon type names map to WeaponType values. A name missing from this map throws below.
    static const std::map<String, WeaponType> weaponTypes{
        {"projectile", PROJECTILE}, {"melee", MELEE}, {"area", AREA}, {"trap", TRAP}};
    // Error messages name the map only when the attack belongs to one.
    const String context = "[map=" + (map != nullptr ? map->getName() : String()) + "][item=" + entry + "]";

    damage = getNumberOrThrow(config, entry, "damage", context);
    targetGroups = groupList(getStringOrThrow(config, entry, "targetGroups", context), context);
    expiryDelay = getNumberOrThrow(config, entry, "expiryDelay", context);
    activateDelay = getNumberOrThrow(config, entry, "activateDelay", context);
    attackingTime = getNumberOrThrow(config, entry, "attackingTime", context);
    // Required of every weapon section, though nothing reads it.
    getNumberOrThrow(config, entry, "hitAgroRadius", context);
    const String typeName = getStringOrThrow(config, entry, "weaponType", context);
    const auto found = weaponTypes.find(typeName);
    if (found == weaponTypes.end()) {
        DUN_THROW("Weapon type does not exist! [type=" + typeName + "]" + context);
    }
    weaponType = found->second;
    sticky = flag(config, entry, "sticky", context);
    // stickyDamage is optional and is 0 when absent.
    stickyDamage = config.hasKey(entry, "stickyDamage")
                       ? getNumberOrThrow(config, entry, "stickyDamage", context)
                       : 0.0f;

    // Each weapon type reads only its own keys. The fields of the other types keep whatever they
    // already hold.
    switch (weaponType) {
    case PROJECTILE:
        projectileVelocity = getNumberOrThrow(config, entry, "projectileVelocity", context);
        dimensions = dun::Util::Vec2f(getStringOrThrow(config, entry, "projectileDimensions", context));
        // The key whose presence marks an area projectile is also the one its radius is read from.
        if (config.hasKey(entry, "projectileAoeRadius")) {
            viewDistance = getNumberOrThrow(config, entry, "projectileAoeRadius", context);
            fieldOfView = 360.0f;
        }
        break;
    case MELEE:
        fieldOfView = getNumberOrThrow(config, entry, "meleeConeAngle", context);
        viewDistance = getNumberOrThrow(config, entry, "meleeConeRadius", context);
        break;
    case AREA:
        viewDistance = getNumberOrThrow(config, entry, "areaRadius", context);
        // An area reaches all around itself.
        fieldOfView = 360.0f;
        break;
    case TRAP:
        dimensions = dun::Util::Vec2f(getStringOrThrow(config, entry, "trapDimensions", context));
        trapNeverExpire = flag(config, entry, "trapNeverExpire", context);
        trapOneUse = flag(config, entry, "trapOneUse", context);
        break;
    }

    inactiveSoundAsset = readOptionalSound(config, entry, "inactiveSound", inactiveSound);
    activeSoundAsset = readOptionalSound(config, entry, "activeSound", activeSound);
    attackingSoundAsset = readOptionalSound(config, entry, "attackingSound", attackingSound);
    const String skinConfig = getStringOrThrow(config, entry, "skinConfig", context);
    setDirectionalSkins(inactive, skinConfig, getStringOrThrow(config, entry, "skinInactive", context),
                        context);
    setDirectionalSkins(active, skinConfig, getStringOrThrow(config, entry, "skinActive", context), context);
    setDirectionalSkins(attacking, skinConfig, getStringOrThrow(config, entry, "skinAttacking", context),
                        context);
    // update rebuilds name each frame from baseName plus a phase label, so the labels never pile
    // up.
    baseName = name;
}

// start clears the run state, so a copy can start again regardless of where its template was.
void AttackEntity::start(IEntity* user) {
    creator = user;
    stuckTo = nullptr;
    phaseTimer = 0.0f;
    striking = true;
    strikeEnding = false;
    // The attack is drawn before its first update: it must face where it was aimed from that first frame,
    // not the way its template last faced.
    const std::int32_t facing = getFacingSector();
    inactive.sector = active.sector = attacking.sector = facing;
    switch (weaponType) {
    case MELEE:
        phase = ATTACKING;
        stuckTo = user;
        break;
    case AREA:
        // A delay is waited out inactive; without one the area is live at once.
        phase = activateDelay > 0.0f ? INACTIVE : ACTIVE;
        break;
    default:
        phase = INACTIVE;
        break;
    }
    // Matching nextPhase keeps the first update from switching phase or resetting the timer.
    nextPhase = phase;
}

DirectionalAnimators& AttackEntity::phaseAnimators() {
    switch (phase) {
    case ACTIVE:
        return active;
    case ATTACKING:
        return attacking;
    default:
        return inactive;
    }
}

void AttackEntity::update(float dt) {
    // The timer advances before any pending switch, and a switch then resets it to zero.
    phaseTimer += dt;
    // The update after a swing's striking time: where it would have left the floor, it strikes no more.
    if (strikeEnding) {
        striking = false;
    }
    // ATTACKING is final: nothing pending can leave it, and the attack's only way out is removal.
    if (nextPhase != phase && phase != ATTACKING) {
        phase = nextPhase;
        phaseTimer = 0.0f;
    }
    if (stuckTo != nullptr) {
        // stickOffset is the target's position minus the attack's at the moment it stuck. The
        // attack therefore keeps that same place relative to the moving target.
        position = stuckTo->position - stickOffset;
    }
    // A projectile flies only while it is not attacking, not riding a target, and not a sticky one
    // that has stopped active against a wall.
    if (weaponType == PROJECTILE && phase != ATTACKING && stuckTo == nullptr &&
        !(sticky && phase == ACTIVE)) {
        fly(dt);
    }
    // A timed swing copies its wielder's facing every update, so it turns as the wielder turns.
    if (weaponType == MELEE && attackingTime > 0.0f && creator != nullptr) {
        direction = creator->direction;
    }

    switch (phase) {
    case INACTIVE:
        name = "[INACTIVE] " + baseName;
        keepSoundCurrent(inactiveSoundAsset);
        // A sticky projectile never activates on the timer. It becomes active only by meeting a
        // wall or a target.
        if (phaseTimer >= activateDelay && !(weaponType == PROJECTILE && sticky)) {
            phaseTimer -= activateDelay;
            nextPhase = ACTIVE;
        }
        break;
    case ACTIVE:
        name = "[ACTIVE] " + baseName;
        keepSoundCurrent(activeSoundAsset);
        // Once it expires, an attack other than a trap moves on to attacking. A trap stays active.
        if (phaseTimer >= expiryDelay) {
            phaseTimer -= expiryDelay;
            if (weaponType != TRAP) {
                nextPhase = ATTACKING;
            }
        }
        break;
    case ATTACKING:
        name = "[ATTACKING] " + baseName;
        // The comparison stops the attacking sound from restarting on every update.
        if (attackingSoundAsset != nullptr && sound.getSound() != attackingSoundAsset) {
            sound.play(attackingSoundAsset);
        }
        // A never-expiring trap stays armed, unless it is good for one use only.
        if (phaseTimer >= attackingTime && currentFloor != nullptr &&
            !(weaponType == TRAP && trapNeverExpire && !trapOneUse)) {
            // A swing strikes for its attacking time but is seen to the end of its animation, however
            // short that time: it stays, striking nothing, until the sweep has been drawn.
            if (weaponType == MELEE && phaseTimer < swingShowTime()) {
                // The next update clears striking, so the swing is drawn to the end of its sweep
                // but hurts nothing more.
                strikeEnding = true;
            } else {
                // Removal is queued on the floor rather than done here, so this update still
                // finishes normally.
                currentFloor->queueRemoval(this);
            }
        }
        break;
    default:
        break;
    }
    // The animators drawn are those of the current phase; a switch set during this update shows
    // from the next one.
    phaseAnimators().update(dt, getFacingSector());
}

// The step length is dt in seconds times projectileVelocity. For example, 16 ms at 10 tiles per
// second moves 0.16 tiles along the facing.
void AttackEntity::fly(float dt) {
    const dun::Util::Vec2f destination =
        position + EntitySteering::compassStep(direction, dt / 1000.0f * projectileVelocity);
    if (currentFloor == nullptr) {
        position = destination;
        return;
    }
    // Bounds are refreshed first, so the wall test starts from the box at its current position.
    updateBounds();
    dun::Util::Vec2f hit;
    if (currentFloor->boxMovementHits(this, destination, hit)) {
        // Flush against the wall: the box stops where it first touches it.
        position = hit;
        // A sticky projectile stays active against the wall. Any other projectile goes straight to
        // attacking.
        nextPhase = sticky ? ACTIVE : ATTACKING;
    } else {
        position = destination;
    }
}

// The creator is never a target. An empty group list makes nothing a target.
bool AttackEntity::isTarget(const IEntity* entity) const {
    return entity != nullptr && entity != creator &&
           std::find(targetGroups.begin(), targetGroups.end(), entity->group) != targetGroups.end();
}

// The hit carries this attack as its source, so the victim can tell which attack hit it.
void AttackEntity::hurt(IEntity* victim, float amount) {
    EntityEvent hit;
    hit.type = EntityEvent::HIT;
    hit.source = this;
    hit.amount = amount;
    victim->event(hit);
}

void AttackEntity::event(const EntityEvent& event) {
    // Silence stops the sound whoever sent it. The target check applies only to touches and
    // sightings.
    if (event.type == EntityEvent::SILENCE) {
        sound.stop();
        return;
    }
    if ((event.type != EntityEvent::TOUCHED && event.type != EntityEvent::SEEN) || !isTarget(event.source)) {
        return;
    }
    IEntity* other = event.source;
    switch (weaponType) {
    case PROJECTILE:
        // A non-sticky projectile strikes on its first touch. A sticky one turns active instead,
        // unless it is already attacking.
        if (event.type == EntityEvent::TOUCHED) {
            if (!sticky) {
                nextPhase = ATTACKING;
            } else if (phase != ATTACKING && nextPhase != ATTACKING) {
                nextPhase = ACTIVE;
            }
            // A sticky projectile clings to the first target it touches, and deals its sticky
            // damage just once.
            if (sticky && stuckTo == nullptr) {
                stuckTo = other;
                stickOffset = other->position - position;
                hurt(other, stickyDamage);
            }
        }
        // Full damage is dealt only while attacking or about to attack. A non-sticky touch
        // qualifies at once. A sighting qualifies too, so a projectile with an area radius hurts
        // every target it sees while attacking.
        if (phase == ATTACKING || nextPhase == ATTACKING) {
            hurt(other, damage);
        }
        break;
    case MELEE:
        // A swing sees by its wielder's costs, which may let it look past a pillar; it strikes only what
        // nothing that stops a body stands between.
        if (event.type == EntityEvent::SEEN && phase == ATTACKING && striking && reaches(*other)) {
            hurt(other, damage);
        }
        break;
    case AREA:
        // An area hurts every target it sees while attacking.
        if (event.type == EntityEvent::SEEN && phase == ATTACKING) {
            hurt(other, damage);
        }
        break;
    case TRAP:
        // A touch springs the trap and hurts the toucher in any phase except active. A trap that
        // never expires, or is still attacking, hurts again on each such touch.
        if (event.type == EntityEvent::TOUCHED && phase != ACTIVE) {
            nextPhase = ATTACKING;
            hurt(other, damage);
        }
        break;
    default:
        break;
    }
}

float AttackEntity::swingShowTime() const {
    // The sector is clamped to the animators that exist. Having no attacking animators gives 0, so
    // the swing is removed as soon as its attacking time is up.
    if (attacking.count <= 0) {
        return 0.0f;
    }
    const auto sector = static_cast<std::size_t>(std::clamp(attacking.sector, 0, attacking.count - 1));
    return attacking.animators[sector].getOneShotTime();
}

bool AttackEntity::reaches(const IEntity& other) const {
    // Without a floor there is nothing to block the strike, so it always reaches.
    if (currentFloor == nullptr) {
        return true;
    }
    dun::Util::Vec2i blocked;
    return !currentFloor->castRay(nullptr, position, other.position, blocked);
}

void AttackEntity::render(DrawQueue& queue) {
    phaseAnimators().render(queue, position);
}

// Dropping pointers to a removed entity stops the attack from following it or reading it later.
void AttackEntity::forget(const IEntity* gone) {
    if (creator == gone) {
        creator = nullptr;
    }
    if (stuckTo == gone) {
        stuckTo = nullptr;
    }
}

void AttackEntity::reset() {
    reattachSound();
}

// The configured members are copied. The run state is reset, and start then sets the real starting
// phase.
void AttackEntity::copyFrom(const AttackEntity& source) {
    copyBase(source);
    inactive = source.inactive;
    active = source.active;
    attacking = source.attacking;
    inactiveSound = source.inactiveSound;
    activeSound = source.activeSound;
    attackingSound = source.attackingSound;
    inactiveSoundAsset = source.inactiveSoundAsset;
    activeSoundAsset = source.activeSoundAsset;
    attackingSoundAsset = source.attackingSoundAsset;
    weaponType = source.weaponType;
    baseName = source.baseName;
    damage = source.damage;
    targetGroups = source.targetGroups;
    sticky = source.sticky;
    stickyDamage = source.stickyDamage;
    expiryDelay = source.expiryDelay;
    activateDelay = source.activateDelay;
    attackingTime = source.attackingTime;
    projectileVelocity = source.projectileVelocity;
    trapNeverExpire = source.trapNeverExpire;
    trapOneUse = source.trapOneUse;
    // The copy's user and victims are its own; it runs its phases from the start.
    creator = nullptr;
    stuckTo = nullptr;
    stickOffset = dun::Util::Vec2f(0.0f, 0.0f);
    phase = INACTIVE;
    nextPhase = INACTIVE;
    phaseTimer = 0.0f;
    striking = true;
    strikeEnding = false;
}

void AttackEntity::copyRunState(const IEntity& source) {
    // Sources of any other type are ignored, and the type check is what makes the cast below
    // valid.
    if (source.type != ATTACK) {
        return;
    }
    const auto& attack = static_cast<const AttackEntity&>(source);
    // The pointers are copied as they stand, so the restored attack refers to the same entities as
    // its source.
    creator = attack.creator;
    stuckTo = attack.stuckTo;
    stickOffset = attack.stickOffset;
    phase = attack.phase;
    nextPhase = attack.nextPhase;
    phaseTimer = attack.phaseTimer;
    striking = attack.striking;
    strikeEnding = attack.strikeEnding;
}
