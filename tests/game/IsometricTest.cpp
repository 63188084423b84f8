/*
 * Tests the isometric mapping for a square tile of side t. isometricProjection maps a map point p
 * to world x = t(p0+p1)/2 and y = t(p1-p0)/4. isometricCellPosition gives the world position of a
 * cell's diamond centre, and inverseIsometricProjection uses the reciprocal tile size to map a
 * world point back.
 */
#include "Isometric.h"

#include <gtest/gtest.h>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

// The ordered float computation may differ from the closed form in the last bits.
constexpr float tolerance = 1e-4f;

} // namespace

// Each expected value is the closed form applied to the cell plus (0.5, 0.5). For cell (1,0) the
// point is (1.5,0.5), giving x = 64·2/2 = 64 and y = 64·(0.5−1.5)/4 = −16.
TEST(Isometric, CellsProjectToTheirDiamondCentres) {
    const Vec2f tile(64.0f, 64.0f);
    const struct {
        Vec2i cell;
        Vec2f world;
    } cases[] = {
        {Vec2i(0, 0), Vec2f(32.0f, 0.0f)},  {Vec2i(1, 0), Vec2f(64.0f, -16.0f)},
        {Vec2i(0, 1), Vec2f(64.0f, 16.0f)}, {Vec2i(1, 1), Vec2f(96.0f, 0.0f)},
        {Vec2i(-1, 0), Vec2f(0.0f, 16.0f)}, {Vec2i(10, 3), Vec2f(448.0f, -112.0f)},
    };
    for (const auto& c : cases) {
        const Vec2f world = isometricCellPosition(c.cell, tile);
        EXPECT_NEAR(world[0], c.world[0], tolerance) << c.cell[0] << "," << c.cell[1];
        EXPECT_NEAR(world[1], c.world[1], tolerance) << c.cell[0] << "," << c.cell[1];
    }
}

TEST(Isometric, ProjectionMatchesTheClosedFormForAnyTileSize) {
    // A tile of 0 must send every point to the origin.
    for (const float t : {64.0f, 32.0f, 48.5f, 0.0f}) {
        for (const Vec2f p :
             {Vec2f(0.0f, 0.0f), Vec2f(2.25f, 7.75f), Vec2f(-3.0f, 1.5f), Vec2f(100.0f, 250.0f)}) {
            const Vec2f world = isometricProjection(p, Vec2f(t, t));
            // The tolerance grows with t·350 because 350 is the largest p0+p1 used here, and float
            // error grows with the result's size.
            EXPECT_NEAR(world[0], t * (p[0] + p[1]) / 2.0f, 1e-5f * (1.0f + t * 350.0f));
            EXPECT_NEAR(world[1], t * (p[1] - p[0]) / 4.0f, 1e-5f * (1.0f + t * 350.0f));
        }
    }
}

TEST(Isometric, InverseProjectionUndoesTheProjection) {
    const Vec2f tile(64.0f, 64.0f);
    const Vec2f inverse(1.0f / 64.0f, 1.0f / 64.0f);
    // (64,-16) is where (1.5,0.5) projects, as in the cell (1,0) case above.
    const Vec2f back = inverseIsometricProjection(Vec2f(64.0f, -16.0f), inverse);
    EXPECT_NEAR(back[0], 1.5f, tolerance);
    EXPECT_NEAR(back[1], 0.5f, tolerance);
    for (const Vec2f p : {Vec2f(0.5f, 0.5f), Vec2f(3.2f, -1.7f), Vec2f(40.0f, 12.125f)}) {
        const Vec2f round = inverseIsometricProjection(isometricProjection(p, tile), inverse);
        EXPECT_NEAR(round[0], p[0], tolerance) << p[0] << "," << p[1];
        EXPECT_NEAR(round[1], p[1], tolerance) << p[0] << "," << p[1];
    }
}
