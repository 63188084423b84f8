#include "MapFloor.h"
#include "support/FloorFixture.h"
#include "support/RouteText.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

class MapFloorPathsTest : public testing::Test, public test::FloorFixture {
protected:
    // A walker standing on the start cell: walls ('w') block it, the tile kind '3' costs it 3.
    Probe& walker(const Vec2i& start, float size = 0.5f) {
        Probe& made = probe(IEntity::ENEMY,
                            Vec2f(static_cast<float>(start[0]) + 0.5f, static_cast<float>(start[1]) + 0.5f),
                            Vec2f(size, size), true);
        made.heuristicTile[tile(ITile::SOLID, 3)] = 3;
        made.heuristicByType[IEntity::heuristicSlot(IEntity::ENEMY)] = 3;
        return made;
    }
};

} // namespace

TEST_F(MapFloorPathsTest, SearchesOverPassabilityFindTheCheapestRouteWithoutCuttingCorners) {
    struct Case {
        const char* what;
        std::vector<std::string> floor;
        Vec2i start;
        Vec2i goal;
        std::vector<Vec2i> route;
    };
    const Case cases[] = {
        {"an open diagonal", {"...", "...", "..."}, {0, 0}, {2, 2}, {{1, 1}, {2, 2}}},
        {"the start is the goal", {"..."}, {1, 0}, {1, 0}, {}},
        {"a blocked start", {"#.."}, {0, 0}, {2, 0}, {}},
        {"a start off the floor", {"..."}, {-1, 0}, {2, 0}, {}},
        {"a wall as the goal", {"..#"}, {0, 0}, {2, 0}, {}},
        {"a goal off the floor", {"..."}, {0, 0}, {3, 0}, {}},
        {"a goal walled in", {".#.", "##."}, {2, 1}, {0, 0}, {}},
        {"two walls meeting at a corner", {".#", "#."}, {0, 0}, {1, 1}, {}},
        {"around a wall's corner, not across it", {"..", "#."}, {0, 0}, {1, 1}, {{1, 0}, {1, 1}}},
        {"around a wall between start and goal",
         {".#.", "...", "..."},
         {0, 0},
         {2, 0},
         {{0, 1}, {1, 1}, {2, 1}, {2, 0}}},
        {"an expensive cell is gone around", {"...", ".9.", "222"}, {0, 1}, {2, 1}, {{1, 0}, {2, 1}}},
        // Of two routes of equal cost the search keeps the one that closes the column gap first, the
        // column distance weighing ten times the row distance.
        {"equal routes around a pillar",
         {"...", ".#.", "..."},
         {0, 0},
         {2, 2},
         {{1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"equal routes around a pillar, the other way",
         {"...", ".#.", "..."},
         {2, 2},
         {0, 0},
         {{1, 2}, {0, 2}, {0, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.floor);
        std::vector<Vec2i> route{{9, 9}};
        floor->findPath(route, nullptr, c.start, c.goal);
        EXPECT_EQ(test::routeText(route), test::routeText(c.route));
    }
}

TEST_F(MapFloorPathsTest, AnEntitySearchesOverItsOwnCostsUpToItsMaxHeuristic) {
    // Two corridors of cost 3 from (0, 1) to (6, 1): the short upper one and the long lower one.
    build({"wwwwwww", "3333333", "3wwwww3", "3333333", "wwwwwww"});
    Probe& mover = walker({0, 1});
    const std::vector<Vec2i> upper{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
    const std::vector<Vec2i> lower{{0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3},
                                   {4, 3}, {5, 3}, {6, 3}, {6, 2}, {6, 1}};
    std::vector<Vec2i> route;

    mover.maxHeuristic = 5;
    floor->findPath(route, &mover, {0, 1}, {6, 1});
    EXPECT_EQ(test::routeText(route), test::routeText(upper));

    // An enemy in the upper corridor makes its cell cost 3 + 3 = 6, above the limit.
    Probe& blocker = walker({3, 1});
    floor->rebuildContacts();
    floor->findPath(route, &mover, {0, 1}, {6, 1});
    EXPECT_EQ(test::routeText(route), test::routeText(lower));
    // Without a limit the dearer cell is still cheaper than the long way round.
    mover.maxHeuristic = 0;
    floor->findPath(route, &mover, {0, 1}, {6, 1});
    EXPECT_EQ(test::routeText(route), test::routeText(upper));

    // The walls the floor's own passability lets through block the entity.
    floor->findPath(route, &mover, {0, 1}, {3, 2});
    EXPECT_TRUE(route.empty());
    floor->findPath(route, nullptr, {0, 1}, {3, 2});
    EXPECT_FALSE(route.empty());
    // A start dearer than the limit gives no route at all.
    mover.maxHeuristic = 2;
    floor->findPath(route, &mover, {0, 1}, {0, 3});
    EXPECT_TRUE(route.empty());
    // Nor does standing on a cell the walker may not step on.
    blocker.heuristicTile[tile(ITile::SOLID, 3)] = 0;
    floor->findPath(route, &blocker, {3, 1}, {6, 1});
    EXPECT_TRUE(route.empty());
}

TEST_F(MapFloorPathsTest, SmoothingSkipsWaypointsOnlyWhereTheWayIsFree) {
    struct Case {
        const char* what;
        std::vector<std::string> floor;
        Vec2i start;
        Vec2i goal;
        float size;
        std::deque<Vec2f> waypoints;
    };
    const Case cases[] = {
        {"open ground: straight to the goal", {"....", "....", "...."}, {0, 0}, {3, 2}, 0.5f, {{3.0f, 2.0f}}},
        {"an L-shaped corridor keeps its corner",
         {"....", "www.", "www."},
         {0, 0},
         {3, 2},
         0.5f,
         {{3.0f, 0.0f}, {3.0f, 2.0f}}},
        // The centre could pass the wall's corner diagonally; the box could not.
        {"the box keeps clear of a wall's corner",
         {"wwwwww", "..w...", "......"},
         {1, 1},
         {4, 1},
         0.8f,
         {{1.0f, 2.0f}, {3.0f, 2.0f}, {4.0f, 1.0f}}},
        {"a thin walker cuts what its centre can",
         {"wwwwww", "..w...", "......"},
         {1, 1},
         {4, 1},
         0.0f,
         {{2.0f, 2.0f}, {4.0f, 1.0f}}},
        {"no route, no waypoints", {"..w."}, {0, 0}, {3, 0}, 0.5f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.floor);
        Probe& mover = walker(c.start, c.size);
        std::vector<Vec2i> route;
        floor->findPath(route, &mover, c.start, c.goal);
        std::deque<Vec2f> waypoints{{7.0f, 7.0f}};
        floor->straightenPath(waypoints, &mover, mover.position, route);
        EXPECT_EQ(waypoints, c.waypoints);
    }
}
