#pragma once

#include "utilities/BasicVector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// A* over a grid of cells with eight neighbours, where a diagonal step never cuts a corner. It knows
// cells only: what stepping on a cell costs is the caller's answer. The cell and node grids and the open
// heap are kept from one search to the next, and a generation stamp makes the cells fresh without clearing
// them.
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
    // What the search knows of a cell, all in one place: every neighbour test reads one. It belongs to
    // the current search only when its stamp is the search's generation.
    struct Cell {
        static constexpr std::int32_t unseen = -1;
        static constexpr std::int32_t closed = -2;

        std::uint32_t stamp = 0;
        // The cell's cost, -1 until the search asks for it.
        std::int32_t cost = -1;
        // The route to the cell, valid while it is open or closed; an open cell's cost so far is in its heap
        // entry, which keeps the record at 16 bytes.
        std::int32_t parent = -1;
        // The cell's place in the open heap while it is open; else unseen, or closed once taken out.
        std::int32_t heapIndex = unseen;

        bool isOpen() const { return heapIndex >= 0; }
        bool isClosed() const { return heapIndex == closed; }
    };
    // An entry of the open heap, with the node's priority beside its index so that ordering the heap
    // reads nothing else.
    struct Open {
        std::int64_t f = 0;
        std::int64_t g = 0;
        std::int32_t index = -1;
    };

    // Sizes the grids for a grid of columns × rows if need be, and starts a new generation with an empty
    // heap.
    void begin(const dun::Util::Vec2i& dimensions);
    // The cells from the goal's node back to the start's by their parents, start left out, in route order.
    void unwind(std::vector<dun::Util::Vec2i>& result, std::int32_t startIndex, std::int32_t goalIndex) const;
    // The row of a cell's index, without a division: one per expanded cell would cost more than the rest
    // of its bookkeeping.
    std::int32_t rowOf(std::int32_t index) const;
    // The record of a cell inside the grid, made fresh when it belongs to an earlier search.
    Cell& cell(std::int32_t index);
    // The cost of stepping on the cell, 0 when the search may not step there (outside the grid too).
    template <typename Cost>
    [[gnu::always_inline]] std::int32_t stepCost(std::int32_t column, std::int32_t row, Cost& cost);
    // Whether heap entry a leaves the heap before entry b.
    static bool openBefore(const Open& a, const Open& b);
    // Puts an open node into the heap with its priority.
    void pushOpen(std::int32_t index, std::int64_t f, std::int64_t g);
    // Moves a node of the heap up to its place after its priority rose to f, g.
    void raiseOpen(std::int32_t index, std::int64_t f, std::int64_t g);
    // Sifts the entry up from heap place `at` to its place.
    void siftUp(std::size_t at, Open entry);
    // Takes the first entry out of the heap; its cell is closed from then on.
    Open popOpen();

    // A record per cell, sized on first use, and the open heap.
    std::vector<Cell> cells;
    std::vector<Open> heap;
    std::uint32_t generation = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // 1 / columns, for rowOf.
    double inverseColumns = 0.0;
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
    if (stepCost(start[0], start[1], cost) < 1) {
        return;
    }
    // A goal the search may not step on is never reached: no need to search the grid for it.
    if (goal != start && stepCost(goal[0], goal[1], cost) < 1) {
        return;
    }
    const std::int32_t startIndex = start[1] * columns + start[0];
    const std::int32_t goalIndex = goal[1] * columns + goal[0];
    cell(startIndex).parent = -1;
    pushOpen(startIndex, 0, 0);

    while (!heap.empty()) {
        const Open taken = popOpen();
        const std::int32_t current = taken.index;
        if (current == goalIndex) {
            unwind(result, startIndex, goalIndex);
            return;
        }
        const std::int32_t y = rowOf(current);
        const std::int32_t x = current - y * columns;
        const std::int64_t g = taken.g;
        // Each neighbour's cost is looked up once for this cell: a diagonal's two side cells are neighbours
        // too, and a diagonal is looked at only when both of them may be stepped on.
        const std::int32_t left = stepCost(x - 1, y, cost);
        const std::int32_t right = stepCost(x + 1, y, cost);
        const std::int32_t up = stepCost(x, y - 1, cost);
        const std::int32_t down = stepCost(x, y + 1, cost);
        const auto relax = [&](std::int32_t dx, std::int32_t dy, std::int32_t step) {
            const std::int32_t nextIndex = current + dy * columns + dx;
            Cell& next = cells[static_cast<std::size_t>(nextIndex)];
            if (next.isClosed()) {
                return;
            }
            const std::int64_t reachedCost = g + step;
            const bool open = next.isOpen();
            if (open && reachedCost >= heap[static_cast<std::size_t>(next.heapIndex)].g) {
                return;
            }
            next.parent = current;
            const std::int64_t f = reachedCost +
                                   10 * static_cast<std::int64_t>(std::abs(goal[0] - (x + dx))) +
                                   static_cast<std::int64_t>(std::abs(goal[1] - (y + dy)));
            if (open) {
                raiseOpen(nextIndex, f, reachedCost);
            } else {
                pushOpen(nextIndex, f, reachedCost);
            }
        };
        // No corner cutting: both cells beside a diagonal must be walkable and not yet closed.
        const auto relaxDiagonal = [&](std::int32_t dx, std::int32_t dy, std::int32_t side,
                                       std::int32_t otherSide) {
            if (side < 1 || otherSide < 1 || cells[static_cast<std::size_t>(current + dx)].isClosed() ||
                cells[static_cast<std::size_t>(current + dy * columns)].isClosed()) {
                return;
            }
            const std::int32_t step = stepCost(x + dx, y + dy, cost);
            if (step >= 1) {
                relax(dx, dy, step);
            }
        };
        // In the order of the columns, then the rows: the order settles which of two equal routes is kept.
        relaxDiagonal(-1, -1, left, up);
        if (left >= 1) {
            relax(-1, 0, left);
        }
        relaxDiagonal(-1, 1, left, down);
        if (up >= 1) {
            relax(0, -1, up);
        }
        if (down >= 1) {
            relax(0, 1, down);
        }
        relaxDiagonal(1, -1, right, up);
        if (right >= 1) {
            relax(1, 0, right);
        }
        relaxDiagonal(1, 1, right, down);
    }
}

inline std::int32_t PathSearch::rowOf(std::int32_t index) const {
    // The product may round to just below a whole row: one step either way puts it right.
    auto row = static_cast<std::int32_t>(static_cast<double>(index) * inverseColumns);
    if (row * columns > index) {
        --row;
    } else if ((row + 1) * columns <= index) {
        ++row;
    }
    return row;
}

inline PathSearch::Cell& PathSearch::cell(std::int32_t index) {
    Cell& at = cells[static_cast<std::size_t>(index)];
    if (at.stamp != generation) {
        at = Cell{};
        at.stamp = generation;
    }
    return at;
}

template <typename Cost>
inline std::int32_t PathSearch::stepCost(std::int32_t column, std::int32_t row, Cost& cost) {
    if (column < 0 || row < 0 || column >= columns || row >= rows) {
        return 0;
    }
    Cell& at = cell(row * columns + column);
    if (at.cost < 0) {
        at.cost = std::max(static_cast<std::int32_t>(cost(dun::Util::Vec2i(column, row))), 0);
    }
    return at.cost;
}

inline bool PathSearch::openBefore(const Open& a, const Open& b) {
    // Among equal priorities the node farther along its route goes first, which settles ties on open
    // ground without spreading sideways.
    return a.f < b.f || (a.f == b.f && a.g > b.g);
}

inline void PathSearch::siftUp(std::size_t at, Open entry) {
    while (at > 0) {
        const std::size_t parent = (at - 1) / 2;
        if (!openBefore(entry, heap[parent])) {
            break;
        }
        heap[at] = heap[parent];
        cells[static_cast<std::size_t>(heap[at].index)].heapIndex = static_cast<std::int32_t>(at);
        at = parent;
    }
    cells[static_cast<std::size_t>(entry.index)].heapIndex = static_cast<std::int32_t>(at);
    heap[at] = entry;
}

inline void PathSearch::raiseOpen(std::int32_t index, std::int64_t f, std::int64_t g) {
    siftUp(static_cast<std::size_t>(cells[static_cast<std::size_t>(index)].heapIndex), Open{f, g, index});
}

inline void PathSearch::pushOpen(std::int32_t index, std::int64_t f, std::int64_t g) {
    heap.emplace_back();
    siftUp(heap.size() - 1, Open{f, g, index});
}

inline PathSearch::Open PathSearch::popOpen() {
    const Open top = heap.front();
    const Open last = heap.back();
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
            cells[static_cast<std::size_t>(heap[at].index)].heapIndex = static_cast<std::int32_t>(at);
            at = child;
        }
        heap[at] = last;
        cells[static_cast<std::size_t>(last.index)].heapIndex = static_cast<std::int32_t>(at);
    }
    cells[static_cast<std::size_t>(top.index)].heapIndex = Cell::closed;
    return top;
}
