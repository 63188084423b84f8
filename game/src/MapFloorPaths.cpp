#include "Entity.h"
#include "MapFloor.h"

#include <algorithm>
#include <cstdlib>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

MapFloor::PathNode& MapFloor::pathNode(std::int32_t column, std::int32_t row) {
    PathNode& node = pathGrid[static_cast<std::size_t>(row) * static_cast<std::size_t>(dimensions[0]) +
                              static_cast<std::size_t>(column)];
    if (node.stamp != pathGeneration) {
        node = PathNode{};
        node.stamp = pathGeneration;
    }
    return node;
}

bool MapFloor::pathUsable(std::int32_t column, std::int32_t row, const IEntity* entity, std::int32_t& cost) {
    if (!isInside(column, row)) {
        return false;
    }
    PathNode& node = pathNode(column, row);
    if (node.cost < 0) {
        node.cost = std::max(tileCost(Vec2i(column, row), entity), 0);
    }
    cost = node.cost;
    if (cost < 1) {
        return false;
    }
    return entity == nullptr || entity->maxHeuristic <= 0 || cost <= entity->maxHeuristic;
}

bool MapFloor::openBefore(std::int32_t a, std::int32_t b) const {
    const PathNode& first = pathGrid[static_cast<std::size_t>(a)];
    const PathNode& second = pathGrid[static_cast<std::size_t>(b)];
    // Among equal priorities the node farther along its route goes first, which settles ties on open
    // ground without spreading sideways.
    return first.f < second.f || (first.f == second.f && first.g > second.g);
}

void MapFloor::raiseOpen(std::int32_t index) {
    auto at = static_cast<std::size_t>(pathGrid[static_cast<std::size_t>(index)].heapIndex);
    while (at > 0) {
        const std::size_t parent = (at - 1) / 2;
        if (!openBefore(index, pathHeap[parent])) {
            break;
        }
        pathHeap[at] = pathHeap[parent];
        pathGrid[static_cast<std::size_t>(pathHeap[at])].heapIndex = static_cast<std::int32_t>(at);
        at = parent;
    }
    pathHeap[at] = index;
    pathGrid[static_cast<std::size_t>(index)].heapIndex = static_cast<std::int32_t>(at);
}

void MapFloor::pushOpen(std::int32_t index) {
    pathHeap.push_back(index);
    pathGrid[static_cast<std::size_t>(index)].heapIndex = static_cast<std::int32_t>(pathHeap.size() - 1);
    raiseOpen(index);
}

std::int32_t MapFloor::popOpen() {
    const std::int32_t top = pathHeap.front();
    const std::int32_t last = pathHeap.back();
    pathHeap.pop_back();
    const std::size_t size = pathHeap.size();
    if (size > 0) {
        std::size_t at = 0;
        for (;;) {
            std::size_t child = at * 2 + 1;
            if (child >= size) {
                break;
            }
            if (child + 1 < size && openBefore(pathHeap[child + 1], pathHeap[child])) {
                ++child;
            }
            if (!openBefore(pathHeap[child], last)) {
                break;
            }
            pathHeap[at] = pathHeap[child];
            pathGrid[static_cast<std::size_t>(pathHeap[at])].heapIndex = static_cast<std::int32_t>(at);
            at = child;
        }
        pathHeap[at] = last;
        pathGrid[static_cast<std::size_t>(last)].heapIndex = static_cast<std::int32_t>(at);
    }
    pathGrid[static_cast<std::size_t>(top)].heapIndex = -1;
    return top;
}

void MapFloor::findPath(std::vector<Vec2i>& result, const IEntity* entity, const Vec2i& start,
                        const Vec2i& goal) {
    result.clear();
    if (!isInside(start[0], start[1])) {
        return;
    }
    const std::size_t cellCount =
        static_cast<std::size_t>(dimensions[0]) * static_cast<std::size_t>(dimensions[1]);
    if (pathGrid.size() != cellCount) {
        pathGrid.assign(cellCount, PathNode{});
        pathGeneration = 0;
    }
    // A new generation makes every node fresh; after a wrap-around the stamps are cleared once.
    if (++pathGeneration == 0) {
        for (PathNode& node : pathGrid) {
            node.stamp = 0;
        }
        pathGeneration = 1;
    }
    pathHeap.clear();

    std::int32_t cost = 0;
    if (!pathUsable(start[0], start[1], entity, cost)) {
        return;
    }
    // A goal the search may not step on is never reached: no need to search the floor for it.
    std::int32_t goalCost = 0;
    if (goal != start && !pathUsable(goal[0], goal[1], entity, goalCost)) {
        return;
    }
    const auto indexOf = [this](std::int32_t column, std::int32_t row) {
        return row * dimensions[0] + column;
    };
    const std::int32_t startIndex = indexOf(start[0], start[1]);
    const std::int32_t goalIndex = indexOf(goal[0], goal[1]);
    pathNode(start[0], start[1]).open = true;
    pushOpen(startIndex);

    while (!pathHeap.empty()) {
        const std::int32_t current = popOpen();
        PathNode& node = pathGrid[static_cast<std::size_t>(current)];
        node.open = false;
        node.closed = true;
        if (current == goalIndex) {
            for (std::int32_t at = current; at != startIndex;
                 at = pathGrid[static_cast<std::size_t>(at)].parent) {
                result.emplace_back(at % dimensions[0], at / dimensions[0]);
            }
            std::reverse(result.begin(), result.end());
            return;
        }
        const std::int32_t x = current % dimensions[0];
        const std::int32_t y = current / dimensions[0];
        const std::int64_t g = node.g;
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) {
                    continue;
                }
                const std::int32_t nx = x + dx;
                const std::int32_t ny = y + dy;
                std::int32_t stepCost = 0;
                if (!pathUsable(nx, ny, entity, stepCost)) {
                    continue;
                }
                if (dx != 0 && dy != 0) {
                    // No corner cutting: both cells beside the diagonal must be walkable and not yet closed.
                    std::int32_t sideCost = 0;
                    if (!pathUsable(x + dx, y, entity, sideCost) || pathNode(x + dx, y).closed ||
                        !pathUsable(x, y + dy, entity, sideCost) || pathNode(x, y + dy).closed) {
                        continue;
                    }
                }
                PathNode& next = pathNode(nx, ny);
                if (next.closed) {
                    continue;
                }
                const std::int64_t reached = g + stepCost;
                if (next.open && reached >= next.g) {
                    continue;
                }
                next.parent = current;
                next.g = reached;
                // The column distance weighs ten times the row distance.
                next.f = reached + 10 * static_cast<std::int64_t>(std::abs(goal[0] - nx)) +
                         static_cast<std::int64_t>(std::abs(goal[1] - ny));
                const std::int32_t nextIndex = indexOf(nx, ny);
                if (next.open) {
                    raiseOpen(nextIndex);
                } else {
                    next.open = true;
                    pushOpen(nextIndex);
                }
            }
        }
    }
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
