#include "Entities/EnemyEntity.h"

#include "Entities/AttackEntity.h"
#include "Item.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>

namespace {

using String = dun::Util::BasicString<char>;
using dun::Util::Vec2f;

// The pieces of a comma-separated list; an empty text is an empty list.
std::vector<String> listPieces(const String& text) {
    return text.isEmpty() ? std::vector<String>() : dun::Util::split(text, ',');
}

// The piece as an integer, or the message with the piece.
std::int32_t integer(const String& piece, const char* message, const String& context) {
    try {
        return dun::Util::toIntegral<std::int32_t>(piece);
    } catch (const std::exception&) {
        DUN_THROW(String(message) + piece + "]" + context);
    }
}

std::vector<IItem*> itemList(Map* map, const String& text, const String& context) {
    std::vector<IItem*> prototypes;
    for (const String& piece : listPieces(text)) {
        const std::int32_t id = integer(piece, "Item ID was not a valid integer! [ID=", context);
        IItem* prototype = map != nullptr ? map->getItem(id) : nullptr;
        if (prototype == nullptr) {
            DUN_THROW("Item ID does not exist! [itemID=" + dun::Util::toString(id) + "]" + context);
        }
        prototypes.push_back(prototype);
    }
    return prototypes;
}

bool isBlank(const String& text) {
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != ',' && c != '\t') {
            return false;
        }
    }
    return true;
}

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
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        // The comma between two waypoints belongs to neither.
        if (i == start && isBlank(text.substring(i, 1))) {
            ++start;
        } else if (text[i] == '}') {
            pieces.push_back(text.substring(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.getLength()) {
        pieces.push_back(text.substring(start));
    }
    std::vector<Vec2f> points;
    for (const String& piece : pieces) {
        const auto numbers = dun::Util::split(piece, ',');
        const bool twoNumbers = numbers.size() == 2 && hasDigit(numbers[0]) && hasDigit(numbers[1]);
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

EnemyEntity::EnemyEntity() : IEntity(ENEMY) {
    dynamic = true;
    touchable = true;
    canSee = true;
    hearsAlarms = true;
    hearsSilence = true;
    inventory = &inventoryStore;
    random.seed(tick.load());
}

void EnemyEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    const auto number = [&](const char* key) { return getNumberOrThrow(config, entry, key, context); };
    const auto flag = [&](const char* key) { return number(key) != 0.0f; };
    const auto text = [&](const char* key) { return getStringOrThrow(config, entry, key, context); };

    normal = {number("fieldOfView"),  number("viewDistance"),     number("maxMoveSpeed"),
              number("maxTurnSpeed"), number("moveAcceleration"), number("turnAcceleration")};
    agro = {number("agroFieldOfView"),  number("agroViewDistance"),     number("agroMaxMoveSpeed"),
            number("agroMaxTurnSpeed"), number("agroMoveAcceleration"), number("agroTurnAcceleration")};
    health = number("health");
    for (IItem* prototype : itemList(map, text("inventory"), context)) {
        IItem* held = inventoryStore.addItem(prototype);
        if (weapon == nullptr && held != nullptr && held->isWeapon) {
            weapon = held;
        }
    }
    wayPoints = wayPointList(text("path"), context);
    loopPath = flag("loopPath");
    randomizeWayPoints = flag("randomizeWayPoints");
    targetGroups.clear();
    for (const String& piece : listPieces(text("targetGroups"))) {
        targetGroups.push_back(integer(piece, "Group ID was not a valid integer! [ID=", context));
    }
    attackDelay = number("attackDelay");
    wayPointDelay = number("wayPointDelay");
    dyingTime = number("dyingTime");
    randomRoam = flag("randomRoam");
    directItems = itemList(map, text("directItems"), context);
    dropEntities.clear();
    for (const String& piece : listPieces(text("dropEntities"))) {
        const std::int32_t id = integer(piece, "Entity ID was not a valid integer! [ID=", context);
        IEntity* dropped = map != nullptr ? map->getEntity(id) : nullptr;
        if (dropped == nullptr) {
            DUN_THROW("Entity ID does not exist! [entityID=" + dun::Util::toString(id) + "]" + context);
        }
        // Players and texts are never spawned; the list leaves them out.
        if (dropped->spawnable) {
            dropEntities.push_back(dropped);
        }
    }

    idleSoundAsset = readOptionalSound(config, entry, "idleSound", idleSound);
    moveSoundAsset = readOptionalSound(config, entry, "moveSound", moveSound);
    deadSoundAsset = readOptionalSound(config, entry, "deadSound", deadSound);
    hurtSoundAsset = readOptionalSound(config, entry, "hurtSound", hurtSound);
    dyingSoundAsset = readOptionalSound(config, entry, "dyingSound", dyingSound);

    const String skinConfig = text("skinConfig");
    setDirectionalSkins(moving, skinConfig, text("skinMove"), context);
    setDirectionalSkins(idle, skinConfig, text("skinIdle"), context);
    setDirectionalSkins(dead, skinConfig, text("skinDead"), context);
    setDirectionalSkins(dying, skinConfig, text("skinDying"), context);

    calmDown();
    homeFloor = floor;
    baseName = name;
}

void EnemyEntity::applySet(const MovementSet& set) {
    fieldOfView = set.fieldOfView;
    viewDistance = set.viewDistance;
    maxMoveSpeed = set.maxMoveSpeed;
    maxTurnSpeed = set.maxTurnSpeed;
    moveAcceleration = set.moveAcceleration;
    turnAcceleration = set.turnAcceleration;
}

void EnemyEntity::becomeAgro() {
    nextBehaviour = AGRO;
    applySet(agro);
}

void EnemyEntity::calmDown() {
    nextBehaviour = ROAM;
    applySet(normal);
    attackTimer = 0.0f;
    wayPointTimer = 0.0f;
}

DirectionalAnimators& EnemyEntity::stateAnimators() {
    switch (state) {
    case MOVING:
        return moving;
    case DYING:
        return dying;
    case DEAD:
        return dead;
    default:
        return idle;
    }
}

void EnemyEntity::update(float dt) {
    if (state != nextState) {
        state = nextState;
        if (state == DEAD && deadSoundAsset != nullptr) {
            sound.playLooped(deadSoundAsset);
        }
    }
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
        keepSoundCurrent(idleSoundAsset);
        break;
    case MOVING:
        keepSoundCurrent(moveSoundAsset);
        break;
    case DYING:
        name = "[DYING] " + baseName;
        // Once, as the dying begins; protected, so the last hurt sound cannot cut it short.
        if (dyingTimer == 0.0f && dyingSoundAsset != nullptr) {
            sound.play(dyingSoundAsset, true);
        }
        dyingTimer += dt;
        if (dyingTimer >= dyingTime) {
            dyingTimer = 0.0f;
            nextState = DEAD;
        }
        break;
    case DEAD:
        name = "[DEAD] " + baseName;
        keepSoundCurrent(deadSoundAsset);
        break;
    default:
        break;
    }
    stateAnimators().update(dt, getFacingSector());
    // What it sees matters only while it chases nobody: a chase ignores sightings, and the floor's sight
    // test is the dearest part of a crowded fight.
    canSee = health > 0.0f && target == nullptr;
}

bool EnemyEntity::isTargetGroup(const IEntity* entity) const {
    return entity != nullptr &&
           std::find(targetGroups.begin(), targetGroups.end(), entity->group) != targetGroups.end();
}

float EnemyEntity::uniformFraction() {
    return static_cast<float>(static_cast<double>(random()) / 4294967296.0);
}

std::int32_t EnemyEntity::uniformInteger(std::int32_t last) {
    return std::uniform_int_distribution<std::int32_t>(0, std::max(last, 0))(random);
}

void EnemyEntity::behave(float dt) {
    behaviour = nextBehaviour;
    if (behaviour == ROAM) {
        target = nullptr;
        if (floor != homeFloor || randomRoam) {
            name = "[RANDOM ROAM] " + baseName;
            if (position == targetPoint || path.empty()) {
                const dun::Util::Vec2i size =
                    currentFloor != nullptr ? currentFloor->getDimensions() : dun::Util::Vec2i(0, 0);
                const float x = static_cast<float>(uniformInteger(size[0] - 1)) + uniformFraction();
                const float y = static_cast<float>(uniformInteger(size[1] - 1)) + uniformFraction();
                EntitySteering::setTarget(*this, Vec2f(x, y));
            }
        } else {
            name = "[ROAMING] " + baseName;
            if (position == targetPoint && !wayPoints.empty()) {
                wayPointTimer += dt;
                if (wayPointTimer >= wayPointDelay) {
                    wayPointTimer -= wayPointDelay;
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
            if (distance > viewDistance || target->health <= 0.0f) {
                calmDown();
            } else {
                // It closes in until the two boxes meet, not onto the target's own spot: standing inside
                // its target hides one behind the other on screen. Within reach it turns to face it.
                const float reach = std::max(halfDimensions[0], halfDimensions[1]) +
                                    std::max(target->halfDimensions[0], target->halfDimensions[1]);
                if (distance > reach) {
                    EntitySteering::setTarget(*this, target->position - away * (reach / distance));
                } else {
                    EntitySteering::stop(*this);
                    if (distance > 0.0f) {
                        heading = EntitySteering::compassAngle(away);
                    }
                }
                applySet(agro);
                attackTimer += dt;
                if (attackTimer >= attackDelay) {
                    attackTimer -= attackDelay;
                    attack();
                }
            }
        } else if (position == targetPoint) {
            calmDown();
        }
    }
}

void EnemyEntity::attack() {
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
    IItem::ItemEvent use;
    use.type = 0;
    use.item = weapon;
    use.direction = direction;
    weapon->event(use);
}

void EnemyEntity::handOutRewards(IEntity* killer) {
    if (killer != nullptr) {
        for (IItem* prototype : directItems) {
            EntityEvent given;
            given.type = 10;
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
        for (int attempt = 0; attempt < 4; ++attempt) {
            const float dx = halfDimensions[0] * (2.0f * uniformFraction() - 1.0f);
            const float dy = halfDimensions[1] * (2.0f * uniformFraction() - 1.0f);
            point = position + Vec2f(dx, dy);
            const std::int32_t column = MapFloor::toCell(point[0]);
            const std::int32_t row = MapFloor::toCell(point[1]);
            if (column >= 0 && row >= 0 && column < size[0] && row < size[1]) {
                break;
            }
        }
        const float facing = 360.0f * uniformFraction();
        currentFloor->spawnEntity(drop, point, facing >= 360.0f ? 0.0f : facing);
    }
}

void EnemyEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case 1:
    case 2:
        if (target == nullptr && event.source != nullptr && event.source->health > 0.0f && health > 0.0f &&
            isTargetGroup(event.source)) {
            becomeAgro();
            target = event.source;
        }
        break;
    case 3:
        position = event.position;
        if (currentFloor != nullptr) {
            currentFloor->warpEntity(this, event.floorID);
        }
        updateBounds();
        EntitySteering::stop(*this);
        break;
    case 5: {
        if (health <= 0.0f) {
            break;
        }
        // An attack cannot hold items or be chased: whoever used the weapon is the one to answer.
        IEntity* attacker = event.source;
        if (attacker != nullptr && attacker->type == ATTACK) {
            IEntity* creator = static_cast<AttackEntity*>(attacker)->creator;
            if (creator != nullptr) {
                attacker = creator;
            }
        }
        if (target == nullptr && isTargetGroup(attacker)) {
            becomeAgro();
            target = attacker;
        }
        health -= event.amount;
        if (hurtSoundAsset != nullptr) {
            sound.play(hurtSoundAsset, true);
        }
        if (health <= 0.0f && !dropped) {
            dropped = true;
            handOutRewards(attacker);
        }
        break;
    }
    case 8:
        if (health > 0.0f && target == nullptr && isTargetGroup(event.source)) {
            becomeAgro();
            EntitySteering::setTarget(*this, event.position);
        }
        break;
    case 9:
        if (event.source != nullptr && inventoryStore.hasItem(event.itemID)) {
            EntityEvent answer;
            answer.type = 10;
            answer.source = this;
            answer.item = event.item;
            answer.itemID = event.itemID;
            event.source->event(answer);
        }
        break;
    case 10:
        if (event.item != nullptr) {
            inventoryStore.addItem(event.item);
        }
        break;
    case 11:
        sound.stop();
        break;
    default:
        break;
    }
}

void EnemyEntity::render(DrawQueue& queue) {
    stateAnimators().render(queue, position);
    corridor.draw();
}

void EnemyEntity::standStill() {
    speed = 0.0f;
    turnSpeed = 0.0f;
    path.clear();
    targetPoint = position;
    targetTile = dun::Util::Vec2i(static_cast<int>(std::floor(position[0])),
                                  static_cast<int>(std::floor(position[1])));
    previousPosition = position;
    previousTile = targetTile;
    heading = direction;
}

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
    if (target == gone) {
        target = nullptr;
    }
}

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

void EnemyEntity::copyFrom(const EnemyEntity& source) {
    copyBase(source);
    moving = source.moving;
    idle = source.idle;
    dead = source.dead;
    dying = source.dying;
    moveSound = source.moveSound;
    idleSound = source.idleSound;
    deadSound = source.deadSound;
    hurtSound = source.hurtSound;
    dyingSound = source.dyingSound;
    moveSoundAsset = source.moveSoundAsset;
    idleSoundAsset = source.idleSoundAsset;
    deadSoundAsset = source.deadSoundAsset;
    hurtSoundAsset = source.hurtSoundAsset;
    dyingSoundAsset = source.dyingSoundAsset;
    maxMoveSpeed = source.maxMoveSpeed;
    maxTurnSpeed = source.maxTurnSpeed;
    moveAcceleration = source.moveAcceleration;
    turnAcceleration = source.turnAcceleration;
    wayPoints = source.wayPoints;
    loopPath = source.loopPath;
    randomizeWayPoints = source.randomizeWayPoints;
    homeFloor = source.homeFloor;
    wayPointDelay = source.wayPointDelay;
    dyingTime = source.dyingTime;
    normal = source.normal;
    agro = source.agro;
    targetGroups = source.targetGroups;
    randomRoam = source.randomRoam;
    attackDelay = source.attackDelay;
    baseName = source.baseName;
    directItems = source.directItems;
    dropEntities = source.dropEntities;

    // The copies come in the source's order, so the equipped one is found by its place.
    inventoryStore.copyFrom(source.inventoryStore);
    weapon = nullptr;
    const auto sourceItems = source.inventoryStore.getItems();
    const auto ownItems = inventoryStore.getItems();
    const auto equipped = std::find(sourceItems.begin(), sourceItems.end(), source.weapon);
    if (equipped != sourceItems.end()) {
        const auto index = static_cast<std::size_t>(equipped - sourceItems.begin());
        if (index < ownItems.size()) {
            weapon = ownItems[index];
        }
    }

    standStill();
    target = nullptr;
    wayPointIndex = 0;
    wayPointTimer = 0.0f;
    dyingTimer = 0.0f;
    attackTimer = 0.0f;
    behaviour = source.behaviour == NONE ? NONE : ROAM;
    nextBehaviour = behaviour;
    // A dead enemy stays dead: it neither dies again nor hands its rewards out twice.
    const bool gone = source.health <= 0.0f && (source.state == DYING || source.state == DEAD);
    state = gone ? DEAD : IDLE;
    nextState = state;
    dropped = source.dropped;
    canSee = true;
}
