/*
 * Keeps a level's floors, entities, tiles and items in tables by ID, each table behind its own
 * recursive mutex. Lookups hand out raw pointers, and the tables keep ownership. clear joins a
 * running loader before it empties anything, then empties the tables in a fixed order. A spawned
 * entity takes the ID after the highest one in use. Retired attacks wait in a list until
 * sweepRetired passes them to destroyEntity. Failures go to the reporter, or the first one is kept
 * for the next update.
 */
#include "Map.h"

#include "Entity.h"
#include "Item.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "Tile.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <limits>

// Texture-loading failures go through reportFailure, so they follow the same rule as the loader's:
// sent to the reporter, or kept.
Map::Map(FailureReporter reporter)
    : textures([this](std::exception_ptr failure) { reportFailure(std::move(failure)); }),
      skins(textures, configs), failureReporter(std::move(reporter)), audio(&audioManager),
      random(tick.load()) {
    music.setMusic(true);
}

Map::~Map() {
    try {
        clear();
    } catch (...) {
        // A destructor must not throw; the failure still reaches the main loop.
        reportFailure(std::current_exception());
    }
    // These run even when clear threw partway, so checkpoint copies give their inventory items
    // back before the items are destroyed.
    dropCheckpoint();
    clearItems();
}

dun::System::Window* Map::getWindow() const {
    return windowless ? nullptr : window.get();
}

void Map::clear() {
    if (loaderThread != nullptr) {
        // The loader checks this flag and stops at its next step, so the join does not wait for a
        // whole load. The flag is reset afterwards, or the next load would stop at once.
        cancelled = true;
        // The routine keeps its own failures, so nothing escapes the join.
        loaderThread->join();
        loaderThread.reset();
        cancelled = false;
    }
    // A cleared map plays nothing; its sounds may be read again.
    music.stop();
    spriteList.clear();
    // This pointer is cleared before the floors are destroyed, so it never points at a freed
    // floor.
    currentFloor = nullptr;
    // The copied floors list entities about to go.
    dropCheckpoint();
    playTime = 0.0f;
    deaths = 0;
    passiveEntities.clear();
    triggerUpdates.clear();
    retiredEntities.clear();
    {
        std::lock_guard guard(floorMutex);
        floors.clear();
    }
    {
        std::lock_guard guard(entityMutex);
        entities.clear();
    }
    // Inventories pointed at the item copies; a map loaded again registers its items afresh.
    clearItems();
    textures.clear();
    {
        std::lock_guard guard(tileMutex);
        tiles.clear();
    }
    configs.clear();
    // The game-over animator points into the skins about to go; the banner and the death's fade go too.
    screens.reset();
    skins.clear();
    player = nullptr;
    state = Nothing;
    if (loaderContext != nullptr) {
        dun::System::Window::deleteContext(loaderContext);
        loaderContext = nullptr;
    }
    music.stop();
}

MapFloor& Map::getFloor(std::int32_t id) {
    std::lock_guard guard(floorMutex);
    // For an unknown ID, operator[] inserts an empty slot, which is then filled. For example,
    // getFloor(3) on a map with floors 0 and 1 adds floor 3 at origin {0, 0}.
    auto& slot = floors[id];
    if (slot == nullptr) {
        slot = std::make_unique<MapFloor>();
        slot->setMap(this);
        slot->create(id, {0, 0});
    }
    return *slot;
}

MapFloor* Map::findFloor(std::int32_t id) {
    std::lock_guard guard(floorMutex);
    const auto found = floors.find(id);
    return found != floors.end() ? found->second.get() : nullptr;
}

// Unlike getFloor, this never creates a floor.
bool Map::hasFloor(std::int32_t id) {
    return findFloor(id) != nullptr;
}

IEntity* Map::getEntity(std::int32_t id) {
    std::lock_guard guard(entityMutex);
    const auto found = entities.find(id);
    return found != entities.end() ? found->second.get() : nullptr;
}

ITile* Map::getTile(std::int32_t id) {
    std::lock_guard guard(tileMutex);
    const auto found = tiles.find(id);
    return found != tiles.end() ? found->second.get() : nullptr;
}

IItem* Map::getItem(std::int32_t id) {
    std::lock_guard guard(itemMutex);
    const auto found = items.find(id);
    return found != items.end() ? found->second.get() : nullptr;
}

std::vector<IEntity*> Map::getEntities() {
    std::lock_guard guard(entityMutex);
    std::vector<IEntity*> list;
    list.reserve(entities.size());
    for (const auto& entry : entities) {
        list.push_back(entry.second.get());
    }
    return list;
}

std::vector<std::int32_t> Map::getFloorIds() {
    std::lock_guard guard(floorMutex);
    std::vector<std::int32_t> ids;
    ids.reserve(floors.size());
    for (const auto& entry : floors) {
        ids.push_back(entry.first);
    }
    return ids;
}

std::size_t Map::getItemCount() {
    std::lock_guard guard(itemMutex);
    return items.size();
}

IEntity* Map::addSpawnedEntity(std::unique_ptr<IEntity> entity) {
    std::lock_guard guard(entityMutex);
    std::int32_t id = 0;
    // The table is ordered by ID, so rbegin holds the highest. With IDs 0, 4 and 9 the clone gets
    // 10, and an empty table gives 0. Gaps below the highest ID are never reused.
    if (!entities.empty()) {
        id = entities.rbegin()->first;
        // Incrementing the maximum would overflow, so the spawn throws instead.
        if (id == std::numeric_limits<std::int32_t>::max()) {
            DUN_THROW(String("No entity ID is left for a spawned entity!"));
        }
        ++id;
    }
    entity->id = id;
    entity->map = this;
    IEntity* added = entity.get();
    entities[id] = std::move(entity);
    return added;
}

void Map::retireEntity(IEntity* entity) {
    // Duplicates are skipped, so a sweep cannot destroy the same attack twice.
    if (entity != nullptr &&
        std::find(retiredEntities.begin(), retiredEntities.end(), entity) == retiredEntities.end()) {
        retiredEntities.push_back(entity);
    }
}

bool Map::isOnAnyFloor(const IEntity* entity) {
    std::lock_guard guard(floorMutex);
    for (const auto& [id, floor] : floors) {
        if (floor->getEntities().contains(entity)) {
            return true;
        }
    }
    return false;
}

void Map::sweepRetired(bool evenSaved) {
    std::vector<IEntity*> kept;
    for (IEntity* entity : retiredEntities) {
        // An attack that is on a floor again is live, so it leaves the list without being
        // destroyed.
        if (isOnAnyFloor(entity)) {
            continue;
        }
        const bool sounding = entity->sound.getSource() != nullptr && !entity->sound.hasFinished();
        // A sounding attack stays, because it owns its sound. Unless evenSaved is set, an attack
        // that has a checkpoint copy also stays, since a restore may bring it back. copyCheckpoint
        // passes true.
        if (sounding || (!evenSaved && checkpointEntities.contains(entity->id))) {
            kept.push_back(entity);
        } else {
            destroyEntity(entity);
        }
    }
    retiredEntities = std::move(kept);
}

void Map::destroyEntity(IEntity* entity) {
    std::lock_guard guard(entityMutex);
    // The checkpoint's copies keep pointers to live entities too (an attack's creator).
    for (const auto* table : {&entities, &checkpointEntities}) {
        for (const auto& [id, other] : *table) {
            if (other != nullptr) {
                other->forget(entity);
            }
        }
    }
    const auto found = entities.find(entity->id);
    // The entry is erased only when its slot holds this very entity. An entity not registered
    // under its ID leaves the table untouched.
    if (found != entities.end() && found->second.get() == entity) {
        entities.erase(found);
    }
}

Map::String Map::getMapTag() const {
    return "[map=" + settings.name + "]";
}

void Map::reportFailure(std::exception_ptr failure) {
    // The reporter runs on the failing thread, without the lock.
    if (failureReporter) {
        failureReporter(std::move(failure));
        return;
    }
    std::lock_guard guard(failureMutex);
    // Only the first failure is kept; any later one is dropped while one is waiting.
    if (!keptFailure) {
        keptFailure = std::move(failure);
    }
}
