#include "PathSearch.h"

#include "support/RouteText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2i;

namespace {

// Cell costs from a picture, one string per row: '.' costs 1, a digit its value, '#' 0 and '-' -3 (both
// closed). Counts how often the search asks for each cell.
class CostTable {
public:
    explicit CostTable(std::vector<std::string> picture)
        : rows(std::move(picture)), asked(rows.size() * rows[0].size(), 0) {}

    Vec2i dimensions() const {
        return Vec2i(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    }

    std::int32_t operator()(const Vec2i& cell) {
        const Vec2i size = dimensions();
        if (cell[0] < 0 || cell[1] < 0 || cell[0] >= size[0] || cell[1] >= size[1]) {
            ADD_FAILURE() << "asked for a cell off the grid";
            return 0;
        }
        ++asked[static_cast<std::size_t>(cell[1] * size[0] + cell[0])];
        const char kind = rows[static_cast<std::size_t>(cell[1])][static_cast<std::size_t>(cell[0])];
        return kind == '.' ? 1 : kind == '#' ? 0 : kind == '-' ? -3 : kind - '0';
    }

    std::vector<std::string> rows;
    std::vector<int> asked;
};

} // namespace

// One search object runs the cases in turn, as a floor's does: grids of other sizes, dearer cells where
// cheap ones were, failed searches in between. Nothing of one search may show in the next.
TEST(PathSearch, EachSearchOfAReusedSearchReadsOnlyItsOwnCosts) {
    struct Case {
        const char* what;
        std::vector<std::string> picture;
        Vec2i start;
        Vec2i goal;
        std::vector<Vec2i> route;
    };
    const Case cases[] = {
        {"over the cheap top row", {"...", ".9.", "222"}, {0, 1}, {2, 1}, {{1, 0}, {2, 1}}},
        {"the top row closed since", {"###", ".9.", "222"}, {0, 1}, {2, 1}, {{1, 2}, {2, 1}}},
        {"a goal walled in", {".#.", "##."}, {2, 1}, {0, 0}, {}},
        {"as many cells, other columns",
         {"..", "#.", ".."},
         {0, 0},
         {0, 2},
         {{1, 0}, {1, 1}, {1, 2}, {0, 2}}},
        {"a start off the grid", {"..."}, {0, -1}, {2, 0}, {}},
        // Of two routes of equal cost the one closing the column gap first wins.
        {"a negative cost closes a cell like a wall",
         {"...", ".-.", "..."},
         {0, 0},
         {2, 2},
         {{1, 0}, {2, 0}, {2, 1}, {2, 2}}},
    };
    PathSearch search;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CostTable costs(c.picture);
        std::vector<Vec2i> route{{9, 9}};
        search.find(route, costs.dimensions(), c.start, c.goal, costs);
        EXPECT_EQ(test::routeText(route), test::routeText(c.route));
        for (const int times : costs.asked) {
            EXPECT_LE(times, 1);
        }
    }
}
