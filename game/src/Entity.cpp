/*
 * Builds, copies and configures the entities of a map. A name or enum value becomes a concrete
 * kind through a factory, and copyEntity checks that both sides have the same type before it hands
 * over to that kind's copyFrom. Path costs resolve in a fixed order: a per-entity-ID override
 * first, then a per-type slot (with locked doors blocking those they do not open for), and tiles
 * by pointer override, then by tile kind. Configuration helpers read ID lists, switches, skins and
 * sounds, and their failures end with entryContext and name the caller's source file. readState
 * recomputes the derived bounds after restoring the position.
 */
#include "Entity.h"

#include "Entities/AttackEntity.h"
#include "Entities/CheckpointEntity.h"
#include "Entities/ChestEntity.h"
#include "Entities/DirectionalAnimators.h"
#include "Entities/DoorEntity.h"
#include "Entities/EnemyEntity.h"
#include "Entities/FogRevealerEntity.h"
#include "Entities/ItemEntity.h"
#include "Entities/PlayerEntity.h"
#include "Entities/PortalEntity.h"
#include "Entities/SpawnerEntity.h"
#include "Entities/StaticEntity.h"
#include "Entities/TextEntity.h"
#include "Entities/TrapEntity.h"
#include "Entities/TriggerEntity.h"
#include "Inventory.h"
#include "Item.h"
#include "Managers/AudioManager.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "PipelineValues.h"
#include "SaveSection.h"
#include "Tile.h"
#include "Utilities/Exception.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>
#include <limits>

using dun::Util::Vec2f;
using dun::Util::Vec2i;
using String = dun::Util::BasicString<char>;

namespace {

// The static casts are sound only because copyEntity has already checked that both types are equal
// and chose Kind by that type; any other Kind would be undefined behaviour.
template <typename Kind> void copyAs(IEntity& target, const IEntity& source) {
    static_cast<Kind&>(target).copyFrom(static_cast<const Kind&>(source));
}

} // namespace

// Maps an EntityType value to its index in heuristicTypes. For example, PORTAL (4) gives slots[4]
// = 2, which matches heuristicTypes[2]; TRIGGER (2) gives 3; TEXT (3) gives -1.
int IEntity::heuristicSlot(std::int32_t type) {
    // By type value: the slot of each type, text and values that are no type having none.
    static constexpr std::array<int, 14> slots{0, 1, 3, -1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The range check comes before indexing, so negative values and values of 14 or more give -1
    // instead of reading outside the table.
    return type >= 0 && type < static_cast<std::int32_t>(slots.size()) ? slots[static_cast<std::size_t>(type)]
                                                                       : -1;
}

// Every type costs 1 until configuration changes it. The emitter holds a pointer to position, so
// the sound follows the entity as it moves without further calls.
IEntity::IEntity(EntityType type) : type(type) {
    heuristicByType.fill(1);
    sound.setPositionHolder(&position);
}

IEntity::~IEntity() = default;

// The table is built once. It has no "attack" key, so attacks can only be made through the enum
// overload.
std::unique_ptr<IEntity> IEntity::getEntityObject(const String& typeName) {
    // Attacks are made only from a weapon's template, never by name.
    static const std::map<String, EntityType> types{{"static", STATIC},
                                                    {"player", PLAYER},
                                                    {"trigger", TRIGGER},
                                                    {"text", TEXT},
                                                    {"portal", PORTAL},
                                                    {"item", ITEM},
                                                    {"trap", TRAP},
                                                    {"enemy", ENEMY},
                                                    {"chest", CHEST},
                                                    {"door", DOOR},
                                                    {"checkpoint", CHECKPOINT},
                                                    {"spawner", SPAWNER},
                                                    {"fogRevealer", FOG_REVEALER}};
    // An empty name gets its own message, separate from the unknown-name case below.
    if (typeName.getLength() == 0) {
        DUN_THROW(String("Empty entity type object requested!"));
    }
    const auto found = types.find(typeName);
    if (found == types.end()) {
        DUN_THROW("Unknown entity type object requested! [type=" + typeName + "]");
    }
    return getEntityObject(found->second);
}

// Each case returns a fresh, default-constructed kind, and the caller owns the result.
std::unique_ptr<IEntity> IEntity::getEntityObject(const EntityType& type) {
    switch (type) {
    case STATIC:
        return std::make_unique<StaticEntity>();
    case PLAYER:
        return std::make_unique<PlayerEntity>();
    case TRIGGER:
        return std::make_unique<TriggerEntity>();
    case TEXT:
        return std::make_unique<TextEntity>();
    case PORTAL:
        return std::make_unique<PortalEntity>();
    case ITEM:
        return std::make_unique<ItemEntity>();
    case TRAP:
        return std::make_unique<TrapEntity>();
    case ENEMY:
        return std::make_unique<EnemyEntity>();
    case ATTACK:
        return std::make_unique<AttackEntity>();
    case CHEST:
        return std::make_unique<ChestEntity>();
    case DOOR:
        return std::make_unique<DoorEntity>();
    case CHECKPOINT:
        return std::make_unique<CheckpointEntity>();
    case SPAWNER:
        return std::make_unique<SpawnerEntity>();
    case FOG_REVEALER:
        return std::make_unique<FogRevealerEntity>();
    }
    // Only reached for an integer cast to EntityType that matches no enumerator.
    DUN_THROW(String("Unknown entity type enum object requested!"));
}

// The type check is what makes the downcasts in copyAs valid. Names appear in the message, so a
// mismatch can be traced back to its configuration.
void copyEntity(IEntity& target, const IEntity& source) {
    if (target.type != source.type) {
        DUN_THROW("Cannot copy an entity into an entity of another type! [source=" + source.name +
                  "][target=" + target.name + "]");
    }
    switch (source.type) {
    case IEntity::STATIC:
        return copyAs<StaticEntity>(target, source);
    case IEntity::PLAYER:
        return copyAs<PlayerEntity>(target, source);
    case IEntity::TRIGGER:
        return copyAs<TriggerEntity>(target, source);
    case IEntity::TEXT:
        return copyAs<TextEntity>(target, source);
    case IEntity::PORTAL:
        return copyAs<PortalEntity>(target, source);
    case IEntity::ITEM:
        return copyAs<ItemEntity>(target, source);
    case IEntity::TRAP:
        return copyAs<TrapEntity>(target, source);
    case IEntity::ENEMY:
        return copyAs<EnemyEntity>(target, source);
    case IEntity::ATTACK:
        return copyAs<AttackEntity>(target, source);
    case IEntity::CHEST:
        return copyAs<ChestEntity>(target, source);
    case IEntity::DOOR:
        return copyAs<DoorEntity>(target, source);
    case IEntity::CHECKPOINT:
        return copyAs<CheckpointEntity>(target, source);
    case IEntity::SPAWNER:
        return copyAs<SpawnerEntity>(target, source);
    case IEntity::FOG_REVEALER:
        return copyAs<FogRevealerEntity>(target, source);
    }
    DUN_THROW(String("Unknown entity type enum object requested!"));
}

std::int32_t IEntity::getHeuristic(const IEntity& other) const {
    return getHeuristic(other.id, other.type, other);
}

// The per-ID table wins over everything, including the locked-door rule, so an override can let a
// walker through a specific locked door or block a specific entity. For example, a door (type 10)
// falls in slot 9 and costs heuristicByType[9] unless it is locked against this entity.
std::int32_t IEntity::getHeuristic(std::int32_t otherId, std::int32_t otherType, const IEntity& other) const {
    if (!heuristicEntity.empty()) {
        const auto own = heuristicEntity.find(otherId);
        if (own != heuristicEntity.end()) {
            return own->second;
        }
    }
    const int slot = heuristicSlot(otherType);
    // Text entities and unknown types cost 1, so they never block a path and add no extra cost.
    if (slot < 0) {
        return 1;
    }
    // A locked door stops those without its key. Its key's holder is let through, in its routes too: the
    // door unlocks as the holder comes near, so a route clicked beyond it must not end before it.
    if (other.passage() == Passage::LOCKED && !other.opensFor(*this)) {
        return 0;
    }
    return heuristicByType[static_cast<std::size_t>(slot)];
}

// A per-tile override is keyed by the tile's address, so it applies to that one tile object only.
// VOID always blocks. Solid and wall costs default to 1 and 0 but can be configured.
std::int32_t IEntity::getHeuristic(const ITile& tile) const {
    const auto own = heuristicTile.find(&tile);
    if (own != heuristicTile.end()) {
        return own->second;
    }
    switch (tile.getType()) {
    case ITile::VOID:
        return 0;
    case ITile::SOLID:
        return heuristicSolid;
    case ITile::WALL:
        return heuristicWall;
    default:
        return 1;
    }
}

// Must be called after position, dimensions or viewDistance change, or collision and sight will
// use stale boxes. For example, position (2.5, 3.5) with dimensions (1, 1) gives topLeft (2, 3)
// and tile (2, 3). With viewDistance 4, the view box runs from (-1.5, -0.5) to (6.5, 7.5). floor
// maps -0.5 to tile -1, not 0.
void IEntity::updateBounds() {
    halfDimensions = dimensions * 0.5f;
    topLeft = position - halfDimensions;
    tileCoordinate =
        Vec2i(static_cast<int>(std::floor(position[0])), static_cast<int>(std::floor(position[1])));
    viewMin = Vec2f(position[0] - viewDistance, position[1] - viewDistance);
    viewMax = Vec2f(position[0] + viewDistance, position[1] + viewDistance);
}

// A zero or negative count returns 0 rather than dividing by zero.
std::int32_t IEntity::getFacingSector() const {
    if (directions <= 0) {
        return 0;
    }
    const float sector = 360.0f / static_cast<float>(directions);
    // Shifting back half a sector, then adding 1 before the modulo, centres sector 0 on 0 degrees.
    // With 8 directions (45 each), direction 0 gives -22.5, which wraps to 337.5, then 7, then 8,
    // and 8 % 8 = 0. Direction 30 gives 7.5, then 0, then sector 1. Sector 1 therefore spans 22.5
    // up to 67.5 degrees.
    float a = std::fmod(direction - sector * 0.5f, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    const auto index = static_cast<std::int32_t>(std::floor(a / sector)) + 1;
    return index % directions;
}

void IEntity::setDirectionalSkins(DirectionalAnimators& set, const String& skinConfig, const String& skinName,
                                  const String& context) {
    if (map == nullptr) {
        DUN_THROW("Entity has no map to take its skins from! [skinConfig=" + skinConfig + "]" + context);
    }
    // The count is clamped to between 1 and the number of animators. So 8 directions with a set of
    // 4 animators loads skins 0 to 3, and 1 direction loads only skinName + "0".
    const std::int32_t count =
        std::clamp<std::int32_t>(directions, 1, static_cast<std::int32_t>(set.animators.size()));
    SkinManager& skins = map->getSkins();
    for (std::int32_t i = 0; i < count; ++i) {
        const String skin = skinName + dun::Util::toString(i);
        // Each skin is prepared before the animator takes it from the manager under the same
        // configuration name.
        skins.prepareSkin(skinConfig, skin, context);
        set.animators[static_cast<std::size_t>(i)].setSkin(skins[skinConfig], skin);
    }
    set.count = count;
    // Keeps an already chosen sector inside the animators that now have skins.
    set.sector = std::min(set.sector, count - 1);
}

IEntity::String IEntity::entryContext(const String& entry) const {
    // Without a map, the map part is empty, for example "[map=][entity=door1]".
    return "[map=" + (map != nullptr ? map->getName() : String()) + "][entity=" + entry + "]";
}

// Copies configuration and derived fields but not type, id or inventory, which the target keeps as
// they were.
void IEntity::copyBase(const IEntity& source) {
    name = source.name;
    floor = source.floor;
    position = source.position;
    dimensions = source.dimensions;
    group = source.group;
    seeInFog = source.seeInFog;
    directions = source.directions;
    maxHeuristic = source.maxHeuristic;
    health = source.health;
    maxHealth = source.maxHealth;
    direction = source.direction;
    fieldOfView = source.fieldOfView;
    viewDistance = source.viewDistance;
    currentFloor = source.currentFloor;
    dynamic = source.dynamic;
    passive = source.passive;
    spawnable = source.spawnable;
    heuristicEntity = source.heuristicEntity;
    heuristicByType = source.heuristicByType;
    heuristicTile = source.heuristicTile;
    heuristicSolid = source.heuristicSolid;
    heuristicWall = source.heuristicWall;
    tileCoordinate = source.tileCoordinate;
    topLeft = source.topLeft;
    viewMin = source.viewMin;
    viewMax = source.viewMax;
    halfDimensions = source.halfDimensions;
    touchable = source.touchable;
    canSee = source.canSee;
    hearsAlarms = source.hearsAlarms;
    hearsSilence = source.hearsSilence;
    silentToTouch = source.silentToTouch;
    hiddenFromSight = source.hiddenFromSight;
    map = source.map;
    spawnedFrom = source.spawnedFrom;
    // The emitter is stopped and detached so the copy does not play or move with the source's
    // position. reattachSound points it at the copy again.
    sound.stop();
    sound.setPositionHolder(nullptr);
}

// The key names must match those in readState exactly, since each key is read back by name.
void IEntity::writeState(SaveSection& section) const {
    section.putWhole("floor", floor);
    section.putVector("position", position);
    section.putNumber("direction", direction);
    section.putNumber("health", health);
    section.putNumber("maxHealth", maxHealth);
    section.putWhole("group", group);
}

void IEntity::readState(SaveSection& section) {
    floor = section.getWhole("floor");
    position = section.getVector("position");
    direction = section.getNumber("direction");
    health = section.getNumber("health");
    maxHealth = section.getNumber("maxHealth");
    group = section.getWhole("group");
    // The derived bounds depend on the restored position, so they are recomputed last.
    updateBounds();
}

void IEntity::setOptionalSkins(dun::Media::Config& config, const String& entry, const String& skinKey,
                               DirectionalAnimators& set) {
    // Both keys are required. If either is absent, the set keeps whatever skins it had.
    if (!config.hasKey(entry, "skinConfig") || !config.hasKey(entry, skinKey)) {
        return;
    }
    setDirectionalSkins(set, config[entry]["skinConfig"], config[entry][skinKey], entryContext(entry));
}

void IEntity::reattachSound() {
    sound.stop();
    sound.setPositionHolder(&position);
}

// A null asset leaves the current sound untouched.
void IEntity::keepSoundCurrent(SoundEmitter::Sound* soundAsset) {
    if (soundAsset == nullptr) {
        return;
    }
    // A sound stopped by silence, or dropped for want of a free source, starts again.
    if (sound.getSound() != soundAsset || sound.getSource() == nullptr) {
        sound.playLooped(soundAsset);
    }
}

SoundEmitter::Sound* IEntity::readOptionalSound(dun::Media::Config& config, const String& entry,
                                                const String& key, String& soundName) {
    // Cleared first, so the caller sees an empty name whenever this returns null.
    soundName = String();
    if (!config.hasKey(entry, key)) {
        return nullptr;
    }
    soundName = config[entry][key];
    if (soundName.getLength() == 0) {
        return nullptr;
    }
    // Without a map, the sound comes from the global audio manager by its bare name. With a map,
    // the map's audio is keyed by the map's address followed by the name.
    if (map == nullptr) {
        return &audioManager[soundName];
    }
    return &map->getAudio()[map->getAddress() + soundName];
}

std::vector<std::int32_t> IEntity::parseIdList(const String& text, const char* invalid, const String& context,
                                               const char* source) {
    std::vector<std::int32_t> ids;
    // An empty list is written as an empty value; splitting an empty text would fail.
    if (text.trim().isEmpty()) {
        return ids;
    }
    // Pieces are trimmed in parseId, so "3, 4" gives {3, 4}.
    for (const String& piece : dun::Util::split(text, ',')) {
        ids.push_back(parseId(piece, invalid, context, source));
    }
    return ids;
}

// The text is parsed as long long, then range-checked, so a value such as 4294967297 is rejected
// rather than truncated to a small, real-looking ID. Both failures carry the caller's message, the
// trimmed text, the context and the caller's file.
std::int32_t IEntity::parseId(const String& text, const char* invalid, const String& context,
                              const char* source) {
    const String trimmed = text.trim();
    long long value = 0;
    try {
        value = dun::Util::toIntegral<long long>(trimmed);
    } catch (const std::exception&) {
        dun::Util::throwException(invalid + (" [ID=" + trimmed + "]") + context, source, __PRETTY_FUNCTION__,
                                  __LINE__);
    }
    // A value no ID can have would wrap onto a real one.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        dun::Util::throwException(invalid + (" [ID=" + trimmed + "]") + context, source, __PRETTY_FUNCTION__,
                                  __LINE__);
    }
    return static_cast<std::int32_t>(value);
}

std::vector<std::int32_t> IEntity::readGroupIds(dun::Media::Config& config, const String& entry,
                                                const String& key, const char* source) {
    const String context = entryContext(entry);
    // The key is required, and getStringOrThrow throws when it is absent. A present but blank
    // value gives an empty list.
    return parseIdList(getStringOrThrow(config, entry, key, context), "Group ID was not a valid integer!",
                       context, source);
}

std::vector<IItem*> IEntity::readItemIds(dun::Media::Config& config, const String& entry, const String& key,
                                         const char* source) {
    const String context = entryContext(entry);
    const String text = getStringOrThrow(config, entry, key, context);
    std::vector<IItem*> found;
    if (text.trim().isEmpty()) {
        return found;
    }
    for (const String& piece : dun::Util::split(text, ',')) {
        found.push_back(findItem(piece, context, source));
    }
    return found;
}

// With no map, every ID, even a well-formed one, fails with "does not exist".
IItem* IEntity::findItem(const String& text, const String& context, const char* source) {
    const std::int32_t id = parseId(text, "Item ID was not a valid integer!", context, source);
    IItem* item = map != nullptr ? map->getItem(id) : nullptr;
    if (item == nullptr) {
        dun::Util::throwException("Item ID does not exist! [itemID=" + dun::Util::toString(id) + "]" +
                                      context,
                                  source, __PRETTY_FUNCTION__, __LINE__);
    }
    return item;
}

// Every listed ID must name an existing entity even when spawnableOnly then leaves it out. The
// check happens before the filter.
std::vector<IEntity*> IEntity::readEntityIds(dun::Media::Config& config, const String& entry,
                                             const String& key, const IdTexts& texts, bool spawnableOnly,
                                             const char* source) {
    const String context = entryContext(entry);
    const String text = getStringOrThrow(config, entry, key, context);
    std::vector<IEntity*> found;
    if (text.trim().isEmpty()) {
        return found;
    }
    for (const String& piece : dun::Util::split(text, ',')) {
        IEntity* entity = findEntity(piece, texts, context, source);
        if (!spawnableOnly || entity->spawnable) {
            found.push_back(entity);
        }
    }
    return found;
}

IEntity* IEntity::findEntity(const String& text, const IdTexts& texts, const String& context,
                             const char* source) {
    const std::int32_t id = parseId(text, texts.invalid, context, source);
    IEntity* entity = map != nullptr ? map->getEntity(id) : nullptr;
    if (entity == nullptr) {
        // The message is assembled as missing, a space, missingBracket, the ID, "]" and the
        // context.
        dun::Util::throwException(texts.missing + (" " + String(texts.missingBracket)) +
                                      dun::Util::toString(id) + "]" + context,
                                  source, __PRETTY_FUNCTION__, __LINE__);
    }
    return entity;
}

bool IEntity::readOptionalSwitch(dun::Media::Config& config, const String& entry, const String& key,
                                 const char* kind, const String& context) {
    if (!config.hasKey(entry, key)) {
        return false;
    }
    // The value is trimmed, so " 1 " is accepted as 1.
    const String value = config[entry][key].trim();
    if (value != "0" && value != "1") {
        DUN_THROW("A " + String(kind) + "'s " + key + " must be 0 or 1! [" + key + "=" + value + "]" +
                  context);
    }
    return value == "1";
}

bool IEntity::readFlag(dun::Media::Config& config, const String& entry, const String& key,
                       const String& context) {
    // Any non-zero number is true, including -1 and 0.5.
    return getNumberOrThrow(config, entry, key, context) != 0.0f;
}
