/*
 * Drives an enemy walker. Config reading fills its two movement sets, waypoints, target groups and
 * rewards. While it has health, each update runs its behaviour (roaming, chasing and attacking, or
 * heading to an alarm) and then the steering step; after that come its state sounds, dying timer
 * and animators. Touch, sight, hits and alarms from its target groups turn it aggressive, and the
 * killing hit hands out its rewards once. Copies and saves keep the configured members and death,
 * and restart movement, target and timers.
 */
#include "Entities/EnemyEntity.h"

#include "Entities/AttackEntity.h"
#include "Item.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "SaveSection.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>

namespace {

using String = dun::Util::BasicString<char>;
using dun::Util::Vec2f;

// True when the text holds only spaces, commas and tabs; an empty text counts as blank.
bool isBlank(const String& text) {
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != ',' && c != '\t') {
            return false;
        }
    }
    return true;
}

// True when any character is a decimal digit, which tells a number piece from a blank or stray
// one.
bool hasDigit(const String& text) {
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            return true;
        }
    }
    return false;
}

// Waypoints written '{ x, y }, { x, y }, ...': the text is cut after each closing brace and every piece
// must hold two numbers. Blanks and commas between them, and after the last brace, are no waypoint.
std::vector<Vec2f> wayPointList(const String& text, const String& context) {
    std::vector<String> pieces;
    std::uint32_t start = 0;
    // Example: '{1, 2}, {3, 4}' gives the pieces '{1, 2}' and '{3, 4}'. The comma and blank after
    // the first brace each move start past them while they lead the next piece; blanks inside a
    // piece stay in it.
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        // The comma between two waypoints belongs to neither.
        if (i == start && isBlank(text.substring(i, 1))) {
            ++start;
        } else if (text[i] == '}') {
            pieces.push_back(text.substring(start, i + 1 - start));
            start = i + 1;
        }
    }
    // Leftover text that is not only blanks becomes its own piece, so an unclosed waypoint still
    // has to pass the two-number test. Trailing blanks have already moved start to the end.
    if (start < text.getLength()) {
        pieces.push_back(text.substring(start));
    }
    std::vector<Vec2f> points;
    for (const String& piece : pieces) {
        // '{1, 2}' splits into '{1' and ' 2}', each holding a digit. A piece with three parts, or
        // a part without a digit, fails the check.
        const auto numbers = dun::Util::split(piece, ',');
        const bool twoNumbers = numbers.size() == 2 && hasDigit(numbers[0]) && hasDigit(numbers[1]);
        // A failed check and a failure of the vector's own parse end in the same error, which
        // names the piece and the entry.
        try {
            if (!twoNumbers) {
                DUN_THROW(String("not two numbers"));
            }
            points.emplace_back(piece);
        } catch (const std::exception&) {
            DUN_THROW("Path Vector was not valid! [path=" + piece + "]" + context);
        }
    }
    return points;
}

} // namespace

// Seeded from the tick count, as reset does again.
EnemyEntity::EnemyEntity() : WalkerEntity(ENEMY) {
    canSee = true;
    hearsAlarms = true;
    random.seed(tick.load());
}

void EnemyEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    const auto number = [&](const char* key) { return getNumberOrThrow(config, entry, key, context); };
    // Any non-zero number reads as true.
    const auto flag = [&](const char* key) { return number(key) != 0.0f; };
    const auto text = [&](const char* key) { return getStringOrThrow(config, entry, key, context); };

    normal = {number("fieldOfView"),  number("viewDistance"),     number("maxMoveSpeed"),
              number("maxTurnSpeed"), number("moveAcceleration"), number("turnAcceleration")};
    agro = {number("agroFieldOfView"),  number("agroViewDistance"),     number("agroMaxMoveSpeed"),
            number("agroMaxTurnSpeed"), number("agroMoveAcceleration"), number("agroTurnAcceleration")};
    health = number("health");
    readInventory(config, entry, __FILE__);
    wayPoints = wayPointList(text("path"), context);
    loopPath = flag("loopPath");
    randomizeWayPoints = flag("randomizeWayPoints");
    targetGroups = readGroupIds(config, entry, "targetGroups", __FILE__);
    attackDelay = number("attackDelay");
    wayPointDelay = number("wayPointDelay");
    dyingTime = number("dyingTime");
    randomRoam = flag("randomRoam");
    directItems = readItemIds(config, entry, "directItems", __FILE__);
    // Players and texts are never spawned; the list leaves them out.
    dropEntities = readEntityIds(
        config, entry, "dropEntities",
        {"Entity ID was not a valid integer!", "Entity ID does not exist!", "[entityID="}, true, __FILE__);
    readWalker(config, entry);

    // Roaming with the normal set is where every enemy starts. baseName keeps the name without a
    // prefix, because update and behave later rewrite name as a status prefix put before baseName.
    calmDown();
    homeFloor = floor;
    baseName = name;
}

// Every field of the set goes into the view and steering values. becomeAgro and calmDown reapply
// it whenever the behaviour switches.
void EnemyEntity::applySet(const MovementSet& set) {
    fieldOfView = set.fieldOfView;
    viewDistance = set.viewDistance;
    steering.maxMoveSpeed = set.maxMoveSpeed;
    steering.maxTurnSpeed = set.maxTurnSpeed;
    steering.moveAcceleration = set.moveAcceleration;
    steering.turnAcceleration = set.turnAcceleration;
}

// Only nextBehaviour changes here; behave takes it up at the start of its next run.
void EnemyEntity::becomeAgro() {
    nextBehaviour = AGRO;
    applySet(agro);
}

// Zeroing both timers makes a new chase wait a full attackDelay before its first attack, and a new
// waypoint wait a full wayPointDelay.
void EnemyEntity::calmDown() {
    nextBehaviour = ROAM;
    applySet(normal);
    attackTimer = 0.0f;
    wayPointTimer = 0.0f;
}

void EnemyEntity::update(float dt) {
    hurtFlashTimer = std::max(0.0f, hurtFlashTimer - dt);
    // A state queued by the previous update takes effect here, one update late. The dead sound
    // starts looping on entering DEAD.
    if (state != nextState) {
        state = nextState;
        if (state == DEAD && sounds[DEAD_SOUND] != nullptr) {
            sound.playLooped(sounds[DEAD_SOUND]);
        }
    }
    // With no health left, it stops behaving, steering and seeing, and DYING is queued for the
    // next update. Once DEAD, this branch is skipped.
    if (health > 0.0f) {
        behave(dt);
        EntitySteering::steer(*this, dt);
    } else if (state != DEAD) {
        nextState = DYING;
        nextBehaviour = NONE;
        behaviour = NONE;
        fieldOfView = 0.0f;
        viewDistance = 0.0f;
    }
    inventoryStore.update(dt);

    switch (state) {
    case IDLE:
        keepSoundCurrent(sounds[IDLE_SOUND]);
        break;
    case MOVING:
        keepSoundCurrent(sounds[MOVE_SOUND]);
        break;
    case DYING:
        name = "[DYING] " + baseName;
        // Once, as the dying begins; protected, so the last hurt sound cannot cut it short.
        if (dyingTimer == 0.0f && sounds[DYING_SOUND] != nullptr) {
            sound.play(sounds[DYING_SOUND], true);
        }
        // Example: with dyingTime 1000 and dt 16, the timer reaches 1008 on the 63rd dying update.
        // DEAD is then queued and taken up at the start of the next update, with the timer back at
        // 0 for any later dying.
        dyingTimer += dt;
        if (dyingTimer >= dyingTime) {
            dyingTimer = 0.0f;
            nextState = DEAD;
        }
        break;
    case DEAD:
        name = "[DEAD] " + baseName;
        keepSoundCurrent(sounds[DEAD_SOUND]);
        break;
    default:
        break;
    }
    // The animators of the current state advance each update, with the facing sector taken fresh.
    stateAnimators().update(dt, getFacingSector());
    // What it sees matters only while it chases nobody: a chase ignores sightings, and the floor's sight
    // test is the dearest part of a crowded fight.
    canSee = health > 0.0f && target == nullptr;
}

// Null never belongs to a target group; matching goes by the entity's group number.
bool EnemyEntity::isTargetGroup(const IEntity* entity) const {
    return entity != nullptr &&
           std::find(targetGroups.begin(), targetGroups.end(), entity->group) != targetGroups.end();
}

// Example: an output of 2147483648 gives 0.5.
float EnemyEntity::uniformFraction() {
    return static_cast<float>(static_cast<double>(random()) / 4294967296.0);
}

// A negative last is raised to 0; a floor of width 0 gives -1 here, which becomes the single
// choice 0.
std::int32_t EnemyEntity::uniformInteger(std::int32_t last) {
    return std::uniform_int_distribution<std::int32_t>(0, std::max(last, 0))(random);
}

// Behaviour switches made by events since the last run take effect here.
void EnemyEntity::behave(float dt) {
    behaviour = nextBehaviour;
    if (behaviour == ROAM) {
        target = nullptr;
        // Away from its home floor, or when randomRoam is set, it picks a new random point
        // whenever it has reached the last one or has no path. The point is a random cell plus a
        // fraction in each axis; for example, cell 4 with 0.25 gives 4.25.
        if (floor != homeFloor || randomRoam) {
            name = "[RANDOM ROAM] " + baseName;
            if (position == steering.targetPoint || steering.path.empty()) {
                const dun::Util::Vec2i size =
                    currentFloor != nullptr ? currentFloor->getDimensions() : dun::Util::Vec2i(0, 0);
                const float x = static_cast<float>(uniformInteger(size[0] - 1)) + uniformFraction();
                const float y = static_cast<float>(uniformInteger(size[1] - 1)) + uniformFraction();
                EntitySteering::setTarget(*this, Vec2f(x, y));
            }
        } else {
            name = "[ROAMING] " + baseName;
            // The delay counts only while it stands on the point it was sent to. Subtracting the
            // delay rather than zeroing the timer carries the overshoot into the next wait.
            if (position == steering.targetPoint && !wayPoints.empty()) {
                wayPointTimer += dt;
                if (wayPointTimer >= wayPointDelay) {
                    wayPointTimer -= wayPointDelay;
                    // In order, the index runs 0, 1, 2, 0, ... for three waypoints through the
                    // modulo. A random pick may repeat the same waypoint and leaves the index
                    // alone.
                    const auto count = static_cast<std::int32_t>(wayPoints.size());
                    const std::int32_t next =
                        randomizeWayPoints ? uniformInteger(count - 1)
                                           : static_cast<std::int32_t>(wayPointIndex % wayPoints.size());
                    if (!randomizeWayPoints) {
                        ++wayPointIndex;
                    }
                    EntitySteering::setTarget(*this, wayPoints[static_cast<std::size_t>(next)]);
                }
            }
        }
    } else if (behaviour == AGRO) {
        name = "[AGRO] " + baseName;
        if (target != nullptr) {
            const Vec2f away = target->position - position;
            const float distance = std::sqrt(away[0] * away[0] + away[1] * away[1]);
            // It gives up once the target is farther than the current view distance, which by now
            // is the aggressive one, or once the target has no health left.
            if (distance > viewDistance || target->health <= 0.0f) {
                calmDown();
            } else {
                // It closes in until the two boxes meet, not onto the target's own spot: standing inside
                // its target hides one behind the other on screen. Within reach it turns to face it.
                const float reach = std::max(halfDimensions[0], halfDimensions[1]) +
                                    std::max(target->halfDimensions[0], target->halfDimensions[1]);
                // Example: half sizes of 0.4 and 0.3 give a reach of 0.7. At distance 2, the goal
                // lies 0.7 short of the target along the line between them, so the boxes just
                // meet.
                if (distance > reach) {
                    EntitySteering::setTarget(*this, target->position - away * (reach / distance));
                } else {
                    EntitySteering::stop(*this);
                    // A zero distance has no direction, so the heading is left as it was.
                    if (distance > 0.0f) {
                        steering.heading = EntitySteering::compassAngle(away);
                    }
                }
                applySet(agro);
                // The first attack comes a full attackDelay after the chase began; leftover time
                // carries over to the next attack.
                attackTimer += dt;
                if (attackTimer >= attackDelay) {
                    attackTimer -= attackDelay;
                    attack();
                }
            }
        } else {
            // Aggressive with no target means it is heading to an alarm's goal.
            followAlarm(dt);
        }
    }
}

// Progress is judged against alarmClosest, which is seeded when the alarm is taken. Example: with
// closest 5.0, reaching 4.97 is no progress, so alarmStall grows; after 3000 ms without progress
// it stops and calms down.
void EnemyEntity::followAlarm(float dt) {
    if (position == steering.targetPoint) {
        calmDown();
        return;
    }
    const Vec2f away = steering.targetPoint - position;
    const float distance = std::sqrt(away[0] * away[0] + away[1] * away[1]);
    // Coming nearer by less than this (a blocked walker shuffling in place) is no progress.
    constexpr float progress = 0.05f;
    if (distance < alarmClosest - progress) {
        alarmClosest = distance;
        alarmStall = 0.0f;
        return;
    }
    alarmStall += dt;
    if (alarmStall >= alarmPatience) {
        EntitySteering::stop(*this);
        calmDown();
    }
}

bool EnemyEntity::alarmGoal(const Vec2f& point, Vec2f& goal) {
    if (currentFloor == nullptr) {
        return false;
    }
    // The box is tested as the steering tests it, and only cells near the point are tried: an alarm
    // several cells away from where it was raised would send the enemy somewhere else altogether.
    constexpr std::int32_t reach = 3;
    constexpr int maxSearches = 6;
    const auto fits = [this](const Vec2f& centre) {
        Vec2f corner;
        Vec2f blockSize;
        return std::isfinite(centre[0]) && std::isfinite(centre[1]) &&
               !currentFloor->collideTiles(this, centre - halfDimensions, dimensions, corner, blockSize);
    };
    std::vector<Vec2f> candidates;
    // The point itself comes first, ahead of every cell centre.
    if (fits(point)) {
        candidates.push_back(point);
    }
    // Centres of the cells in the 7 by 7 block around the point's cell that lie on the floor.
    const std::int32_t column = MapFloor::toCell(point[0]);
    const std::int32_t row = MapFloor::toCell(point[1]);
    std::vector<Vec2f> centres;
    for (std::int32_t r = row - reach; r <= row + reach; ++r) {
        for (std::int32_t c = column - reach; c <= column + reach; ++c) {
            if (currentFloor->isInside(c, r)) {
                centres.emplace_back(static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f);
            }
        }
    }
    const auto squared = [&point](const Vec2f& centre) {
        const Vec2f d = centre - point;
        return d[0] * d[0] + d[1] * d[1];
    };
    // The stable sort keeps row-major order among equally near centres, so ties always resolve the
    // same way.
    std::stable_sort(centres.begin(), centres.end(),
                     [&squared](const Vec2f& a, const Vec2f& b) { return squared(a) < squared(b); });
    for (const Vec2f& centre : centres) {
        if (fits(centre)) {
            candidates.push_back(centre);
        }
    }
    // A candidate in the cell it already stands in is taken with no path search. Otherwise at most
    // six path searches run, and the next candidate that would need one ends the loop.
    std::vector<dun::Util::Vec2i> route;
    int searches = 0;
    for (const Vec2f& candidate : candidates) {
        const dun::Util::Vec2i cell(MapFloor::toCell(candidate[0]), MapFloor::toCell(candidate[1]));
        if (cell == tileCoordinate) {
            goal = candidate;
            return true;
        }
        if (searches++ == maxSearches) {
            break;
        }
        currentFloor->findPath(route, this, tileCoordinate, cell);
        if (!route.empty()) {
            goal = candidate;
            return true;
        }
    }
    return false;
}

void EnemyEntity::attack() {
    // A weapon owned by another entity is let go, and the first weapon found in its own inventory
    // is taken instead.
    if (weapon != nullptr && weapon->owner != this) {
        weapon = nullptr;
    }
    if (weapon == nullptr) {
        for (IItem* held : inventoryStore.getItems()) {
            if (held->isWeapon) {
                weapon = held;
                break;
            }
        }
    }
    if (weapon == nullptr) {
        return;
    }
    // The event of type 0 carries the weapon and the current facing direction; what it does is up
    // to the weapon.
    IItem::ItemEvent use;
    use.type = 0;
    use.item = weapon;
    use.direction = direction;
    weapon->event(use);
}

void EnemyEntity::handOutRewards(IEntity* killer) {
    // Items go only to a known killer, as one ITEM_GIVEN event per prototype. Drops are spawned
    // even with no killer, as long as it is on a floor.
    if (killer != nullptr) {
        for (IItem* prototype : directItems) {
            EntityEvent given;
            given.type = EntityEvent::ITEM_GIVEN;
            given.source = this;
            given.item = prototype;
            given.itemID = prototype->id;
            killer->event(given);
        }
    }
    if (currentFloor == nullptr) {
        return;
    }
    const dun::Util::Vec2i size = currentFloor->getDimensions();
    for (IEntity* drop : dropEntities) {
        Vec2f point = position;
        // Up to four tries at a point within its box whose cell lies on the floor. If all four
        // miss, the last point tried is used.
        for (int attempt = 0; attempt < 4; ++attempt) {
            // Example: a half width of 0.5 and a fraction of 0.75 give dx = 0.5 * 0.5 = 0.25.
            const float dx = halfDimensions[0] * (2.0f * uniformFraction() - 1.0f);
            const float dy = halfDimensions[1] * (2.0f * uniformFraction() - 1.0f);
            point = position + Vec2f(dx, dy);
            const std::int32_t column = MapFloor::toCell(point[0]);
            const std::int32_t row = MapFloor::toCell(point[1]);
            if (column >= 0 && row >= 0 && column < size[0] && row < size[1]) {
                break;
            }
        }
        // A facing that comes out at 360 is folded to 0.
        const float facing = 360.0f * uniformFraction();
        currentFloor->spawnEntity(drop, point, facing >= 360.0f ? 0.0f : facing);
    }
}

void EnemyEntity::event(const EntityEvent& event) {
    switch (event.type) {
    // Touch or sight starts a chase only when it has no target yet, both are alive and the source
    // is in a target group. A later touch or sighting never switches the target.
    case EntityEvent::TOUCHED:
    case EntityEvent::SEEN:
        if (target == nullptr && event.source != nullptr && event.source->health > 0.0f && health > 0.0f &&
            isTargetGroup(event.source)) {
            becomeAgro();
            target = event.source;
        }
        break;
    case EntityEvent::HIT: {
        // Hits on an enemy without health are ignored entirely: no damage, no sound, no second
        // reward.
        if (health <= 0.0f) {
            break;
        }
        // An attack cannot hold items or be chased: whoever used the weapon is the one to answer.
        IEntity* attacker = event.source;
        // The ATTACK type tag is what makes the cast to AttackEntity hold.
        if (attacker != nullptr && attacker->type == ATTACK) {
            IEntity* creator = static_cast<AttackEntity*>(attacker)->creator;
            if (creator != nullptr) {
                attacker = creator;
            }
        }
        // A hit from outside its target groups still does damage but starts no chase.
        if (target == nullptr && isTargetGroup(attacker)) {
            becomeAgro();
            target = attacker;
        }
        // Example: health 10 and an amount of 4 leave 6. A zero or negative amount gives no red
        // flash, but the hurt sound still plays.
        health -= event.amount;
        if (event.amount > 0.0f) {
            hurtFlashTimer = hurtFlashTime;
        }
        if (sounds[HURT_SOUND] != nullptr) {
            sound.play(sounds[HURT_SOUND], true);
        }
        // dropped is carried by copies and saves, so the rewards are handed out once.
        if (health <= 0.0f && !dropped) {
            dropped = true;
            handOutRewards(attacker);
        }
        break;
    }
    case EntityEvent::ALARM:
        // It heads to an alarm only while alive and without a target. The distance to the goal
        // seeds the progress check in followAlarm.
        if (health > 0.0f && target == nullptr && isTargetGroup(event.source)) {
            Vec2f goal;
            if (alarmGoal(event.position, goal)) {
                becomeAgro();
                EntitySteering::setTarget(*this, goal);
                const Vec2f away = goal - position;
                alarmClosest = std::sqrt(away[0] * away[0] + away[1] * away[1]);
                alarmStall = 0.0f;
            }
            // An alarm it has no way to is not followed at all.
        }
        break;
    default:
        // All other event types go to the walker's shared handling.
        walkerEvent(event);
        break;
    }
}

void EnemyEntity::render(DrawQueue& queue) {
    if (hurtFlashTimer > 0.0f) {
        // Struck, it flashes red for a moment: the blow is seen to land.
        const dun::Util::Vec4f tint = queue.getTint();
        queue.setTint(tint * dun::Util::Vec4f(1.0f, 0.35f, 0.3f, 1.0f));
        stateAnimators().render(queue, position);
        // The queue's earlier tint is restored, so later draws are not reddened.
        queue.setTint(tint);
    } else {
        stateAnimators().render(queue, position);
    }
    steering.corridor.draw();
}

// The match goes by item id: the first held item with the same id becomes the weapon. With none,
// it stays unarmed until attack searches for any weapon.
void EnemyEntity::equipOwnWeapon() {
    if (weapon == nullptr || weapon->owner == this) {
        return;
    }
    const std::int32_t id = weapon->id;
    weapon = nullptr;
    for (IItem* held : inventoryStore.getItems()) {
        if (held->id == id) {
            weapon = held;
            return;
        }
    }
}

void EnemyEntity::forget(const IEntity* gone) {
    // Clearing the chased entity here keeps behave from reading it afterwards.
    if (target == gone) {
        target = nullptr;
    }
}

// calmDown comes after the timers are cleared. canSee is set true even for a dead enemy; the next
// update recomputes it from health and target.
void EnemyEntity::reset() {
    reattachSound();
    equipOwnWeapon();
    standStill();
    target = nullptr;
    wayPointIndex = 0;
    wayPointTimer = 0.0f;
    dyingTimer = 0.0f;
    attackTimer = 0.0f;
    random.seed(tick.load());
    calmDown();
    canSee = true;
}

// The item prototypes and drop templates are shared with the source as pointers, not duplicated.
void EnemyEntity::copyFrom(const EnemyEntity& source) {
    copyWalkerFrom(source);
    wayPoints = source.wayPoints;
    loopPath = source.loopPath;
    randomizeWayPoints = source.randomizeWayPoints;
    homeFloor = source.homeFloor;
    wayPointDelay = source.wayPointDelay;
    normal = source.normal;
    agro = source.agro;
    targetGroups = source.targetGroups;
    randomRoam = source.randomRoam;
    attackDelay = source.attackDelay;
    directItems = source.directItems;
    dropEntities = source.dropEntities;

    target = nullptr;
    wayPointIndex = 0;
    wayPointTimer = 0.0f;
    attackTimer = 0.0f;
    // An enemy doing nothing stays so in the copy; AGRO becomes ROAM, because the target is not
    // carried over.
    behaviour = source.behaviour == NONE ? NONE : ROAM;
    nextBehaviour = behaviour;
    // A dead enemy stays dead: it neither dies again nor hands its rewards out twice.
    const bool gone = source.health <= 0.0f && (source.state == DYING || source.state == DEAD);
    state = gone ? DEAD : IDLE;
    nextState = state;
    dropped = source.dropped;
    canSee = true;
}

void EnemyEntity::writeState(SaveSection& section) const {
    WalkerEntity::writeState(section);
    // The target is not saved; readState restarts without one.
    section.putFlag("dead", state == DEAD);
    section.putFlag("dropped", dropped);
    section.putWhole("behaviour", behaviour);
}

void EnemyEntity::readState(SaveSection& section) {
    WalkerEntity::readState(section);
    const bool gone = section.getFlag("dead");
    // A save that marks it dead while the walker state gave it health is rejected through the
    // section.
    if (gone && health > 0.0f) {
        section.fail("Save has a dead enemy with health left!");
    }
    dropped = section.getFlag("dropped");
    behaviour = nextBehaviour = section.getWhole("behaviour", ROAM, NONE);
    // Only DEAD or IDLE comes back. A save taken while dying returns IDLE with no health, so the
    // next update starts the dying again, and the restored dropped flag keeps the rewards from
    // being handed out twice.
    state = nextState = gone ? DEAD : IDLE;
    target = nullptr;
    wayPointIndex = 0;
    wayPointTimer = 0.0f;
    attackTimer = 0.0f;
}
