#include "Entity.h"
#include "MapFloor.h"

using dun::Util::Vec2f;
using dun::Util::Vec2i;

void MapFloor::findPath(std::vector<Vec2i>& result, const IEntity* entity, const Vec2i& start,
                        const Vec2i& goal) {
    // tileCost, with the tile kind's cost for the entity kept from one cell to the next: a floor has a
    // handful of kinds, and a search asks for thousands of cells. A cell dearer than the entity's limit is
    // as closed to it as a wall.
    const ITile* lastTile = nullptr;
    std::int32_t lastTileCost = 0;
    const auto cost = [this, entity, &lastTile, &lastTileCost](const Vec2i& cell) {
        if (entity == nullptr) {
            return getPassability(cell);
        }
        const ITile* tile = tileAt(cell[0], cell[1]);
        if (tile == nullptr) {
            return 0;
        }
        if (tile != lastTile) {
            lastTile = tile;
            lastTileCost = entity->getHeuristic(*tile);
        }
        const std::int32_t value = lastTileCost < 1 ? 0 : addEntityCosts(cell, *entity, lastTileCost);
        return entity->maxHeuristic > 0 && value > entity->maxHeuristic ? 0 : value;
    };
    pathSearch.find(result, dimensions, start, goal, cost);
}

void MapFloor::straightenPath(std::deque<Vec2f>& result, const IEntity* entity, const Vec2f& origin,
                              const std::vector<Vec2i>& route) const {
    result.clear();
    const auto centre = [](const Vec2i& cell) {
        return Vec2f(static_cast<float>(cell[0]) + 0.5f, static_cast<float>(cell[1]) + 0.5f);
    };
    // A straight leg must be free for the entity's whole box, not only for its centre: the rays from the
    // two corners that span the box across the leg bound what it sweeps. A leg past a wall's corner that
    // only the centre clears would stop the box at that corner for good.
    const auto clear = [this, entity](const Vec2f& from, const Vec2f& to) {
        Vec2i blocked;
        if (castRay(entity, from, to, blocked)) {
            return false;
        }
        if (entity == nullptr) {
            return true;
        }
        const Vec2f half = entity->halfDimensions;
        const float dx = to[0] - from[0];
        const float dy = to[1] - from[1];
        // Travel toward +x and +y, or toward -x and -y, is spanned by the top-right and bottom-left corners.
        const bool alongDiagonal = (dx > 0.0f) == (dy > 0.0f);
        const Vec2f offsets[2] = {alongDiagonal ? Vec2f(half[0], -half[1]) : Vec2f(-half[0], -half[1]),
                                  alongDiagonal ? Vec2f(-half[0], half[1]) : Vec2f(half[0], half[1])};
        for (const Vec2f& offset : offsets) {
            if (castRay(entity, from + offset, to + offset, blocked)) {
                return false;
            }
        }
        return true;
    };
    Vec2f from = origin;
    std::size_t next = 0;
    while (next < route.size()) {
        // The farthest cell reachable in a straight line; the very next one is taken in any case, since the
        // route itself steps there.
        std::size_t chosen = next;
        for (std::size_t candidate = route.size() - 1; candidate > next; --candidate) {
            if (clear(from, centre(route[candidate]))) {
                chosen = candidate;
                break;
            }
        }
        result.emplace_back(static_cast<float>(route[chosen][0]), static_cast<float>(route[chosen][1]));
        from = centre(route[chosen]);
        next = chosen + 1;
    }
}
