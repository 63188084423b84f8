#include "EntitySteering.h"

#include "Entities/PlayerEntity.h"
#include "MapFloor.h"
#include "support/FloorFixture.h"

#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

class EntitySteeringTest : public testing::Test, public test::FloorFixture {
protected:
    PlayerEntity& walker(const Vec2f& position, float size, float direction) {
        auto& made = static_cast<PlayerEntity&>(entity(IEntity::PLAYER, position, Vec2f(size, size)));
        made.direction = direction;
        made.steering.heading = direction;
        made.viewDistance = 5.0f;
        made.updateBounds();
        made.steering.previousTile = made.tileCoordinate;
        EntitySteering::stop(made);
        return made;
    }

    // One update's steering, then the bounds the floor recomputes after it.
    static void step(PlayerEntity& mover, float dt) {
        EntitySteering::steer(mover, dt);
        mover.updateBounds();
        mover.state = mover.nextState;
    }
};

} // namespace

TEST_F(EntitySteeringTest, TurningTakesTheShorterWayAtItsOwnRate) {
    open(4, 4);
    struct Case {
        float from;
        float heading;
        std::vector<float> directions;
    };
    // 36 degrees per second per step of acceleration at dt = 100: 10 degrees the first step, 20 the next.
    const Case cases[] = {
        {350.0f, 10.0f, {0.0f, 10.0f, 10.0f}},
        {10.0f, 350.0f, {0.0f, 350.0f, 350.0f}},
        {90.0f, 180.0f, {100.0f, 120.0f, 150.0f, 180.0f, 180.0f}},
        {90.0f, 0.0f, {80.0f, 60.0f, 30.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " toward " + std::to_string(c.heading));
        PlayerEntity& mover = walker(Vec2f(1.5f, 1.5f), 0.5f, c.from);
        mover.steering.heading = c.heading;
        mover.steering.maxTurnSpeed = 360.0f;
        mover.steering.turnAcceleration = 36.0f;
        for (const float expected : c.directions) {
            step(mover, 100.0f);
            EXPECT_FLOAT_EQ(mover.direction, expected);
        }
        EXPECT_EQ(mover.steering.turnSpeed, 0.0f);
        EXPECT_EQ(mover.position, Vec2f(1.5f, 1.5f));
    }
}

TEST_F(EntitySteeringTest, AWalkerTurnsOnTheSpotUntilItFacesWithin67Degrees) {
    open(8, 4);
    // Facing +y, sent toward +x; it turns 10 degrees a step.
    PlayerEntity& mover = walker(Vec2f(1.5f, 1.5f), 0.5f, 180.0f);
    mover.steering.maxMoveSpeed = 2.0f;
    mover.steering.moveAcceleration = 20.0f;
    mover.steering.maxTurnSpeed = 100.0f;
    mover.steering.turnAcceleration = 1000.0f;
    EntitySteering::setTarget(mover, Vec2f(5.5f, 1.5f));
    EXPECT_EQ(mover.steering.targetTile, Vec2i(5, 1));
    for (const float expected : {170.0f, 160.0f}) {
        step(mover, 36.0f);
        EXPECT_FLOAT_EQ(mover.direction, expected);
        EXPECT_EQ(mover.position, Vec2f(1.5f, 1.5f));
        EXPECT_EQ(mover.steering.speed, 0.0f);
        EXPECT_EQ(mover.nextState, PlayerEntity::IDLE);
    }
    step(mover, 36.0f);
    EXPECT_FLOAT_EQ(mover.direction, 150.0f);
    EXPECT_FLOAT_EQ(mover.position[0], 1.5f + 0.072f);
    EXPECT_FLOAT_EQ(mover.position[1], 1.5f);
    EXPECT_FLOAT_EQ(mover.steering.heading, 90.0f);
    EXPECT_EQ(mover.nextState, PlayerEntity::MOVING);
}

TEST_F(EntitySteeringTest, AWalkerArrivesExactlyOnItsTargetAndStops) {
    open(8, 4);
    PlayerEntity& mover = walker(Vec2f(1.5f, 1.5f), 0.5f, 90.0f);
    mover.steering.maxMoveSpeed = 3.0f;
    mover.steering.moveAcceleration = 10.0f;
    mover.steering.maxTurnSpeed = 1000.0f;
    mover.steering.turnAcceleration = 1000.0f;
    const Vec2f target(5.3f, 2.7f);
    EntitySteering::setTarget(mover, target);
    int steps = 0;
    while (mover.position != target && steps < 200) {
        step(mover, 16.0f);
        ++steps;
    }
    EXPECT_EQ(mover.position, target);
    // 3 tiles per second at 16 ms a step cover the 4 tiles in a little under 90 steps.
    EXPECT_GT(steps, 80);
    EXPECT_LT(steps, 100);
    for (int settle = 0; settle < 3; ++settle) {
        step(mover, 16.0f);
    }
    EXPECT_EQ(mover.position, target);
    EXPECT_TRUE(mover.steering.path.empty());
    EXPECT_EQ(mover.steering.speed, 0.0f);
    EXPECT_EQ(mover.nextState, PlayerEntity::IDLE);
}

TEST_F(EntitySteeringTest, ACollisionSlidesBackAndPlansAroundTheWall) {
    build({"wwwwww", "..w...", "......"});
    PlayerEntity& mover = walker(Vec2f(1.5f, 1.5f), 0.8f, 90.0f);
    mover.steering.maxMoveSpeed = 12.5f;
    mover.steering.moveAcceleration = 12.5f;
    mover.steering.maxTurnSpeed = 1000.0f;
    mover.steering.turnAcceleration = 1000.0f;
    EntitySteering::setTarget(mover, Vec2f(4.5f, 1.5f));
    // A straight path kept from earlier: its last waypoint lies on the target tile.
    mover.steering.path = {Vec2f(4.0f, 1.0f)};

    // 0.2 tiles in one step: the box reaches into the wall while the centre stays in its tile.
    step(mover, 16.0f);
    EXPECT_EQ(mover.position, Vec2f(1.5f, 1.5f));
    EXPECT_EQ(mover.steering.path, std::deque<Vec2f>({{1.0f, 2.0f}, {3.0f, 2.0f}, {4.0f, 1.0f}}));

    // Then it walks the new path round the wall without touching it again.
    mover.steering.maxMoveSpeed = 2.0f;
    int steps = 0;
    int still = 0;
    Vec2f corner;
    Vec2f size;
    while (mover.position != mover.steering.targetPoint && steps < 400) {
        step(mover, 16.0f);
        ++steps;
        ASSERT_FALSE(floor->collideTiles(&mover, mover.topLeft, mover.dimensions, corner, size))
            << "at (" << mover.position[0] << ", " << mover.position[1] << ")";
        // Only reaching a waypoint or turning on the spot may hold it for a step or two.
        still = mover.position == mover.steering.previousPosition ? still + 1 : 0;
        ASSERT_LT(still, 4) << "stuck at (" << mover.position[0] << ", " << mover.position[1] << ")";
    }
    EXPECT_EQ(mover.position, Vec2f(4.5f, 1.5f));
}

// A step whose whole length is blocked still takes its part along the free axis: the walker slides along
// a wall, and round a doorway's frame into the doorway, rather than stopping dead.
TEST_F(EntitySteeringTest, ABlockedStepSlidesAlongTheFreeAxis) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        Vec2f from, toward;
        // Where it must get to: past this x (and within the row band) or past this y.
        float pastX, pastY;
    } cases[] = {
        // Aimed 45 degrees into the wall above, it slides along it to the right.
        {"along a wall", {"######", "......", "......"}, {0.6f, 1.4f}, {5.0f, -2.0f}, 3.0f, -1.0f},
        // Aimed at the doorway's left frame, it slides off the frame and through the gap.
        {"into a doorway", {"......", "##.###", "......"}, {1.9f, 0.5f}, {2.2f, 2.8f}, -1.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.rows);
        PlayerEntity& mover = walker(c.from, 0.5f, EntitySteering::compassAngle(c.toward - c.from));
        mover.steering.maxMoveSpeed = 2.0f;
        mover.steering.moveAcceleration = 20.0f;
        mover.steering.maxTurnSpeed = 1000.0f;
        mover.steering.turnAcceleration = 1000.0f;
        for (int i = 0; i < 120; ++i) {
            // Walked as the keys walk it: a step ahead of where it stands, straight toward the aim.
            const Vec2f ahead = c.toward - mover.position;
            const float length = std::sqrt(ahead[0] * ahead[0] + ahead[1] * ahead[1]);
            if (length < 0.05f) {
                break;
            }
            EntitySteering::setTarget(mover, mover.position + ahead * (0.032f / length));
            step(mover, 16.0f);
            Vec2f corner;
            Vec2f size;
            ASSERT_FALSE(floor->collideTiles(&mover, mover.topLeft, mover.dimensions, corner, size));
        }
        if (c.pastX > 0.0f) {
            EXPECT_GT(mover.position[0], c.pastX);
        }
        if (c.pastY > 0.0f) {
            EXPECT_GT(mover.position[1], c.pastY);
        }
    }
}

TEST_F(EntitySteeringTest, NoWayToAWallTargetMeansNoMove) {
    build({".....", "..w.."});
    PlayerEntity& mover = walker(Vec2f(0.5f, 1.5f), 0.5f, 90.0f);
    mover.steering.maxMoveSpeed = 2.0f;
    mover.steering.moveAcceleration = 20.0f;
    EntitySteering::setTarget(mover, Vec2f(2.5f, 1.5f));
    for (int i = 0; i < 5; ++i) {
        step(mover, 16.0f);
    }
    EXPECT_EQ(mover.position, Vec2f(0.5f, 1.5f));
    EXPECT_TRUE(mover.steering.path.empty());
    EXPECT_EQ(mover.nextState, PlayerEntity::IDLE);
}
