/*
 * Fills in each entity that registration created, using the entity's own section of the map
 * configuration. Each key in "Entities" that was not left out runs inside one attempt, so a fault
 * is noted and the loop goes on. For that key the entity gets its name and, unless passive, its
 * position, size, direction, group and directions. Dynamic non-trigger entities also get path
 * costs. The entity is then placed on its floor, its init runs, and the single player is recorded.
 * Floors and tiles must already exist, because the floor lookup, brokenFloors and the tile costs
 * read them. loadProgress rises once per key and once after the loop, and cancelled ends the pass
 * early.
 */
#include "Entity.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "Tile.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <array>

namespace {

using String = dun::Util::BasicString<char>;

// The name prefix of each entity type, by type value.
constexpr std::array<const char*, 14> namePrefixes{
    "[STATIC] ", "[PLAYER] ", "[TRIGGER] ", "[TEXT] ", "[PORTAL] ",     "[ITEM] ",    "[TRAP] ",
    "[ENEMY] ",  "[ATTACK] ", "[CHEST] ",   "[DOOR] ", "[CHECKPOINT] ", "[SPAWNER] ", "[FOG_REVEALER] "};

// An optional path cost: stored only when the key is there, and never below 0.
void readOptionalCost(dun::Media::Config& config, const String& entry, const String& key,
                      const String& context, std::int32_t& cost) {
    if (config.hasKey(entry, key)) {
        // An absent key leaves the earlier cost in place; a stored -5 becomes 0.
        cost = std::max(0, getWholeNumberOrThrow(config, entry, key, context));
    }
}

} // namespace

void Map::entityFactory(dun::Media::Config& config) {
    const String tag = getMapTag();
    bool playerFound = false;
    // A player entry whose own fault was noted is not also reported missing.
    bool playerEntry = false;
    for (const auto& key : config.getKeyNames("Entities")) {
        if (cancelled) {
            return;
        }
        // Keys that failed registration are skipped but still counted, so progress reaches the
        // same total.
        if (isLeftOut("Entities", key)) {
            ++loadProgress;
            continue;
        }
        attempt([&] {
            // context starts with a space so it can be appended to a message; keyContext has no
            // space and is what the config getters receive.
            const String context = " " + tag + "[entity=" + key + "]";
            const String keyContext = tag + "[entity=" + key + "]";
            // Registration made every entity of the section and refused what is no ID.
            const auto id = dun::Util::toIntegral<std::int32_t>(config["Entities"][key]);
            IEntity* entity = getEntity(id);
            if (entity == nullptr) {
                DUN_THROW("Entity object null in entity factory!" + context);
            }

            // With map tag T, type value 1 and key "hero", the name becomes "[PLAYER]
            // T[entity=hero]".
            entity->name = namePrefixes[static_cast<std::size_t>(entity->type)] + keyContext;

            // What the section says, for the message; a passive entity keeps its own value.
            String directionsText = dun::Util::toString(entity->directions);

            if (!entity->passive) {
                entity->position = dun::Util::Vec2f(getStringOrThrow(config, key, "position", keyContext));
                const String dimensionsText = getStringOrThrow(config, key, "dimensions", keyContext);
                entity->dimensions = dun::Util::Vec2f(dimensionsText);
                // fmod keeps the sign of its first value: 450 gives 90, while -90 stays -90 and is
                // then shifted to 270.
                float direction = std::fmod(getNumberOrThrow(config, key, "direction", keyContext), 360.0f);
                if (direction < 0.0f) {
                    direction += 360.0f;
                }
                // A direction of NaN or infinity would never fall in a sector.
                entity->direction = std::isfinite(direction) ? direction : 0.0f;
                entity->group = getWholeNumberOrThrow(config, key, "group", keyContext);
                entity->seeInFog = getNumberOrThrow(config, key, "seeInFog", keyContext) != 0.0f;
                entity->directions = getWholeNumberOrThrow(config, key, "directions", keyContext);
                // The raw text replaces the converted number, so an invalid count is reported as
                // it is written.
                directionsText = config[key]["directions"];
                if (entity->dimensions[0] < 0.0f || entity->dimensions[1] < 0.0f) {
                    DUN_THROW("Entity cannot have negative dimensions!" + context +
                              "[dimensions=" + dimensionsText + "]");
                }
            }

            // Passive entities skip position, direction and floor and are only collected here;
            // their own directions value is still checked below.
            if (entity->passive) {
                passiveEntities.push_back(entity);
            }

            if (entity->directions != 1 && entity->directions != 4 && entity->directions != 8) {
                DUN_THROW(
                    "Entity in map configuration does not have a valid \"directions\" setting (1, 4 or 8 "
                    "only)!" +
                    context + "[directions=" + directionsText + "]");
            }

            // Triggers skip the size check and every path cost.
            if (entity->dynamic && entity->type != IEntity::TRIGGER) {
                if (!(entity->dimensions[0] > 0.0f && entity->dimensions[1] > 0.0f)) {
                    DUN_THROW("Dynamic entity cannot have <= 0 dimensions!" + context +
                              "[dimensions=" + config[key]["dimensions"] + "]");
                }
                entity->maxHeuristic = getWholeNumberOrThrow(config, key, "maxHeuristic", keyContext);
                for (std::size_t slot = 0; slot < IEntity::heuristicTypeCount; ++slot) {
                    readOptionalCost(config, key, "heuristic " + String(IEntity::heuristicTypeNames[slot]),
                                     keyContext, entity->heuristicByType[slot]);
                }
                // The IDs are copied under entityMutex and the lock is released before the config
                // is read, so no entity lock is held while costs are parsed. Only keys that name a
                // registered entity are read.
                std::vector<std::int32_t> entityIds;
                {
                    std::lock_guard guard(entityMutex);
                    for (const auto& [otherId, other] : entities) {
                        entityIds.push_back(otherId);
                    }
                }
                for (const std::int32_t otherId : entityIds) {
                    const String costKey = "heuristicEntity" + dun::Util::toString(otherId);
                    if (config.hasKey(key, costKey)) {
                        readOptionalCost(config, key, costKey, keyContext, entity->heuristicEntity[otherId]);
                    }
                }
                readOptionalCost(config, key, "heuristic solid", keyContext, entity->heuristicSolid);
                readOptionalCost(config, key, "heuristic wall", keyContext, entity->heuristicWall);
                // tileMutex stays held until the end of this block; tile costs are keyed by the
                // tile's pointer.
                std::lock_guard guard(tileMutex);
                for (const auto& [tileId, tile] : tiles) {
                    const String costKey = "heuristicTile" + dun::Util::toString(tileId);
                    if (config.hasKey(key, costKey)) {
                        readOptionalCost(config, key, costKey, keyContext, entity->heuristicTile[tile.get()]);
                    }
                }
            }

            if (!entity->passive && config.hasKey(key, "floor")) {
                std::int32_t floorId = getWholeNumberOrThrow(config, key, "floor", keyContext);
                MapFloor* floor = findFloor(floorId);
                // brokenFloors is filled by floorFactory. Returning here ends only this entry's
                // attempt, without an error, so init and the player check are skipped for this
                // entity.
                if (floor == nullptr && brokenFloors.contains(floorId)) {
                    // Its floor's fault has been noted; the entity is not made.
                    return;
                }
                if (floor == nullptr) {
                    DUN_THROW("Entity validation failed, returned floor that doesn't exist! " + tag +
                              "[entity ID=" + dun::Util::toString(id) +
                              "][floor ID=" + dun::Util::toString(floorId) + "]");
                }
                // A map loaded again while it is edited keeps its player where it stood, when that floor
                // and cell are still there.
                if (playerStart && config[key]["type"] == "player") {
                    MapFloor* kept = findFloor(playerStart->first);
                    const auto& at = playerStart->second;
                    // If the kept floor is gone or the stored cell lies outside it, the configured
                    // floor and position stay.
                    if (kept != nullptr && kept->isInside(MapFloor::toCell(at[0]), MapFloor::toCell(at[1]))) {
                        floor = kept;
                        floorId = playerStart->first;
                        entity->position = at;
                    }
                }
                entity->floor = floorId;
                entity->currentFloor = floor;
                if (entity->dynamic) {
                    floor->addDynamicEntity(entity);
                } else {
                    floor->addStaticEntity(entity);
                }
            }

            // This is set before init, so a player entry whose init throws is not also reported as
            // missing at the end.
            if (config[key]["type"] == "player") {
                playerEntry = true;
            }
            entity->init(config, key);
            // maxHealth is taken from whatever health init left.
            entity->maxHealth = entity->health;

            if (config[key]["type"] == "player") {
                // A second player entry fails its attempt, and the first one stays the player.
                if (playerFound) {
                    DUN_THROW("Cannot have more than one player entity in map!" + context);
                }
                playerFound = true;
                player = entity;
            }
        });
        ++loadProgress;
    }
    // One more step counts the section itself, after the one step per key.
    ++loadProgress;
    if (!playerFound && !playerEntry) {
        DUN_THROW("Could not find a player entity section in map configuration! " + tag);
    }
}
