/*
 * Checks MapFloor's fog of war. revealFogOfWar sets cells' visible flag and revealRevealOfWar sets
 * their explored flag, each around a centre and radius and only while its map setting is on. Two
 * settings choose the sight rule: stop at the first wall, go through the whole first run of walls,
 * or ignore walls. Floors are built from row strings, and picture() redraws one flag as 'x'.
 * update clears visible and keeps explored, and a door blocks sight only while it is closed.
 */
#include "Entities/DoorEntity.h"
#include "MapFloor.h"
#include "support/FloorFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2f;

namespace {

class MapFloorFogTest : public testing::Test, public test::FloorFixture {
protected:
    // 'x' where the flag is set on the cell's first layer.
    std::vector<std::string> picture(bool explored) {
        std::vector<std::string> rows;
        // Rows form the outer loop, so a character's index in a row string is its column.
        // Dimension 0 is columns and dimension 1 is rows.
        for (std::int32_t row = 0; row < floor->getDimensions()[1]; ++row) {
            std::string line;
            for (std::int32_t column = 0; column < floor->getDimensions()[0]; ++column) {
                const MapCell& cell = floor->getCell(column, row);
                line += (explored ? cell.explored : cell.visible) ? 'x' : '.';
            }
            rows.push_back(line);
        }
        return rows;
    }

    // Both flags false gives the first-wall rule.
    void sightRule(bool throughWalls, bool tillLastWall) {
        map.getSettings().fogThroughWalls = throughWalls;
        map.getSettings().fogTillLastWall = tillLastWall;
    }
};

enum Rule { FIRST_WALL, LAST_WALL, THROUGH_WALLS };

} // namespace

// A cell counts as seen when its centre lies within the radius. In "the circle bounds the reveal",
// from x = 3.5 with radius 2, the centres 1.5 to 5.5 are within the radius, with the limit
// included, while 0.5 and 6.5 are 3 away. A seen wall is itself marked, and the rule decides what
// lies behind it.
TEST_F(MapFloorFogTest, RaysRevealWhatEachSightRuleLetsTheViewerSee) {
    struct Case {
        const char* what;
        std::vector<std::string> floor;
        Vec2f centre;
        float radius;
        Rule rule;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"the first wall of a row, nothing behind it",
         {"..##.#.."},
         {0.5f, 0.5f},
         10.0f,
         FIRST_WALL,
         {"xxx....."}},
        {"through the whole first wall run", {"..##.#.."}, {0.5f, 0.5f}, 10.0f, LAST_WALL, {"xxxx...."}},
        {"everything in the circle", {"..##.#.."}, {0.5f, 0.5f}, 10.0f, THROUGH_WALLS, {"xxxxxxxx"}},
        {"from inside a wall only that wall", {"..##.#.."}, {2.5f, 0.5f}, 10.0f, FIRST_WALL, {"..x....."}},
        {"from inside a wall the rest of its run",
         {"..##.#.."},
         {2.5f, 0.5f},
         10.0f,
         LAST_WALL,
         {"..xx...."}},
        {"the circle bounds the reveal", {"........"}, {3.5f, 0.5f}, 2.0f, FIRST_WALL, {".xxxxx.."}},
        {"a radius of 0 on a cell centre", {"...", "..."}, {1.5f, 0.5f}, 0.0f, FIRST_WALL, {".x.", "..."}},
        {"a radius of 0 off every centre", {"...", "..."}, {1.2f, 0.5f}, 0.0f, FIRST_WALL, {"...", "..."}},
        {"a wall beside an open cell seen through a doorway is seen, though no ray reaches its centre",
         {".....", "##.##", "#...#", "#...#", "#####"},
         {2.3f, 0.4f},
         10.0f,
         FIRST_WALL,
         {"xxxxx", "xxxxx", "..x.x", "..xxx", ".xxxx"}},
        {"a pillar hides what is behind it",
         {".....", "..#..", "..#..", "....."},
         {2.5f, 0.5f},
         3.0f,
         FIRST_WALL,
         {"xxxxx", "x.x.x", ".....", "....."}},
        {"a pillar is seen whole, the open cells behind it are not",
         {".....", "..#..", "..#..", "....."},
         {2.5f, 0.5f},
         3.0f,
         LAST_WALL,
         {"xxxxx", "x.x.x", "..x..", "....."}},
        {"walls do not matter",
         {".....", "..#..", "..#..", "....."},
         {2.5f, 0.5f},
         3.0f,
         THROUGH_WALLS,
         {"xxxxx", "xxxxx", "xxxxx", "..x.."}},
        // A viewer on a cell corner: rays leave along x or y as the tie rule says.
        {"a viewer on an integer row and column",
         {"..#..", "..#..", ".....", ".....", "....."},
         {2.0f, 2.0f},
         1.6f,
         FIRST_WALL,
         {".....", "..x..", "xxxx.", ".xx..", "....."}},
        {"a viewer on an integer row and column, the last-wall test",
         {"..#..", "..#..", ".....", ".....", "....."},
         {2.0f, 2.0f},
         1.6f,
         LAST_WALL,
         {"..x..", "..x..", "xxxx.", ".xx..", "....."}},
        {"a centre off the floor sees nothing of it", {"...."}, {-3.5f, 0.5f}, 5.0f, FIRST_WALL, {"...."}},
    };
    // fogOfWar stays on for every case, and build replaces the floor for each one.
    map.getSettings().fogOfWar = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.floor);
        sightRule(c.rule == THROUGH_WALLS, c.rule == LAST_WALL);
        floor->revealFogOfWar(c.centre, c.radius);
        EXPECT_EQ(picture(false), c.seen);
    }
}

// With both settings off, neither reveal marks anything. With revealOfWar on and radius 1 from
// (1.5, 0.5), the centres 1 away are (0, 0), (2, 0) and (1, 1), while (0, 1) is sqrt 2 away. That
// gives "xxx" over ".x.".
TEST_F(MapFloorFogTest, EachLayerIsMarkedOnEveryLayerOnlyWhenItsSettingIsOn) {
    build({"...", "..."});
    // upper is linked as a second layer of cell (1, 0), so a mark on that cell should reach it
    // too.
    MapCell upper;
    floor->getCell(1, 0).next = &upper;
    sightRule(false, false);

    floor->revealFogOfWar(Vec2f(1.5f, 0.5f), 5.0f);
    floor->revealRevealOfWar(Vec2f(1.5f, 0.5f), 5.0f);
    EXPECT_EQ(picture(false), std::vector<std::string>({"...", "..."}));
    EXPECT_EQ(picture(true), std::vector<std::string>({"...", "..."}));

    map.getSettings().revealOfWar = true;
    floor->revealRevealOfWar(Vec2f(1.5f, 0.5f), 1.0f);
    EXPECT_EQ(picture(true), std::vector<std::string>({"xxx", ".x."}));
    EXPECT_EQ(picture(false), std::vector<std::string>({"...", "..."}));
    // The explored reveal marks the second layer but leaves its visible flag alone.
    EXPECT_TRUE(upper.explored);
    EXPECT_FALSE(upper.visible);

    map.getSettings().fogOfWar = true;
    // With radius 0.5 from the centre of (0, 1), only that cell is seen, so the layer above (1, 0)
    // stays unseen until that cell is revealed.
    floor->revealFogOfWar(Vec2f(0.5f, 1.5f), 0.5f);
    EXPECT_EQ(picture(false), std::vector<std::string>({"...", "x.."}));
    EXPECT_FALSE(upper.visible);
    floor->revealFogOfWar(Vec2f(1.5f, 0.5f), 0.5f);
    EXPECT_TRUE(upper.visible);

    // The next update clears what was visible and keeps what was explored.
    floor->update(16.0f);
    EXPECT_EQ(picture(false), std::vector<std::string>({"...", "..."}));
    EXPECT_FALSE(upper.visible);
    EXPECT_EQ(picture(true), std::vector<std::string>({"xxx", ".x."}));
    // Unlinking before upper goes out of scope keeps the floor from holding a pointer to a
    // destroyed local.
    floor->getCell(1, 0).next = nullptr;
}

// The door stands on column 2. While closed it is seen but hides the cells behind it. Once it is
// opening, the very next reveal goes past it, with no update in between.
TEST_F(MapFloorFogTest, AnOpeningDoorStopsBlockingSightAtOnce) {
    build({"....."});
    auto& door = static_cast<DoorEntity&>(entity(IEntity::DOOR, Vec2f(2.5f, 0.5f), Vec2f(1.0f, 1.0f)));
    map.getSettings().fogOfWar = true;
    sightRule(false, false);
    door.state = DoorEntity::CLOSED;
    floor->revealFogOfWar(Vec2f(0.5f, 0.5f), 10.0f);
    EXPECT_EQ(picture(false), std::vector<std::string>({"xxx.."}));
    door.state = DoorEntity::OPENING;
    floor->revealFogOfWar(Vec2f(0.5f, 0.5f), 10.0f);
    EXPECT_EQ(picture(false), std::vector<std::string>({"xxxxx"}));
}
