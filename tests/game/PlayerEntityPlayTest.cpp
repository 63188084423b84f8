#include "Entities/PlayerEntity.h"
#include "Isometric.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "support/FloorFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2f;

namespace {

WindowEvent key(std::int16_t code, bool pressed) {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = code;
    event.flag = pressed;
    return event;
}

WindowEvent leftButton(const Vec2f& windowPoint, bool pressed) {
    WindowEvent event;
    event.type = WindowEvent::Mouse;
    event.button = WindowEvent::Left;
    event.position =
        dun::Util::Vector<int, 2>(static_cast<int>(windowPoint.x()), static_cast<int>(windowPoint.y()));
    event.flag = pressed;
    return event;
}

// The player on a hand-made floor, updated the way the floor does: its update with the frame's events,
// then its bounds.
class PlayerEntityPlayTest : public testing::Test, public test::FloorFixture {
protected:
    PlayerEntityPlayTest() {
        inputEvents.clear();
        focused = true;
    }
    ~PlayerEntityPlayTest() override { inputEvents.clear(); }

    PlayerEntity& hero(const Vec2f& position) {
        auto& made = static_cast<PlayerEntity&>(entity(IEntity::PLAYER, position, Vec2f(0.5f, 0.5f)));
        made.viewDistance = 4.0f;
        made.maxMoveSpeed = 2.0f;
        made.moveAcceleration = 40.0f;
        made.maxTurnSpeed = 3600.0f;
        made.turnAcceleration = 3600.0f;
        made.health = 50.0f;
        made.maxHealth = 50.0f;
        made.invincibilityTime = 1000.0f;
        made.invincibilityFlickerTime = 100.0f;
        made.dyingTime = 300.0f;
        made.baseName = "Hero";
        made.updateBounds();
        made.previousTile = made.tileCoordinate;
        made.targetPoint = position;
        made.targetTile = made.tileCoordinate;
        return made;
    }

    static void frame(PlayerEntity& player, const std::vector<WindowEvent>& events = {}, float dt = 20.0f) {
        inputEvents = events;
        player.update(dt);
        player.updateBounds();
        inputEvents.clear();
    }

    static void hit(PlayerEntity& player, float amount) {
        EntityEvent event;
        event.type = 5;
        event.amount = amount;
        player.event(event);
    }
};

} // namespace

TEST_F(PlayerEntityPlayTest, HeldKeysWalkAlongTheScreenDirectionsUntilReleased) {
    struct Case {
        std::vector<std::int16_t> keys;
        // The sign of the map direction walked, 0 when the keys cancel out.
        int signX;
        int signY;
    };
    const Case cases[] = {
        {{keyMoveUp}, 1, -1},    {{keyMoveRight}, 1, 1},           {{keyMoveDown}, -1, 1},
        {{keyMoveLeft}, -1, -1}, {{keyMoveUp, keyMoveDown}, 0, 0}, {{keyMoveUp, keyMoveRight}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signX) + ", " + std::to_string(c.signY));
        open(9, 9);
        PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
        std::vector<WindowEvent> presses;
        for (const std::int16_t code : c.keys) {
            presses.push_back(key(code, true));
        }
        frame(player, presses);
        for (int i = 0; i < 20; ++i) {
            frame(player);
        }
        const Vec2f moved = player.position - Vec2f(4.5f, 4.5f);
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const int sign = axis == 0 ? c.signX : c.signY;
            if (sign == 0) {
                EXPECT_NEAR(moved[axis], 0.0f, 1e-4f) << "axis " << axis;
            } else {
                EXPECT_GT(moved[axis] * static_cast<float>(sign), 0.3f) << "axis " << axis;
            }
        }
        // Released, it stops where it is.
        std::vector<WindowEvent> releases;
        for (const std::int16_t code : c.keys) {
            releases.push_back(key(code, false));
        }
        frame(player, releases);
        const Vec2f stopped = player.position;
        frame(player);
        frame(player);
        EXPECT_EQ(player.position, stopped);
        EXPECT_EQ(player.state, PlayerEntity::IDLE);
    }
}

TEST_F(PlayerEntityPlayTest, AWarpForgetsTheHeldKeys) {
    MapFloor& destination = open(9, 9, 1);
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    frame(player, {key(keyMoveRight, true)});
    EntityEvent warp;
    warp.type = 3;
    warp.floorID = 1;
    warp.position = Vec2f(2.5f, 2.5f);
    player.event(warp);
    EXPECT_EQ(player.floor, 1);
    EXPECT_EQ(player.currentFloor, &destination);
    EXPECT_EQ(player.position, Vec2f(2.5f, 2.5f));
    for (int i = 0; i < 10; ++i) {
        frame(player);
    }
    EXPECT_EQ(player.position, Vec2f(2.5f, 2.5f)) << "the key must be pressed again after the warp";
}

TEST_F(PlayerEntityPlayTest, HoldingTheMouseButtonWalksToTheCursorAroundAWall) {
    build({
        "#######",
        "#.....#",
        "#.###.#",
        "#.#...#",
        "#######",
    });
    PlayerEntity& player = hero(Vec2f(1.5f, 3.5f));
    // No world canvas here: window pixels are canvas units.
    const Vec2f goal(3.5f, 3.5f);
    const Vec2f cursor = isometricProjection(goal, worldScale);
    ASSERT_LT((PlayerEntity::cursorMapPoint(cursor) - goal).x(), 1e-3f);
    frame(player, {leftButton(cursor, true)});
    for (int i = 0; i < 1000 && player.tileCoordinate != dun::Util::Vec2i(3, 3); ++i) {
        frame(player);
    }
    EXPECT_EQ(player.tileCoordinate, dun::Util::Vec2i(3, 3));
    // Released, it stays put.
    frame(player, {leftButton(cursor, false)});
    const Vec2f stopped = player.position;
    frame(player);
    EXPECT_EQ(player.position, stopped);

    // Without focus the held button leads nowhere.
    focused = false;
    const Vec2f back = isometricProjection(Vec2f(1.5f, 3.5f), worldScale);
    frame(player, {leftButton(back, true)});
    for (int i = 0; i < 20; ++i) {
        frame(player);
    }
    EXPECT_EQ(player.position, stopped);
}

TEST_F(PlayerEntityPlayTest, AHitGivesInvincibilityWithAFlickerThenCountsAgain) {
    open(4, 4);
    PlayerEntity& player = hero(Vec2f(1.5f, 1.5f));
    hit(player, 20.0f);
    EXPECT_FLOAT_EQ(player.health, 30.0f);
    EXPECT_FLOAT_EQ(player.invincibilityTimer, 1000.0f);
    hit(player, 20.0f);
    EXPECT_FLOAT_EQ(player.health, 30.0f) << "invincible";

    // Hidden in alternate 100 ms phases while the timer runs: frames of 50 ms.
    std::vector<bool> hidden;
    for (int i = 0; i < 22; ++i) {
        frame(player, {}, 50.0f);
        hidden.push_back(player.hidden);
    }
    const std::vector<bool> expected{false, true, true, false, false, true, true, false,
                                     false, true, true, false, false, true, true, false,
                                     false, true, true, false, false, false};
    EXPECT_EQ(hidden, expected);
    EXPECT_FLOAT_EQ(player.invincibilityTimer, 0.0f);
    hit(player, 5.0f);
    EXPECT_FLOAT_EQ(player.health, 25.0f);
}

TEST_F(PlayerEntityPlayTest, AFatalHitLeadsThroughDyingToTheMapsDeathScreen) {
    open(4, 4);
    PlayerEntity& player = hero(Vec2f(1.5f, 1.5f));
    map.setState(Map::Playing);
    hit(player, 60.0f);
    EXPECT_FLOAT_EQ(player.invincibilityTimer, 0.0f) << "no invincibility after a fatal hit";
    hit(player, 5.0f);
    EXPECT_FLOAT_EQ(player.health, -10.0f) << "no damage once dead";

    frame(player);
    EXPECT_EQ(player.nextState, PlayerEntity::DYING);
    EXPECT_FLOAT_EQ(player.viewDistance, 0.0f);
    // A dying player follows no keys.
    frame(player, {key(keyMoveRight, true)});
    EXPECT_EQ(player.state, PlayerEntity::DYING);
    EXPECT_EQ(player.name, "[DYING] Hero");
    for (int i = 0; i < 14; ++i) {
        frame(player);
    }
    EXPECT_EQ(player.state, PlayerEntity::DYING) << "300 ms not yet over";
    EXPECT_EQ(map.getState(), Map::Playing);
    frame(player);
    frame(player);
    EXPECT_EQ(player.state, PlayerEntity::DEAD);
    EXPECT_EQ(player.name, "[DEAD] Hero");
    EXPECT_EQ(map.getState(), Map::Dying);
    EXPECT_EQ(player.position, Vec2f(1.5f, 1.5f));
}

TEST_F(PlayerEntityPlayTest, TheInventoryKeyHoldsTheListOpenAndTheWalkStill) {
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    frame(player, {key(keyInventory, true)});
    EXPECT_TRUE(player.inventoryOpen);
    frame(player, {key(keyMoveRight, true)});
    frame(player);
    EXPECT_EQ(player.position, Vec2f(4.5f, 4.5f)) << "no walking while the list is open";
    frame(player, {key(keyInventory, false)});
    frame(player);
    EXPECT_FALSE(player.inventoryOpen) << "releasing the key closes the list";
    for (int i = 0; i < 10; ++i) {
        frame(player);
    }
    EXPECT_GT(player.position.x(), 4.6f) << "the key held through the list walks once it closes";
}
