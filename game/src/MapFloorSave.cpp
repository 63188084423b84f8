/*
 * Saves and restores one floor's part of a checkpoint: which cells are explored, which entities
 * stand on it, and its random seed. writeState stores the explored flags of the cells' first
 * layers as run lengths, the IDs of static and dynamic entities in separate lists, and the seed.
 * readState reseeds, checks the runs against the cell count and each listed entity against the
 * map, then clears the floor's entity lists and doors, adds the listed entities back static first,
 * and writes the explored runs to every layer of each cell.
 */
#include "Entity.h"
#include "Map.h"
#include "MapFloor.h"
#include "SaveSection.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <set>

using String = dun::Util::BasicString<char>;

namespace {

// The IDs of a set's entities that a save holds: not attacks, whose flight a save leaves out (a restore
// retires the attacks its checkpoint does not hold), and not those queued to leave.
std::vector<std::int32_t> savedIds(const MapFloor::EntitySet& set, const std::vector<IEntity*>& leaving) {
    std::vector<std::int32_t> ids;
    for (const IEntity* entity : set) {
        // The removal queue is searched linearly for each entity.
        if (entity->type != IEntity::ATTACK &&
            std::find(leaving.begin(), leaving.end(), entity) == leaving.end()) {
            ids.push_back(entity->id);
        }
    }
    return ids;
}

// A coordinate in a message.
String numberText(float value) {
    return dun::Util::toString(value);
}

} // namespace

// Runs alternate starting with unexplored: cells F F T T T F give 2, 3, 1. A floor starting
// explored gives a first run of 0, and a floor with no cells the single run 0.
void MapFloor::writeState(SaveSection& section) const {
    std::vector<std::int32_t> runs;
    bool explored = false;
    std::int32_t run = 0;
    // Only each cell's first layer is read; readState writes the flag back to all layers.
    for (const MapCell& cell : cells) {
        if (cell.explored != explored) {
            runs.push_back(run);
            run = 0;
            explored = cell.explored;
        }
        ++run;
    }
    runs.push_back(run);
    section.putWholeList("explored", runs);
    section.putWholeList("static", savedIds(staticEntities, removalQueue));
    section.putWholeList("dynamic", savedIds(dynamicEntities, removalQueue));
    section.putWhole("seed", random.getSeed());
}

void MapFloor::readState(SaveSection& section) {
    if (map == nullptr) {
        DUN_THROW(nullMapMessage());
    }
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    random.seed(static_cast<std::uint32_t>(section.getWhole("seed", 0)));
    // The runs are summed in 64 bits, so many large runs cannot overflow before the comparison
    // with the cell count.
    const std::vector<std::int32_t> runs = section.getWholeList("explored", 0, most);
    std::int64_t covered = 0;
    for (const std::int32_t run : runs) {
        covered += run;
    }
    if (covered != static_cast<std::int64_t>(cells.size())) {
        section.fail("Save's explored cells do not cover the floor!",
                     "[cells=" + dun::Util::toString(covered) +
                         "][floor cells=" + dun::Util::toString(cells.size()) + "]");
    }

    // Entities are collected and checked in full, static list first, before any of the floor's
    // lists are cleared.
    std::array<std::vector<IEntity*>, 2> placed;
    std::set<const IEntity*> listed;
    for (const bool asDynamic : {false, true}) {
        for (const std::int32_t entityId : section.getWholeList(asDynamic ? "dynamic" : "static")) {
            const String which = "[entity ID=" + dun::Util::toString(entityId) + "]";
            IEntity* entity = map->getEntity(entityId);
            if (entity == nullptr) {
                section.fail("Save puts an entity the map does not have on a floor!", which);
            }
            if (entity->passive || entity->type == IEntity::ATTACK) {
                section.fail("Save puts an entity on a floor that cannot stand on one!", which);
            }
            if (entity->dynamic != asDynamic) {
                section.fail(asDynamic ? "Save lists a static entity as dynamic!"
                                       : "Save lists a dynamic entity as static!",
                             which);
            }
            // listed is shared by both lists, so a repeated entity is caught wherever it appears.
            if (!listed.insert(entity).second) {
                section.fail("Save lists an entity twice on a floor!", which);
            }
            if (entity->floor != id) {
                section.fail("Save puts an entity on a floor other than its own!",
                             which + "[entity floor=" + dun::Util::toString(entity->floor) + "]");
            }
            const dun::Util::Vec2f& at = entity->position;
            // A position on the far edge, equal to a dimension, passes; a NaN coordinate fails,
            // since each comparison with it is false.
            if (!(at[0] >= 0.0f && at[1] >= 0.0f && at[0] <= static_cast<float>(dimensions[0]) &&
                  at[1] <= static_cast<float>(dimensions[1]))) {
                section.fail("Save puts an entity outside its floor!",
                             which + "[position={ " + numberText(at[0]) + ", " + numberText(at[1]) + " }]");
            }
            placed[asDynamic ? 1 : 0].push_back(entity);
        }
    }

    entities.clear();
    staticEntities.clear();
    dynamicEntities.clear();
    removalQueue.clear();
    alarmListeners.clear();
    triggers.clear();
    // Door slots are emptied in place, so the table keeps its size.
    std::fill(doors.begin(), doors.end(), nullptr);
    staticChanged = true;
    // Static entities go back before dynamic ones, each kind in save order, and each learns this
    // floor as its current one.
    for (const bool asDynamic : {false, true}) {
        for (IEntity* entity : placed[asDynamic ? 1 : 0]) {
            addEntity(entity, asDynamic);
            entity->currentFloor = this;
        }
    }

    std::size_t index = 0;
    bool explored = false;
    // The first run is unexplored, as writeState wrote it; a run of 0 only flips the flag.
    for (const std::int32_t run : runs) {
        for (std::int32_t i = 0; i < run; ++i, ++index) {
            for (MapCell* layer = &cells[index]; layer != nullptr; layer = layer->next) {
                layer->explored = explored;
            }
        }
        explored = !explored;
    }
}
