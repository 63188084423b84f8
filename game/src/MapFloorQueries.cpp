/*
 * Answers the floor's questions about single cells and straight segments: how passable a cell is,
 * what it costs one entity to enter, whether a segment is blocked, and where a moving box first
 * meets a wall. getPassability reads a cell's door and tile; tileCost adds, for an entity, its own
 * price for the tile plus what addEntityCosts adds for each other entity overlapping the cell in
 * the static and dynamic contact grids. castRay and boxMovementHits walk cells with traverseRay,
 * using these values as the blocking test, and collideTiles gathers the blocking cells under a
 * rectangle. A value of 0 counts as closed throughout.
 */
#include "Entity.h"
#include "MapFloor.h"
#include "RayTraversal.h"
#include "Tile.h"

#include <algorithm>
#include <cmath>
#include <limits>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

// Where along the segment (0 to 1) it enters the cell's square; 0 when it starts inside.
float entryParameter(const Vec2f& from, const Vec2f& to, const Vec2i& cell) {
    // Slab test: for each axis, the segment's parameter at the cell's two bounding lines; the
    // latest entry over both axes is where it is inside on both. Example: from (0.5, 0.5) to (2.5,
    // 0.5) and cell (1, 0), x gives 0.25 and 0.75, so the entry is 0.25, and y is skipped.
    float enter = 0.0f;
    for (int axis = 0; axis < 2; ++axis) {
        const float delta = to[axis] - from[axis];
        // An axis with no motion sets no bound and is skipped rather than divided by zero.
        if (delta == 0.0f) {
            continue;
        }
        const float low = static_cast<float>(cell[axis]);
        float t0 = (low - from[axis]) / delta;
        float t1 = (low + 1.0f - from[axis]) / delta;
        enter = std::max(enter, std::min(t0, t1));
    }
    // Clamped so a start inside the cell, or rounding, stays on the segment.
    return std::clamp(enter, 0.0f, 1.0f);
}

} // namespace

// Off the floor, or behind any door that is not open, 0; otherwise the tile's own heuristic, with
// no entity's view of it.
std::int32_t MapFloor::getPassability(const Vec2i& cell) const {
    if (!isInside(cell[0], cell[1])) {
        return 0;
    }
    const IEntity* door = getDoor(cell[0], cell[1]);
    if (door != nullptr && door->passage() != IEntity::Passage::OPEN) {
        return 0;
    }
    const ITile* tile = tileAt(cell[0], cell[1]);
    return tile != nullptr ? tile->heuristic : 0;
}

// Without an entity this is getPassability; with one, the door table is not read here, and the
// entity's price for the tile goes on to addEntityCosts.
std::int32_t MapFloor::tileCost(const Vec2i& cell, const IEntity* entity) const {
    if (entity == nullptr) {
        return getPassability(cell);
    }
    if (!isInside(cell[0], cell[1])) {
        return 0;
    }
    const ITile* tile = tileAt(cell[0], cell[1]);
    if (tile == nullptr) {
        return 0;
    }
    const std::int32_t cost = entity->getHeuristic(*tile);
    return cost < 1 ? 0 : addEntityCosts(cell, *entity, cost);
}

std::int32_t MapFloor::addEntityCosts(const Vec2i& cell, const IEntity& entity, std::int32_t cost) const {
    // The cell's unit square in floor coordinates, which a listed box must overlap strictly to
    // count.
    const auto left = static_cast<float>(cell[0]);
    const auto top = static_cast<float>(cell[1]);
    const float right = left + 1.0f;
    const float bottom = top + 1.0f;
    // The entities listed in the buckets around the cell, as of the last contact search, each counted once:
    // the cell index lists every one of them once under each cell its box overlaps.
    const std::size_t index = static_cast<std::size_t>(cell[1]) * static_cast<std::size_t>(dimensions[0]) +
                              static_cast<std::size_t>(cell[0]);
    // Static grid first, then dynamic; an empty index is skipped without walking its lists.
    for (const CellIndex* cellIndex : {&staticGrid.getCells(), &dynamicGrid.getCells()}) {
        if (cellIndex->isEmpty()) {
            continue;
        }
        for (std::uint32_t at = cellIndex->first(index); at != CellIndex::none;
             at = cellIndex->node(at).next) {
            const BucketEntry& other = cellIndex->node(at).entry;
            // The entity itself, and boxes that only touch an edge of the square, add nothing.
            if (other.entity == &entity ||
                !(other.left < right && left < other.right && other.top < bottom && top < other.bottom)) {
                continue;
            }
            const std::int32_t added = entity.getHeuristic(other.id, other.type, *other.entity);
            // One entity the mover cannot pass (a price under 1) closes the whole cell, whatever
            // was summed. Example: tile 3 plus an entity adding 2 gives 5; a second entity adding
            // 0 makes it 0.
            if (added < 1) {
                return 0;
            }
            cost += added;
        }
    }
    return cost;
}

// True when some cell on the segment blocks, with that cell written to blockedCell. With an
// entity, a cost at or above its maxHeuristic also blocks, when that limit is above 0.
bool MapFloor::castRay(const IEntity* entity, const Vec2f& from, const Vec2f& to, Vec2i& blockedCell) const {
    const auto blocks = [this, entity](const Vec2i& cell) {
        if (entity == nullptr) {
            return getPassability(cell) <= 0;
        }
        const std::int32_t cost = tileCost(cell, entity);
        return cost <= 0 || (entity->maxHeuristic > 0 && cost >= entity->maxHeuristic);
    };
    return traverseRay(from, to, blocks, blockedCell);
}

bool MapFloor::collideTiles(const IEntity* entity, const Vec2f& topLeft, const Vec2f& size, Vec2f& corner,
                            Vec2f& blockSize) const {
    // A rectangle of negative height, or of zero height and no width, touches nothing.
    if (size[1] < 0.0f || (size[1] == 0.0f && size[0] <= 0.0f)) {
        return false;
    }
    const auto firstColumn = toCell(topLeft[0]);
    const auto firstRow = toCell(topLeft[1]);
    const auto lastColumn = toCell(topLeft[0] + size[0]);
    const auto lastRow = toCell(topLeft[1] + size[1]);
    const auto blocking = [this, entity](std::int32_t column, std::int32_t row) {
        return tileCost(Vec2i(column, row), entity) == 0;
    };
    // Inside one cell the whole cell is the block, its corner at the cell's integer corner.
    if (firstColumn == lastColumn && firstRow == lastRow) {
        if (!blocking(firstColumn, firstRow)) {
            return false;
        }
        corner = Vec2f(static_cast<float>(firstColumn), static_cast<float>(firstRow));
        blockSize = Vec2f(1.0f, 1.0f);
        return true;
    }
    // Otherwise the span between the first and last blocking cell centres: blocking columns 2 and
    // 4 of one row give corner x 2.5 and width 2, and one blocking cell gives size 0.
    float lowX = std::numeric_limits<float>::max();
    float lowY = std::numeric_limits<float>::max();
    float highX = std::numeric_limits<float>::lowest();
    float highY = std::numeric_limits<float>::lowest();
    bool found = false;
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            if (!blocking(column, row)) {
                continue;
            }
            found = true;
            const float x = static_cast<float>(column) + 0.5f;
            const float y = static_cast<float>(row) + 0.5f;
            lowX = std::min(lowX, x);
            lowY = std::min(lowY, y);
            highX = std::max(highX, x);
            highY = std::max(highY, y);
        }
    }
    if (!found) {
        return false;
    }
    corner = Vec2f(lowX, lowY);
    blockSize = Vec2f(highX - lowX, highY - lowY);
    return true;
}

// Sweeps the box's two spanning corners by the move its position makes to destination; on a hit,
// hit is the position moved to the earliest entry. Example: an entry at 0.4 on a move from (1, 1)
// to (3, 1) gives (1.8, 1).
bool MapFloor::boxMovementHits(const IEntity* entity, const Vec2f& destination, Vec2f& hit) const {
    const float left = entity->topLeft[0];
    const float top = entity->topLeft[1];
    const float right = left + entity->dimensions[0];
    const float bottom = top + entity->dimensions[1];
    const float facing = entity->direction;
    // The two corners that span the box across the direction of travel.
    const bool falling = (facing > 0.0f && facing < 90.0f) || (facing > 180.0f && facing < 270.0f);
    const Vec2f corners[2] = {falling ? Vec2f(left, top) : Vec2f(right, top),
                              falling ? Vec2f(right, bottom) : Vec2f(left, bottom)};
    const auto blocks = [this](const Vec2i& cell) { return getPassability(cell) <= 0; };
    bool struck = false;
    float first = 1.0f;
    for (const Vec2f& corner : corners) {
        // Each corner keeps its offset from the position at the end of the move.
        const Vec2f end = destination + (corner - entity->position);
        Vec2i cell;
        if (traverseRay(corner, end, blocks, cell)) {
            struck = true;
            // The entry parameter is taken within each corner's own segment, which is as long as
            // the position's move.
            first = std::min(first, entryParameter(corner, end, cell));
        }
    }
    if (struck) {
        hit = entity->position + (destination - entity->position) * first;
    }
    return struck;
}
