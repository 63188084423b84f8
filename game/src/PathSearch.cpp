/*
 * Prepares the reused records before each search and rebuilds a found route from its parent links.
 * begin must run first, since it also sets columns and inverseColumns, which rowOf and unwind
 * read.
 */
#include "PathSearch.h"

using dun::Util::Vec2i;

void PathSearch::begin(const Vec2i& dimensions) {
    columns = dimensions[0];
    rows = dimensions[1];
    inverseColumns = columns > 0 ? 1.0 / static_cast<double>(columns) : 0.0;
    const std::size_t cellCount = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (cells.size() != cellCount) {
        cells.assign(cellCount, Cell{});
        // Fresh records carry stamp 0, so restarting at generation 0 lets the increment below make
        // 1, which no record holds.
        generation = 0;
    }
    // A new generation makes every cell fresh; after a wrap-around the stamps are cleared once.
    if (++generation == 0) {
        for (Cell& at : cells) {
            at.stamp = 0;
        }
        generation = 1;
    }
    heap.clear();
}

void PathSearch::unwind(std::vector<Vec2i>& result, std::int32_t startIndex, std::int32_t goalIndex) const {
    // The start is never appended, so a goal equal to the start yields an empty route.
    for (std::int32_t at = goalIndex; at != startIndex; at = cells[static_cast<std::size_t>(at)].parent) {
        const std::int32_t row = rowOf(at);
        result.emplace_back(at - row * columns, row);
    }
    std::reverse(result.begin(), result.end());
}
