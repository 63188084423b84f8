#include "PathSearch.h"

using dun::Util::Vec2i;

void PathSearch::begin(const Vec2i& dimensions) {
    columns = dimensions[0];
    rows = dimensions[1];
    const std::size_t cellCount = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (grid.size() != cellCount) {
        grid.assign(cellCount, Node{});
        generation = 0;
    }
    // A new generation makes every node fresh; after a wrap-around the stamps are cleared once.
    if (++generation == 0) {
        for (Node& at : grid) {
            at.stamp = 0;
        }
        generation = 1;
    }
    heap.clear();
}

void PathSearch::unwind(std::vector<Vec2i>& result, std::int32_t startIndex, std::int32_t goalIndex) const {
    for (std::int32_t at = goalIndex; at != startIndex; at = grid[static_cast<std::size_t>(at)].parent) {
        result.emplace_back(at % columns, at / columns);
    }
    std::reverse(result.begin(), result.end());
}
