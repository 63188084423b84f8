#include "Map.h"
#include "MapFloor.h"
#include "RayTraversal.h"

#include <algorithm>
#include <cmath>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

void MapFloor::revealFogOfWar(const Vec2f& centre, float radius) {
    if (map != nullptr && map->getSettings().fogOfWar) {
        reveal(centre, radius, false);
    }
}

void MapFloor::revealRevealOfWar(const Vec2f& centre, float radius) {
    if (map != nullptr && map->getSettings().revealOfWar) {
        reveal(centre, radius, true);
    }
}

void MapFloor::reveal(const Vec2f& centre, float radius, bool explore) {
    if (dimensions[0] <= 0 || dimensions[1] <= 0 || !(radius >= 0.0f)) {
        return;
    }
    const MapSettings& settings = map->getSettings();
    // toCell saturates, so a wild centre or radius gives a range clamped to the floor, never an overflow.
    const std::int32_t firstRow = std::max(toCell(centre[1] - radius), 0);
    const std::int32_t lastRow = std::min(-toCell(-(centre[1] + radius)), dimensions[1] - 1);
    const std::int32_t firstColumn = std::max(toCell(centre[0] - radius), 0);
    const std::int32_t lastColumn = std::min(-toCell(-(centre[0] + radius)), dimensions[0] - 1);
    const auto mark = [this, explore](const Vec2i& cell) {
        if (!isInside(cell[0], cell[1])) {
            return;
        }
        for (MapCell* layer = &cellRef(cell[0], cell[1]); layer != nullptr; layer = layer->next) {
            (explore ? layer->explored : layer->visible) = true;
        }
    };
    // Open cells seen through a gap (a doorway seen aslant) would float alone in the dark, the walls
    // around them hidden because no ray reaches those walls' centres: a wall beside an open cell seen is
    // seen too.
    std::vector<Vec2i> seenOpen;
    const auto see = [&](const Vec2i& cell) {
        mark(cell);
        if (!settings.fogThroughWalls && isInside(cell[0], cell[1]) && getPassability(cell) > 0) {
            seenOpen.push_back(cell);
        }
    };
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            const Vec2f target(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f);
            const float x = target[0] - centre[0];
            const float y = target[1] - centre[1];
            if (!(std::sqrt(x * x + y * y) <= radius)) {
                continue;
            }
            const Vec2i cell(column, row);
            if (settings.fogThroughWalls) {
                see(cell);
            } else if (!settings.fogTillLastWall) {
                // The first wall on the ray is seen, nothing behind it.
                Vec2i wall;
                see(castRay(nullptr, centre, target, wall) ? wall : cell);
            } else if (seesTillLastWall(centre, target)) {
                see(cell);
            }
        }
    }
    for (const Vec2i& open : seenOpen) {
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const Vec2i beside(open[0] + dx, open[1] + dy);
                if (isInside(beside[0], beside[1]) && getPassability(beside) <= 0) {
                    mark(beside);
                }
            }
        }
    }
}

bool MapFloor::seesTillLastWall(const Vec2f& from, const Vec2f& to) const {
    bool first = true;
    bool inWall = false;
    const auto fails = [this, &first, &inWall](const Vec2i& cell) {
        const bool inside = isInside(cell[0], cell[1]);
        const bool open = getPassability(cell) > 0;
        if (first) {
            first = false;
            inWall = !open;
            return false;
        }
        if (inWall) {
            // Out of the wall run into open space, or off the floor: nothing further is seen.
            return !inside || open;
        }
        if (!open) {
            inWall = true;
        }
        return false;
    };
    Vec2i stop;
    return !traverseRay(from, to, fails, stop);
}
