#include "Entities/EnemyEntity.h"

#include "Item.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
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
    stateAnimators().update(dt, getFacingSector());
}

void EnemyEntity::event(const EntityEvent& event) {
    switch (event.type) {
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
}
