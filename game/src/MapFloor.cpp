/*
 * Keeps one floor's cell grid, per-cell door slots and five entity sets (all, static, dynamic,
 * alarm listeners, triggers) in step as entities are added, detached, warped, spawned or queued
 * for removal. Each update first drains the removal queue, then updates a snapshot of the entities
 * and moves any whose floor ID changed, rebuilds the static contact grid only when staticChanged
 * was set, always refills the dynamic grid, and finally dispatches events. create must run before
 * any cell or door access. getCell marks the compact tile-kind copy stale so that tileAt copies it
 * again.
 */
#include "MapFloor.h"

#include "Entity.h"
#include "Graphics/Canvas.h"
#include "Isometric.h"
#include "Map.h"
#include "PipelineValues.h"
#include "Utilities/Exception.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>

using dun::Util::Vec2f;
using dun::Util::Vec2i;
using String = dun::Util::BasicString<char>;

namespace {

String cellText(std::int32_t column, std::int32_t row) {
    return "{ " + dun::Util::toString(column) + ", " + dun::Util::toString(row) + " }";
}

EntityEvent eventOf(EntityEvent::Type type, IEntity* source) {
    EntityEvent event;
    event.type = type;
    event.source = source;
    return event;
}

} // namespace

// The position map is the duplicate check: when emplace fails, the vector is left untouched. The
// stored index is the size before push_back, so a third entity gets 2.
bool MapFloor::EntitySet::insert(IEntity* entity) {
    if (!positions.emplace(entity, entities.size()).second) {
        return false;
    }
    entities.push_back(entity);
    return true;
}

// Removes in constant time by moving the last entity into the gap: erasing A from [A, B, C] gives
// [C, B] with C at index 0. Every successful erase bumps the erasure counter, which update uses to
// notice removals made during its walk.
bool MapFloor::EntitySet::erase(IEntity* entity) {
    const auto found = positions.find(entity);
    if (found == positions.end()) {
        return false;
    }
    const std::size_t index = found->second;
    positions.erase(found);
    ++erasures;
    // Skipped when the erased entity was last, otherwise the write to positions would put the
    // just-erased entity back in the map.
    if (index + 1 != entities.size()) {
        entities[index] = entities.back();
        positions[entities[index]] = index;
    }
    entities.pop_back();
    return true;
}

// The erasure counter is kept, so a count taken before a clear still differs afterwards.
void MapFloor::EntitySet::clear() {
    entities.clear();
    positions.clear();
}

MapFloor::MapFloor() : random(tick.load()) {}

MapFloor::~MapFloor() = default;

// A negative size throws before anything changes. A zero size is accepted and gives no cells.
void MapFloor::create(std::int32_t floorId, const Vec2i& size) {
    if (size[0] < 0 || size[1] < 0) {
        DUN_THROW("Map floor cannot have negative dimensions! [floor=" + dun::Util::toString(floorId) +
                  "][dimensions=" + cellText(size[0], size[1]) + "]");
    }
    id = floorId;
    dimensions = size;
    drawQueue.clear();
    drawQueue.resetTint();
    entities.clear();
    staticEntities.clear();
    dynamicEntities.clear();
    removalQueue.clear();
    alarmListeners.clear();
    triggers.clear();
    background.clear();
    staticChanged = false;

    // Multiplied in size_t, so large column and row counts do not overflow int32. Cells are
    // row-major: with 4 columns, cell (1, 2) sits at index 9.
    const auto cellCount = static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]);
    cells.assign(cellCount, MapCell{});
    for (std::int32_t row = 0; row < size[1]; ++row) {
        for (std::int32_t column = 0; column < size[0]; ++column) {
            MapCell& cell = cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(size[0]) +
                                  static_cast<std::size_t>(column)];
            cell.coordinate = Vec2i(column, row);
            cell.worldPosition = isometricCellPosition(cell.coordinate, worldScale);
        }
    }
    // One door slot per cell, all empty.
    doors.assign(cellCount, nullptr);
    tileKindsStale = true;
    staticGrid.resize(size, bucketSize);
    dynamicGrid.resize(size, bucketSize);
}

MapCell& MapFloor::getCell(std::int32_t column, std::int32_t row) {
    if (!isInside(column, row)) {
        DUN_THROW("Cell is outside the map floor! [floor=" + dun::Util::toString(id) +
                  "][coord=" + cellText(column, row) + "]");
    }
    // The caller may change the tile through the returned reference, so the cached tile kinds must
    // be copied again before the next query.
    tileKindsStale = true;
    return cellRef(column, row);
}

// const because it only rebuilds the mutable cache that tileAt reads.
void MapFloor::refreshTileKinds() const {
    tileKinds.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        tileKinds[i] = cells[i].tile;
    }
    tileKindsStale = false;
}

IEntity* MapFloor::getDoor(std::int32_t column, std::int32_t row) const {
    if (!isInside(column, row)) {
        return nullptr;
    }
    return doors[static_cast<std::size_t>(row) * static_cast<std::size_t>(dimensions[0]) +
                 static_cast<std::size_t>(column)];
}

String MapFloor::nullMapMessage() const {
    return "MapFloor \"currentMap\" is null! [floor=" + dun::Util::toString(id) + "]";
}

// A null entity passes this check and is refused by addEntity.
void MapFloor::addStaticEntity(IEntity* entity) {
    if (entity != nullptr && entity->passive) {
        DUN_THROW("Trying to add passive entity as static entity to map floor! [entity=" + entity->name +
                  "]");
    }
    addEntity(entity, false);
}

void MapFloor::addDynamicEntity(IEntity* entity) {
    if (entity != nullptr && entity->passive) {
        DUN_THROW("Trying to add passive entity as dynamic entity to map floor! [entity=" + entity->name +
                  "]");
    }
    addEntity(entity, true);
}

// A duplicate insert into the all-entities set is ignored, which warpEntity relies on because it
// inserts into the target's set first. Bounds are updated before placeDoor because coveredCells
// reads the box.
void MapFloor::addEntity(IEntity* entity, bool asDynamic) {
    if (entity == nullptr) {
        DUN_THROW("Trying to add null entity to map floor! [floor=" + dun::Util::toString(id) + "]");
    }
    entities.insert(entity);
    if (asDynamic) {
        dynamicEntities.insert(entity);
    } else {
        staticEntities.insert(entity);
        // The next update then rebuilds the static contact grid.
        staticChanged = true;
    }
    entity->updateBounds();
    if (entity->type == IEntity::DOOR) {
        placeDoor(entity);
    }
    if (entity->hearsAlarms) {
        alarmListeners.insert(entity);
    }
    if (entity->type == IEntity::TRIGGER) {
        triggers.insert(entity);
    }
}

// Example: left 2.5 and width 1 give ceil(3.5) − 1 = 3, so columns 2 and 3; left 2 and width 1
// give only column 2. A box wholly off the floor clips to last < first, so callers' loops run zero
// times.
MapFloor::GridRange MapFloor::coveredCells(const IEntity& entity) const {
    const float left = entity.topLeft[0];
    const float top = entity.topLeft[1];
    // A box reaching exactly to a cell's edge does not cover that cell: boxes are half-open, as the
    // floor's overlap tests treat them.
    GridRange range;
    range.firstColumn = toCell(left);
    range.firstRow = toCell(top);
    range.lastColumn = std::max(range.firstColumn, toCell(std::ceil(left + entity.dimensions[0])) - 1);
    range.lastRow = std::max(range.firstRow, toCell(std::ceil(top + entity.dimensions[1])) - 1);
    range.firstColumn = std::max(range.firstColumn, 0);
    range.firstRow = std::max(range.firstRow, 0);
    range.lastColumn = std::min(range.lastColumn, dimensions[0] - 1);
    range.lastRow = std::min(range.lastRow, dimensions[1] - 1);
    return range;
}

void MapFloor::placeDoor(IEntity* door) {
    const GridRange range = coveredCells(*door);
    for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row) {
        for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
            IEntity*& slot = doors[static_cast<std::size_t>(row) * static_cast<std::size_t>(dimensions[0]) +
                                   static_cast<std::size_t>(column)];
            // Re-placing the same door over its own slots is allowed, so a door can be placed
            // again.
            if (slot != nullptr && slot != door) {
                DUN_THROW("Cannot have multiple doors in the same coordinate! [doorA=" + slot->name +
                          "][doorB=" + door->name + "][coord=" + cellText(column, row) + "]");
            }
            slot = door;
        }
    }
}

// Scans the whole grid rather than the covered range, so slots are freed even if the door's box
// moved since it was placed.
void MapFloor::clearDoor(const IEntity* door) {
    std::replace(doors.begin(), doors.end(), const_cast<IEntity*>(door), static_cast<IEntity*>(nullptr));
}

bool MapFloor::detachEntity(IEntity* entity) {
    entities.erase(entity);
    dynamicEntities.erase(entity);
    const bool wasStatic = staticEntities.erase(entity);
    if (wasStatic) {
        staticChanged = true;
    }
    alarmListeners.erase(entity);
    triggers.erase(entity);
    if (entity->type == IEntity::DOOR) {
        clearDoor(entity);
    }
    return wasStatic;
}

// Does nothing when the entity is not on this floor or the target is this floor.
void MapFloor::warpEntity(IEntity* entity, std::int32_t floorId) {
    if (entity == nullptr) {
        DUN_THROW(String("Trying to warp null entity!"));
    }
    if (entity->passive) {
        DUN_THROW("Trying to warp passive entity! [entity=" + entity->name + "]");
    }
    if (entity->floor != id || floorId == id) {
        return;
    }
    // The target is checked before the entity leaves, so a failed warp loses no entity.
    MapFloor* target = map != nullptr ? map->findFloor(floorId) : nullptr;
    if (target == nullptr) {
        DUN_THROW("Entity returned floor that doesn't exist! [floor ID=" + dun::Util::toString(floorId) +
                  "]");
    }
    // An entity found in neither set falls back to its own dynamic flag.
    const bool wasDynamic =
        dynamicEntities.contains(entity) || (!staticEntities.contains(entity) && entity->dynamic);
    detachEntity(entity);
    // The target's all-entities insert is what detects a duplicate; the later addEntity then finds
    // it present and only fills the other sets.
    if (!target->entities.insert(entity)) {
        DUN_THROW("Swapping entity floor, entity duplicate in floor! [floor ID =" +
                  dun::Util::toString(floorId) + "]");
    }
    target->addEntity(entity, wasDynamic);
    entity->floor = floorId;
    entity->currentFloor = target;
}

// The entity set its floor ID itself, so only currentFloor is updated here. map is not checked
// because update has already thrown when it is null.
void MapFloor::moveToFloor(IEntity* entity, std::int32_t floorId) {
    const bool wasDynamic =
        dynamicEntities.contains(entity) || (!staticEntities.contains(entity) && entity->dynamic);
    detachEntity(entity);
    MapFloor& target = map->getFloor(floorId);
    target.addEntity(entity, wasDynamic);
    entity->currentFloor = &target;
}

IEntity* MapFloor::spawnEntity(const IEntity* prototype, const Vec2f& position, float direction) {
    if (prototype == nullptr) {
        DUN_THROW(String("Trying to spawn null entity!"));
    }
    if (prototype->passive) {
        DUN_THROW("Trying to spawn passive entity! [entity=" + prototype->name + "]");
    }
    if (map == nullptr) {
        DUN_THROW(nullMapMessage());
    }
    // A fresh object of the template's type, then filled from the template.
    std::unique_ptr<IEntity> clone = IEntity::getEntityObject(prototype->type);
    copyEntity(*clone, *prototype);
    clone->name = "[CLONE] " + prototype->name;
    // A copy of a copy is made again from the first template, which its saved state then completes.
    clone->spawnedFrom = prototype->spawnedFrom >= 0 ? prototype->spawnedFrom : prototype->id;
    clone->floor = id;
    clone->currentFloor = this;
    clone->map = map;
    clone->position = position;
    clone->direction = direction;
    clone->health = clone->maxHealth;
    clone->reset();
    // Drawn from the floor's generator, not the clock: a game continued from a save spawns alike.
    if (SeededRandom* own = clone->generator()) {
        own->seed(random.drawSeed());
    }
    // The map takes ownership. The returned pointer is added as static or dynamic by its own
    // dynamic flag.
    IEntity* added = map->addSpawnedEntity(std::move(clone));
    addEntity(added, added->dynamic);
    return added;
}

// Null and already-queued entities are ignored, so queuing twice is harmless.
void MapFloor::queueRemoval(IEntity* entity) {
    if (entity != nullptr &&
        std::find(removalQueue.begin(), removalQueue.end(), entity) == removalQueue.end()) {
        removalQueue.push_back(entity);
    }
}

void MapFloor::update(float frameTime) {
    if (map == nullptr) {
        DUN_THROW(nullMapMessage());
    }
    // The view rectangle is refreshed only for a canvas with a positive target size and nonzero
    // scale. Otherwise the previous rectangle stays.
    if (worldCanvas != nullptr && worldCanvas->view.targetSize[0] > 0.0f &&
        worldCanvas->view.targetSize[1] > 0.0f && worldCanvas->view.scale[0] != 0.0f &&
        worldCanvas->view.scale[1] != 0.0f) {
        const Vec2f first = worldCanvas->screenToCanvas(Vec2f(0.0f, 0.0f));
        const Vec2f second = worldCanvas->screenToCanvas(Vec2f(resolution));
        drawQueue.setViewRectangle(dun::Util::Vec4f(first[0], first[1], second[0], second[1]));
    }
    // Visibility is cleared on every layer each update, so only cells revealed again afterwards
    // count as visible. explored is left alone.
    if (map->getSettings().fogOfWar) {
        for (MapCell& cell : cells) {
            for (MapCell* layer = &cell; layer != nullptr; layer = layer->next) {
                layer->visible = false;
            }
        }
    }

    std::vector<IEntity*> leaving;
    // Swapped out so that removals queued while these entities are handled go into a fresh queue
    // for the next update.
    leaving.swap(removalQueue);
    for (IEntity* entity : leaving) {
        entities.erase(entity);
        dynamicEntities.erase(entity);
        if (staticEntities.erase(entity)) {
            staticChanged = true;
        }
        // A listener gets its silence event as it leaves.
        if (entity->hearsSilence) {
            entity->event(eventOf(EntityEvent::SILENCE, nullptr));
        }
        alarmListeners.erase(entity);
        if (entity->type == IEntity::DOOR) {
            clearDoor(entity);
        }
        if (entity->type == IEntity::ATTACK) {
            map->retireEntity(entity);
        }
    }

    // Updates may spawn, warp or remove entities: walk the set as it was when the update began.
    updateOrder.assign(entities.begin(), entities.end());
    // The contains lookup is paid only once something has actually been erased since the snapshot.
    const std::uint64_t erasures = entities.getErasures();
    for (IEntity* entity : updateOrder) {
        if (entities.getErasures() != erasures && !entities.contains(entity)) {
            continue;
        }
        // Triggers only get their bounds here; the map updates them.
        if (entity->type == IEntity::TRIGGER) {
            entity->updateBounds();
            continue;
        }
        entity->update(frameTime);
        entity->updateBounds();
        // moveToFloor erases the entity here, which raises the erasure count for the entities
        // still to come.
        if (entity->floor != id) {
            moveToFloor(entity, entity->floor);
        }
    }

    if (staticChanged) {
        rebuildStatic();
        staticChanged = false;
    }
    findDynamic();
    dispatchEvents();
}

// Same order as in update, but dispatchEvents is not called.
void MapFloor::rebuildContacts() {
    rebuildStatic();
    staticChanged = false;
    findDynamic();
}

void MapFloor::silence() {
    const EntityEvent quiet = eventOf(EntityEvent::SILENCE, nullptr);
    // Static listeners are told first. Each set is copied first because a handler may change the
    // sets. An entity in neither set is not reached.
    for (const EntitySet* set : {&staticEntities, &dynamicEntities}) {
        const std::vector<IEntity*> listeners = set->getEntities();
        for (IEntity* entity : listeners) {
            if (entity->hearsSilence) {
                entity->event(quiet);
            }
        }
    }
}

// A radius of zero or below does nothing.
void MapFloor::alarm(IEntity* source, const Vec2f& position, float radius) {
    if (radius <= 0.0f) {
        return;
    }
    std::uniform_real_distribution<float> jitter(-2.0f, 2.0f);
    const std::vector<IEntity*> listeners = alarmListeners.getEntities();
    for (IEntity* listener : listeners) {
        if (!boxMeetsCircle(*listener, position, radius)) {
            continue;
        }
        EntityEvent event = eventOf(EntityEvent::ALARM, source);
        // Y is drawn before X, and each listener draws its own pair. Changing this order changes
        // the positions a given seed produces.
        const float offsetY = jitter(random);
        const float offsetX = jitter(random);
        event.position = Vec2f(position[0] + offsetX, position[1] + offsetY);
        listener->event(event);
    }
}
