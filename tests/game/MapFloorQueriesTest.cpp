#include "Entities/DoorEntity.h"
#include "MapFloor.h"
#include "support/FloorFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

class MapFloorQueriesTest : public testing::Test, public test::FloorFixture {};

std::string cellText(const Vec2i& cell) {
    return "(" + std::to_string(cell[0]) + ", " + std::to_string(cell[1]) + ")";
}

} // namespace

TEST_F(MapFloorQueriesTest, PassabilityFollowsTilesAndDoorStates) {
    build({"..3v", "#...", "....", "...."});
    auto& door = static_cast<DoorEntity&>(entity(IEntity::DOOR, Vec2f(1.5f, 2.5f), Vec2f(1.0f, 1.0f)));
    struct Case {
        Vec2i cell;
        std::int32_t doorState;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{0, 0}, DoorEntity::CLOSED, 1},
        {{2, 0}, DoorEntity::CLOSED, 3},
        {{3, 0}, DoorEntity::CLOSED, 0},
        {{0, 1}, DoorEntity::CLOSED, 0},
        {{-1, 0}, DoorEntity::CLOSED, 0},
        {{4, 0}, DoorEntity::CLOSED, 0},
        {{0, 4}, DoorEntity::CLOSED, 0},
        {{1, 2}, DoorEntity::CLOSED, 0},
        {{1, 2}, DoorEntity::OPENING, 1},
        {{1, 2}, DoorEntity::OPENED, 1},
        {{1, 2}, DoorEntity::LOCKED, 0},
        {{1, 2}, DoorEntity::UNLOCKING, 0},
        {{1, 2}, DoorEntity::LOCKING, 0},
        {{1, 2}, DoorEntity::CLOSING, 0},
        // A door one cell wide covers one cell: its neighbours stay open.
        {{2, 2}, DoorEntity::CLOSED, 1},
        {{1, 3}, DoorEntity::CLOSED, 1},
    };
    for (const Case& c : cases) {
        door.state = c.doorState;
        EXPECT_EQ(floor->getPassability(c.cell), c.expected)
            << cellText(c.cell) << " with the door in state " << c.doorState;
    }
}

TEST_F(MapFloorQueriesTest, TileCostAddsEveryOtherEntityOnTheCellOnce) {
    open(30, 30);
    build({"..3v#", "....."}, 1);
    Probe& walker = probe(IEntity::ENEMY, Vec2f(2.5f, 2.5f), Vec2f(0.8f, 0.8f), true);
    // Spans the 10-cell lines of columns and rows: listed in four buckets.
    Probe& straddler = probe(IEntity::ENEMY, Vec2f(10.0f, 10.0f), Vec2f(1.6f, 1.6f), true);
    Probe& wall = probe(IEntity::STATIC, Vec2f(19.0f, 5.5f), Vec2f(2.0f, 1.0f), false);
    Probe& blocker = probe(IEntity::TRAP, Vec2f(25.5f, 25.5f), Vec2f(1.0f, 1.0f), false);
    walker.heuristicByType[IEntity::heuristicSlot(IEntity::ENEMY)] = 4;
    walker.heuristicByType[IEntity::heuristicSlot(IEntity::STATIC)] = 2;
    walker.heuristicByType[IEntity::heuristicSlot(IEntity::TRAP)] = 0;
    floor->rebuildContacts();
    (void)straddler;
    (void)wall;
    (void)blocker;
    struct Case {
        Vec2i cell;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{5, 5}, 1}, // open, empty
        {{2, 2}, 1}, // only the walker itself stands there
        {{9, 9}, 5}, // the straddler from the far side of both lines
        {{10, 9}, 5},  {{9, 10}, 5}, {{10, 10}, 5}, {{8, 8}, 1}, // beside the straddler's box, not under it
        {{11, 11}, 1}, // its box ends exactly at 10.8: the open squares meet at 11 only beyond it
        {{18, 5}, 3},  {{19, 5}, 3}, {{20, 5}, 1}, // a static box from 18 to 20
        {{25, 25}, 0},                             // an entity that costs nothing blocks
        {{-1, 3}, 0},  {{30, 3}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floor->tileCost(c.cell, &walker), c.expected) << cellText(c.cell);
    }
    // For an entity a tile costs what its kind costs that entity, whatever the tile's own value.
    MapFloor& small = map.getFloor(1);
    EXPECT_EQ(small.tileCost(Vec2i(2, 0), &walker), 1);
    EXPECT_EQ(small.tileCost(Vec2i(4, 0), &walker), 1);
    EXPECT_EQ(small.tileCost(Vec2i(3, 0), &walker), 0); // void
    walker.heuristicTile[small.getCell(2, 0).tile] = 7;
    EXPECT_EQ(small.tileCost(Vec2i(2, 0), &walker), 7);
    walker.heuristicSolid = 0;
    EXPECT_EQ(small.tileCost(Vec2i(0, 0), &walker), 0);
    walker.heuristicSolid = 1;
    EXPECT_EQ(small.tileCost(Vec2i(0, 0), nullptr), 1);
}

TEST_F(MapFloorQueriesTest, RaysFollowRowsColumnsAndDiagonals) {
    build({"........", "........", "........", "........", ".....#..", "........", "........", "........"});
    struct Case {
        Vec2f from;
        Vec2f to;
        bool blocked;
        Vec2i cell;
    };
    const Case cases[] = {
        // Integer rows and columns step only along their own axis.
        {{1.0f, 3.0f}, {6.0f, 3.0f}, false, {0, 0}},
        {{6.0f, 3.0f}, {1.0f, 3.0f}, false, {0, 0}},
        {{3.0f, 1.0f}, {3.0f, 6.0f}, false, {0, 0}},
        {{3.0f, 6.0f}, {3.0f, 1.0f}, false, {0, 0}},
        {{0.5f, 4.5f}, {7.5f, 4.5f}, true, {5, 4}},
        {{5.5f, 0.5f}, {5.5f, 7.5f}, true, {5, 4}},
        // Diagonals, through cell corners exactly and beside them.
        {{0.5f, 0.5f}, {3.5f, 3.5f}, false, {0, 0}},
        {{3.5f, 2.5f}, {6.5f, 5.5f}, true, {5, 4}},
        {{0.5f, 7.5f}, {7.5f, 0.5f}, false, {0, 0}},
        {{4.0f, 4.0f}, {6.0f, 5.0f}, true, {5, 4}},
        // A tie at a cell corner steps along y first: through the corner (5, 5) from (4, 4) the ray
        // passes below the wall at (5, 4); the other way round it steps into the wall.
        {{4.5f, 4.5f}, {5.5f, 5.5f}, false, {0, 0}},
        {{5.5f, 5.5f}, {4.5f, 4.5f}, true, {5, 4}},
        {{7.5f, 7.5f}, {4.5f, 4.5f}, true, {5, 4}},
        {{0.0f, 0.0f}, {8.0f, 8.0f}, true, {7, 8}},
        // Leaving the floor: blocked at the first cell outside.
        {{6.5f, 3.5f}, {9.5f, 3.5f}, true, {8, 3}},
        {{1.5f, 1.5f}, {1.5f, -3.0f}, true, {1, -1}},
        {{1.5f, 1.5f}, {-2.0f, -2.0f}, true, {0, -1}},
        // Far beyond any floor: still blocked at the first cell outside, without overflow.
        {{1.5f, 1.5f}, {1e30f, 1.5f}, true, {8, 1}},
        {{1e30f, 1.5f}, {1.5f, 1.5f}, true, {16777216, 1}},
        // Within one cell, only the start cell counts.
        {{2.1f, 2.1f}, {2.9f, 2.8f}, false, {0, 0}},
        {{5.1f, 4.1f}, {5.9f, 4.8f}, true, {5, 4}},
        {{5.5f, 4.5f}, {1.5f, 1.5f}, true, {5, 4}},
        {{2.5f, 2.5f}, {2.5f, 2.5f}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        Vec2i cell(0, 0);
        const bool blocked = floor->castRay(nullptr, c.from, c.to, cell);
        const std::string label = "(" + std::to_string(c.from[0]) + ", " + std::to_string(c.from[1]) +
                                  ") to (" + std::to_string(c.to[0]) + ", " + std::to_string(c.to[1]) + ")";
        EXPECT_EQ(blocked, c.blocked) << label;
        if (c.blocked && blocked) {
            EXPECT_EQ(cell, c.cell) << label << " blocked at " << cellText(cell);
        }
    }
}

TEST_F(MapFloorQueriesTest, RaysOfAnEntityCountCostsAndItsLimit) {
    build({"......", "..3...", "......"});
    Probe& seer = probe(IEntity::ENEMY, Vec2f(0.5f, 1.5f), Vec2f(0.5f, 0.5f), true);
    Probe& crate = probe(IEntity::STATIC, Vec2f(4.5f, 1.5f), Vec2f(1.0f, 1.0f), false);
    floor->rebuildContacts();
    Vec2i cell;
    EXPECT_FALSE(floor->castRay(&seer, Vec2f(0.5f, 1.5f), Vec2f(5.5f, 1.5f), cell));
    seer.heuristicTile[floor->getCell(2, 1).tile] = 3;
    seer.maxHeuristic = 4;
    EXPECT_FALSE(floor->castRay(&seer, Vec2f(0.5f, 1.5f), Vec2f(5.5f, 1.5f), cell));
    seer.maxHeuristic = 3; // the 3-cost cell reaches the limit
    EXPECT_TRUE(floor->castRay(&seer, Vec2f(0.5f, 1.5f), Vec2f(5.5f, 1.5f), cell));
    EXPECT_EQ(cell, Vec2i(2, 1));
    seer.maxHeuristic = 0;
    seer.heuristicEntity[crate.id] = 0;
    EXPECT_TRUE(floor->castRay(&seer, Vec2f(0.5f, 1.5f), Vec2f(5.5f, 1.5f), cell));
    EXPECT_EQ(cell, Vec2i(4, 1));
    // Without an entity only the tiles count.
    EXPECT_FALSE(floor->castRay(nullptr, Vec2f(0.5f, 1.5f), Vec2f(5.5f, 1.5f), cell));
}

TEST_F(MapFloorQueriesTest, CollisionQuerySpansTheCentresOfBlockingCells) {
    build({"......", "..#...", "...#..", "......"});
    struct Case {
        Vec2f topLeft;
        Vec2f size;
        bool blocked;
        Vec2f corner;
        Vec2f blockSize;
    };
    const Case cases[] = {
        {{0.2f, 0.2f}, {0.5f, 0.5f}, false, {}, {}},
        {{2.2f, 1.2f}, {0.5f, 0.5f}, true, {2.0f, 1.0f}, {1.0f, 1.0f}}, // one cell: its own square
        {{1.5f, 0.5f}, {1.0f, 1.0f}, true, {2.5f, 1.5f}, {0.0f, 0.0f}}, // four cells, one blocking
        {{1.5f, 0.5f}, {2.0f, 2.0f}, true, {2.5f, 1.5f}, {1.0f, 1.0f}}, // both walls
        {{4.5f, 0.5f}, {1.0f, 2.0f}, false, {}, {}},
        {{5.5f, 2.5f}, {1.0f, 0.2f}, true, {6.5f, 2.5f}, {0.0f, 0.0f}}, // reaching outside the floor
        {{-0.5f, -0.5f}, {0.2f, 0.2f}, true, {-1.0f, -1.0f}, {1.0f, 1.0f}},
        {{2.2f, 1.2f}, {0.0f, 0.0f}, false, {}, {}}, // no size
        {{2.2f, 1.2f}, {-1.0f, 0.0f}, false, {}, {}},
        {{2.2f, 1.2f}, {0.5f, -0.1f}, false, {}, {}},
        {{2.2f, 1.2f}, {0.0f, 0.5f}, true, {2.0f, 1.0f}, {1.0f, 1.0f}}, // a vertical sliver
    };
    for (const Case& c : cases) {
        Vec2f corner(-9.0f, -9.0f);
        Vec2f size(-9.0f, -9.0f);
        const bool blocked = floor->collideTiles(nullptr, c.topLeft, c.size, corner, size);
        const std::string label = "box at (" + std::to_string(c.topLeft[0]) + ", " +
                                  std::to_string(c.topLeft[1]) + ") size (" + std::to_string(c.size[0]) +
                                  ", " + std::to_string(c.size[1]) + ")";
        EXPECT_EQ(blocked, c.blocked) << label;
        if (c.blocked && blocked) {
            EXPECT_EQ(corner, c.corner) << label;
            EXPECT_EQ(size, c.blockSize) << label;
        }
    }
}

TEST_F(MapFloorQueriesTest, CollisionQueryOfAnEntityCountsEntitiesAndOnlyExactZeroBlocks) {
    build({"....", "....", "...."});
    Probe& mover = probe(IEntity::ENEMY, Vec2f(0.5f, 0.5f), Vec2f(0.5f, 0.5f), true);
    probe(IEntity::TRAP, Vec2f(2.5f, 1.5f), Vec2f(1.0f, 1.0f), false);
    floor->rebuildContacts();
    Vec2f corner;
    Vec2f size;
    EXPECT_FALSE(floor->collideTiles(&mover, Vec2f(2.1f, 1.1f), Vec2f(0.5f, 0.5f), corner, size));
    mover.heuristicByType[IEntity::heuristicSlot(IEntity::TRAP)] = 0;
    EXPECT_TRUE(floor->collideTiles(&mover, Vec2f(2.1f, 1.1f), Vec2f(0.5f, 0.5f), corner, size));
    EXPECT_EQ(corner, Vec2f(2.0f, 1.0f));
    // A tile of negative value blocks rays but is not "exactly 0" for the collision query.
    tiles.front()->heuristic = -1;
    EXPECT_FALSE(floor->collideTiles(nullptr, Vec2f(0.1f, 0.1f), Vec2f(0.5f, 0.5f), corner, size));
    Vec2i cell;
    EXPECT_TRUE(floor->castRay(nullptr, Vec2f(0.5f, 0.5f), Vec2f(0.6f, 0.6f), cell));
}

TEST_F(MapFloorQueriesTest, BoxMovementTracesTwoCornersAcrossTheDirectionOfTravel) {
    build({"........", "........", "......#.", "........", "........"});
    Probe& shot = probe(IEntity::ATTACK, Vec2f(1.5f, 2.5f), Vec2f(0.5f, 0.5f), true);
    struct Case {
        Vec2f position;
        float direction;
        Vec2f destination;
        bool hit;
        Vec2f stop;
    };
    const Case cases[] = {
        // East along row 2: the box front reaches the wall's left edge at x = 6 when its centre is 5.75.
        {{1.5f, 2.5f}, 90.0f, {7.5f, 2.5f}, true, {5.75f, 2.5f}},
        // One row lower, the box's top edge at 2.75 still scrapes the wall's row.
        {{1.5f, 3.0f}, 90.0f, {7.5f, 3.0f}, true, {5.75f, 3.0f}},
        // Fully below the wall: clear.
        {{1.5f, 3.5f}, 90.0f, {7.5f, 3.5f}, false, {}},
        // Leaving the floor to the west.
        {{1.5f, 2.5f}, 270.0f, {-1.5f, 2.5f}, true, {0.25f, 2.5f}},
        // South-east: top-right and bottom-left corners; both pass the wall.
        {{1.5f, 0.5f}, 135.0f, {4.5f, 3.5f}, false, {}},
        // North-east: top-left and bottom-right corners; the top-left one enters the wall's cell first
        // through its left edge.
        {{4.5f, 4.5f}, 45.0f, {6.5f, 2.5f}, true, {6.25f, 2.75f}},
        // Staying put inside open cells.
        {{3.5f, 3.5f}, 0.0f, {3.5f, 3.5f}, false, {}},
    };
    for (const Case& c : cases) {
        shot.position = c.position;
        shot.direction = c.direction;
        shot.updateBounds();
        Vec2f stop(-9.0f, -9.0f);
        const bool hit = floor->boxMovementHits(&shot, c.destination, stop);
        const std::string label = "from (" + std::to_string(c.position[0]) + ", " +
                                  std::to_string(c.position[1]) + ") facing " + std::to_string(c.direction);
        EXPECT_EQ(hit, c.hit) << label;
        if (c.hit && hit) {
            EXPECT_NEAR(stop[0], c.stop[0], 1e-4f) << label;
            EXPECT_NEAR(stop[1], c.stop[1], 1e-4f) << label;
        }
    }
}
