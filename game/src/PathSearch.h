#pragma once

#include "utilities/BasicVector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// A* over a grid of cells with eight neighbours, where a diagonal step never cuts a corner. It knows
// cells only: what stepping on a cell costs is the caller's answer. The node grid and the open heap are
// kept from one search to the next, and a generation stamp makes the nodes fresh without clearing them.
class PathSearch {
public:
    // The cells of the cheapest route from start to goal on a grid of columns × rows, after the start and
    // goal last, in `result` (emptied first); empty when there is none. `cost(cell)` gives what stepping on
    // a cell inside the grid costs, below 1 when it may not be stepped on; it is asked at most once per cell
    // and search. The estimate to the goal weighs the column distance ten times the row distance.
    template <typename Cost>
    void find(std::vector<dun::Util::Vec2i>& result, const dun::Util::Vec2i& dimensions,
              const dun::Util::Vec2i& start, const dun::Util::Vec2i& goal, Cost&& cost);

private:
    // One cell of the search. A node belongs to the current search only when its stamp is the search's
    // generation.
    struct Node {
        std::int64_t g = 0;
        std::int64_t f = 0;
        // The cell's cost, -1 until the search asks for it.
        std::int32_t cost = -1;
        std::uint32_t stamp = 0;
        std::int32_t parent = -1;
        // Place in the open heap while open.
        std::int32_t heapIndex = -1;
        bool open = false;
        bool closed = false;
    };

    // Sizes the node grid for a grid of columns × rows if need be, and starts a new generation with an
    // empty heap.
    void begin(const dun::Util::Vec2i& dimensions);
    // The cells from the goal's node back to the start's by their parents, start left out, in route order.
    void unwind(std::vector<dun::Util::Vec2i>& result, std::int32_t startIndex, std::int32_t goalIndex) const;
    // The node of a cell inside the grid, made fresh when it belongs to an earlier search.
    Node& node(std::int32_t column, std::int32_t row);
    // Whether the search may step on the cell, with its cost.
    template <typename Cost>
    bool usable(std::int32_t column, std::int32_t row, Cost& cost, std::int32_t& stepCost);
    // Whether node a leaves the open heap before node b.
    bool openBefore(std::int32_t a, std::int32_t b) const;
    // Puts an open node into the heap.
    void pushOpen(std::int32_t index);
    // Moves a node of the heap up to its place after its priority rose.
    void raiseOpen(std::int32_t index);
    // Takes the first node out of the heap.
    std::int32_t popOpen();

    // A node per cell, sized on first use, and the open heap of node indices.
    std::vector<Node> grid;
    std::vector<std::int32_t> heap;
    std::uint32_t generation = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
};

// The search and the heap live here rather than in PathSearch.cpp: they run once per neighbour and are
// compiled with the caller's cost, so that nothing in the inner loop is an indirect call.

template <typename Cost>
void PathSearch::find(std::vector<dun::Util::Vec2i>& result, const dun::Util::Vec2i& dimensions,
                      const dun::Util::Vec2i& start, const dun::Util::Vec2i& goal, Cost&& cost) {
    result.clear();
    if (start[0] < 0 || start[1] < 0 || start[0] >= dimensions[0] || start[1] >= dimensions[1]) {
        return;
    }
    begin(dimensions);
    std::int32_t startCost = 0;
    if (!usable(start[0], start[1], cost, startCost)) {
        return;
    }
    // A goal the search may not step on is never reached: no need to search the grid for it.
    std::int32_t goalCost = 0;
    if (goal != start && !usable(goal[0], goal[1], cost, goalCost)) {
        return;
    }
    const std::int32_t startIndex = start[1] * columns + start[0];
    const std::int32_t goalIndex = goal[1] * columns + goal[0];
    node(start[0], start[1]).open = true;
    pushOpen(startIndex);

    while (!heap.empty()) {
        const std::int32_t current = popOpen();
        Node& reachedNode = grid[static_cast<std::size_t>(current)];
        reachedNode.open = false;
        reachedNode.closed = true;
        if (current == goalIndex) {
            unwind(result, startIndex, goalIndex);
            return;
        }
        const std::int32_t x = current % columns;
        const std::int32_t y = current / columns;
        const std::int64_t g = reachedNode.g;
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) {
                    continue;
                }
                const std::int32_t nx = x + dx;
                const std::int32_t ny = y + dy;
                std::int32_t stepCost = 0;
                if (!usable(nx, ny, cost, stepCost)) {
                    continue;
                }
                if (dx != 0 && dy != 0) {
                    // No corner cutting: both cells beside the diagonal must be walkable and not yet closed.
                    std::int32_t sideCost = 0;
                    if (!usable(x + dx, y, cost, sideCost) || node(x + dx, y).closed ||
                        !usable(x, y + dy, cost, sideCost) || node(x, y + dy).closed) {
                        continue;
                    }
                }
                Node& next = node(nx, ny);
                if (next.closed) {
                    continue;
                }
                const std::int64_t reached = g + stepCost;
                if (next.open && reached >= next.g) {
                    continue;
                }
                next.parent = current;
                next.g = reached;
                next.f = reached + 10 * static_cast<std::int64_t>(std::abs(goal[0] - nx)) +
                         static_cast<std::int64_t>(std::abs(goal[1] - ny));
                const std::int32_t nextIndex = ny * columns + nx;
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

inline PathSearch::Node& PathSearch::node(std::int32_t column, std::int32_t row) {
    Node& at = grid[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                    static_cast<std::size_t>(column)];
    if (at.stamp != generation) {
        at = Node{};
        at.stamp = generation;
    }
    return at;
}

template <typename Cost>
bool PathSearch::usable(std::int32_t column, std::int32_t row, Cost& cost, std::int32_t& stepCost) {
    if (column < 0 || row < 0 || column >= columns || row >= rows) {
        return false;
    }
    Node& at = node(column, row);
    if (at.cost < 0) {
        at.cost = std::max(static_cast<std::int32_t>(cost(dun::Util::Vec2i(column, row))), 0);
    }
    stepCost = at.cost;
    return stepCost >= 1;
}

inline bool PathSearch::openBefore(std::int32_t a, std::int32_t b) const {
    const Node& first = grid[static_cast<std::size_t>(a)];
    const Node& second = grid[static_cast<std::size_t>(b)];
    // Among equal priorities the node farther along its route goes first, which settles ties on open
    // ground without spreading sideways.
    return first.f < second.f || (first.f == second.f && first.g > second.g);
}

inline void PathSearch::raiseOpen(std::int32_t index) {
    auto at = static_cast<std::size_t>(grid[static_cast<std::size_t>(index)].heapIndex);
    while (at > 0) {
        const std::size_t parent = (at - 1) / 2;
        if (!openBefore(index, heap[parent])) {
            break;
        }
        heap[at] = heap[parent];
        grid[static_cast<std::size_t>(heap[at])].heapIndex = static_cast<std::int32_t>(at);
        at = parent;
    }
    heap[at] = index;
    grid[static_cast<std::size_t>(index)].heapIndex = static_cast<std::int32_t>(at);
}

inline void PathSearch::pushOpen(std::int32_t index) {
    heap.push_back(index);
    grid[static_cast<std::size_t>(index)].heapIndex = static_cast<std::int32_t>(heap.size() - 1);
    raiseOpen(index);
}

inline std::int32_t PathSearch::popOpen() {
    const std::int32_t top = heap.front();
    const std::int32_t last = heap.back();
    heap.pop_back();
    const std::size_t size = heap.size();
    if (size > 0) {
        std::size_t at = 0;
        for (;;) {
            std::size_t child = at * 2 + 1;
            if (child >= size) {
                break;
            }
            if (child + 1 < size && openBefore(heap[child + 1], heap[child])) {
                ++child;
            }
            if (!openBefore(heap[child], last)) {
                break;
            }
            heap[at] = heap[child];
            grid[static_cast<std::size_t>(heap[at])].heapIndex = static_cast<std::int32_t>(at);
            at = child;
        }
        heap[at] = last;
        grid[static_cast<std::size_t>(last)].heapIndex = static_cast<std::int32_t>(at);
    }
    grid[static_cast<std::size_t>(top)].heapIndex = -1;
    return top;
}
