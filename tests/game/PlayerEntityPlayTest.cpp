/*
 * Drives a player entity through whole frames on small hand-built floors, feeding it made-up key
 * and mouse events through the shared inputEvents list and checking where it ends up. Each frame
 * sets inputEvents, calls update with the frame time, recomputes bounds and clears the list again,
 * so events reach only the update they were set for. The fixture's constructor and destructor
 * empty that list and set focused, so no test inherits another's input. The tests cover keyboard
 * and mouse walking, floor warps, hits and dying, the inventory list and its scrolling, weapon
 * switching and drawing.
 */
#include "Entities/PlayerEntity.h"
#include "Graphics/Font.h"
#include "Isometric.h"
#include "Item.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "System/KeyCode.h"
#include "support/FloorFixture.h"
#include "support/GlContext.h"
#include "support/SkinFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2f;

namespace {

// Builds a key event; flag carries pressed (true) or released (false), the same field the mouse
// helper uses for the button state.
WindowEvent key(std::int16_t code, bool pressed) {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = code;
    event.flag = pressed;
    return event;
}

// Window coordinates are truncated toward zero into the event's integer position, so a cursor at
// (123.9, 45.2) is sent as (123, 45).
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
        // Mouse input needs focus; the mouse test later clears this to check that an unfocused
        // window leads nowhere.
        focused = true;
    }
    // Empties the shared event list even when a failed assertion ends a test mid-frame, so no
    // events leak into the next test.
    ~PlayerEntityPlayTest() override { inputEvents.clear(); }

    // Creates a player through the fixture at the given position with a half-cell size and sets
    // its tuning in code, so no config is needed; the large acceleration and turn values let it
    // reach its speed and heading quickly.
    PlayerEntity& hero(const Vec2f& position) {
        auto& made = static_cast<PlayerEntity&>(entity(IEntity::PLAYER, position, Vec2f(0.5f, 0.5f)));
        made.viewDistance = 4.0f;
        made.steering.maxMoveSpeed = 2.0f;
        made.steering.moveAcceleration = 40.0f;
        made.steering.maxTurnSpeed = 3600.0f;
        made.steering.turnAcceleration = 3600.0f;
        made.health = 50.0f;
        made.maxHealth = 50.0f;
        // The hit and death tests count frames against these times: 1000 ms of invincibility, 100
        // ms flicker phases and 300 ms of dying.
        made.invincibilityTime = 1000.0f;
        made.invincibilityFlickerTime = 100.0f;
        made.dyingTime = 300.0f;
        made.baseName = "Hero";
        // Bounds come before the steering fields because tileCoordinate must hold the start cell;
        // with the target point and tile on the start, steering has no pending move and the player
        // stands until input arrives.
        made.updateBounds();
        made.steering.previousTile = made.tileCoordinate;
        made.steering.targetPoint = position;
        made.steering.targetTile = made.tileCoordinate;
        return made;
    }

    // Stands in for one floor update of this player alone; the events are visible only during this
    // update, and the frame counts in the tests are sized for the default 20 ms step.
    static void frame(PlayerEntity& player, const std::vector<WindowEvent>& events = {}, float dt = 20.0f) {
        inputEvents = events;
        player.update(dt);
        player.updateBounds();
        inputEvents.clear();
    }

    // Damage goes through a HIT event, so the player's own event handling decides what the hit
    // does.
    static void hit(PlayerEntity& player, float amount) {
        EntityEvent event;
        event.type = EntityEvent::HIT;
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
    // Screen directions map onto both map axes: up walks +x and −y, right walks +x and +y.
    // Opposite keys cancel out, and up with right leaves only +x because their y parts are
    // opposite.
    const Case cases[] = {
        {{keyMoveUp}, 1, -1},    {{keyMoveRight}, 1, 1},           {{keyMoveDown}, -1, 1},
        {{keyMoveLeft}, -1, -1}, {{keyMoveUp, keyMoveDown}, 0, 0}, {{keyMoveUp, keyMoveRight}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signX) + ", " + std::to_string(c.signY));
        // A fresh floor and player for each case, so every case starts at the centre of a 9 × 9
        // floor with room to walk 20 frames in any direction.
        open(9, 9);
        PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
        std::vector<WindowEvent> presses;
        for (const std::int16_t code : c.keys) {
            presses.push_back(key(code, true));
        }
        frame(player, presses);
        // Twenty more 20 ms frames with no events: the keys still count as held because only a
        // release event ends them.
        for (int i = 0; i < 20; ++i) {
            frame(player);
        }
        const Vec2f moved = player.position - Vec2f(4.5f, 4.5f);
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const int sign = axis == 0 ? c.signX : c.signY;
            if (sign == 0) {
                EXPECT_NEAR(moved[axis], 0.0f, 1e-4f) << "axis " << axis;
            } else {
                // Each moving axis must have covered more than 0.3 cells in the expected
                // direction; a cancelled axis may drift at most 1e-4.
                EXPECT_GT(moved[axis] * static_cast<float>(sign), 0.3f) << "axis " << axis;
            }
        }
        // Released, it stops where it is.
        std::vector<WindowEvent> releases;
        for (const std::int16_t code : c.keys) {
            releases.push_back(key(code, false));
        }
        // The release frame itself may still move the player; the two frames after it must leave
        // it in place and idle.
        frame(player, releases);
        const Vec2f stopped = player.position;
        frame(player);
        frame(player);
        EXPECT_EQ(player.position, stopped);
        EXPECT_EQ(player.state, PlayerEntity::IDLE);
    }
}

TEST_F(PlayerEntityPlayTest, AKeyHeldThroughAWarpWalksOnOverTheNewFloor) {
    // Floor 1 is opened first as the warp's destination; the player is made on the floor opened
    // after it.
    MapFloor& destination = open(9, 9, 1);
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    // The key is pressed before the warp and never sent again, so any walking on floor 1 has to
    // come from the held state surviving the move.
    frame(player, {key(keyMoveRight, true)});
    EntityEvent warp;
    warp.type = EntityEvent::MOVE_TO_FLOOR;
    warp.floorID = 1;
    warp.position = Vec2f(2.5f, 2.5f);
    player.event(warp);
    EXPECT_EQ(player.floor, 1);
    EXPECT_EQ(player.currentFloor, &destination);
    EXPECT_EQ(player.position, Vec2f(2.5f, 2.5f));
    for (int i = 0; i < 10; ++i) {
        frame(player);
    }
    const Vec2f walked = player.position - Vec2f(2.5f, 2.5f);
    // A squared distance above 0.01 means more than 0.1 cells walked in the ten frames.
    EXPECT_GT(walked.x() * walked.x() + walked.y() * walked.y(), 0.01f) << "the held key keeps walking";
    EXPECT_EQ(player.currentFloor, &destination);
    // Let go, it stops.
    frame(player, {key(keyMoveRight, false)});
    const Vec2f stopped = player.position;
    frame(player);
    frame(player);
    EXPECT_EQ(player.position, stopped);
}

// The map hears every update's keys; the player only those of the updates it takes part in, which it
// does not while the game is paused or the floor it went to is being faded to.
TEST_F(PlayerEntityPlayTest, AKeyLetGoWhileThePlayerMissedUpdatesDoesNotWalkOn) {
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    // The map's update gets the events every time; the player's own frame runs only when
    // withPlayer is set, standing in for updates the player sits out.
    const auto update = [&](const std::vector<WindowEvent>& events, bool withPlayer) {
        inputEvents = events;
        map.update(20.0f);
        if (withPlayer) {
            frame(player, events);
        }
        inputEvents.clear();
    };
    update({key(keyMoveRight, true)}, true);
    update({}, true);
    ASSERT_NE(player.position, Vec2f(4.5f, 4.5f));
    // The map hears this release but the player does not; the later frames must still stop it, so
    // the player's held keys have to follow what the map heard.
    update({key(keyMoveRight, false)}, false);
    update({}, true);
    const Vec2f stopped = player.position;
    update({}, true);
    update({}, true);
    EXPECT_EQ(player.position, stopped);

    // And one pressed meanwhile walks.
    update({key(keyMoveDown, true)}, false);
    update({}, true);
    update({}, true);
    EXPECT_NE(player.position, stopped);
}

TEST_F(PlayerEntityPlayTest, HoldingTheMouseButtonWalksToTheCursorAroundAWall) {
    // # marks a wall. The start cell (1, 3) and the goal (3, 3) are split by the wall at (2, 3),
    // so the path leads up column 1, along row 1, down column 5 and left to the goal.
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
    // The goal is projected to window points with the same scale; the assert checks that
    // cursorMapPoint maps the x of this point back to the goal before the walk relies on it.
    const Vec2f cursor = isometricProjection(goal, worldScale);
    ASSERT_LT((PlayerEntity::cursorMapPoint(cursor) - goal).x(), 1e-3f);
    frame(player, {leftButton(cursor, true)});
    // Up to 1000 frames, 20 s of game time, are allowed for the detour; the loop stops as soon as
    // the goal tile is reached.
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
    // 50 − 20 = 30, and the timer starts at the full 1000 ms, so a second hit straight after is
    // absorbed.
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
    // Counting frames from 1, the sprite is hidden on frames 2–3, 6–7, 10–11, 14–15 and 18–19: two
    // 50 ms frames shown, then two hidden. The timer runs out with the 20th frame (1000 ms), and
    // the last two frames stay shown.
    const std::vector<bool> expected{false, true, true, false, false, true, true, false,
                                     false, true, true, false, false, true, true, false,
                                     false, true, true, false, false, false};
    EXPECT_EQ(hidden, expected);
    EXPECT_FLOAT_EQ(player.invincibilityTimer, 0.0f);
    // With the timer back at zero, damage counts again: 30 − 5 = 25.
    hit(player, 5.0f);
    EXPECT_FLOAT_EQ(player.health, 25.0f);
}

TEST_F(PlayerEntityPlayTest, AFatalHitLeadsThroughDyingToTheMapsDeathScreen) {
    open(4, 4);
    PlayerEntity& player = hero(Vec2f(1.5f, 1.5f));
    // The map is put in Playing so that its switch to Dying at the end can be seen.
    map.setState(Map::Playing);
    // 60 damage on 50 health leaves −10 and starts no invincibility; the 5 that follows is ignored
    // because the player is dead, not because it is invincible.
    hit(player, 60.0f);
    EXPECT_FLOAT_EQ(player.invincibilityTimer, 0.0f) << "no invincibility after a fatal hit";
    hit(player, 5.0f);
    EXPECT_FLOAT_EQ(player.health, -10.0f) << "no damage once dead";

    // The first frame only sets nextState to DYING and drops the view distance to zero; state
    // follows on the next frame.
    frame(player);
    EXPECT_EQ(player.nextState, PlayerEntity::DYING);
    EXPECT_FLOAT_EQ(player.viewDistance, 0.0f);
    // A dying player follows no keys.
    frame(player, {key(keyMoveRight, true)});
    EXPECT_EQ(player.state, PlayerEntity::DYING);
    EXPECT_EQ(player.name, "[DYING] Hero");
    // Fourteen more 20 ms frames keep it dying within the 300 ms; the two after them end it,
    // making it DEAD and moving the map to its Dying state.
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
    // The key pressed while dying never moved it.
    EXPECT_EQ(player.position, Vec2f(1.5f, 1.5f));
}

TEST_F(PlayerEntityPlayTest, TheInventoryKeyHoldsTheListOpenAndTheWalkStill) {
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    frame(player, {key(keyInventory, true)});
    EXPECT_TRUE(player.inventoryOpen);
    // A move key pressed while the list is open is recorded but not walked on.
    frame(player, {key(keyMoveRight, true)});
    frame(player);
    EXPECT_EQ(player.position, Vec2f(4.5f, 4.5f)) << "no walking while the list is open";
    frame(player, {key(keyInventory, false)});
    frame(player);
    EXPECT_FALSE(player.inventoryOpen) << "releasing the key closes the list";
    for (int i = 0; i < 10; ++i) {
        frame(player);
    }
    // Ten frames after the list closes, the still-held right key has moved the player more than
    // 0.1 cells in +x.
    EXPECT_GT(player.position.x(), 4.6f) << "the key held through the list walks once it closes";
}

// The equipped weapon's name sits left of its icon, bottom right; a long one placed from a width not yet
// measured ran off the window on the first frame.
TEST_F(PlayerEntityPlayTest, TheWeaponsNameIsInsideTheWindowFromTheFirstFrame) {
    // The shared GL context is fetched before any font is loaded.
    test::GlContext::get();
    dun::Graphics::Font font;
    font.loadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20, false);
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    const auto charm = IItem::getItemObject(IItem::WEAPON);
    charm->inventoryText.font = &font;
    charm->inventoryText.text = "Fire charm of the deep crypt";
    player.weapon = charm.get();
    const auto saved = resolution;
    // A small 400 × 300 resolution for this one frame gives the long name little room; the saved
    // value is restored right after.
    resolution = {400, 300};
    frame(player);
    resolution = saved;
    const auto& name = player.weaponText;
    EXPECT_GT(name.width, 100.0f);
    EXPECT_GE(name.position.x(), 0.0f);
    // The name must start inside the window and end at or before the icon's left edge.
    EXPECT_LE(name.position.x() + name.width, player.weaponIcon.position.x());
}

TEST_F(PlayerEntityPlayTest, QAndEStepThroughTheWeaponsAndTheDigitsPickOne) {
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    std::vector<std::unique_ptr<IItem>> prototypes;
    std::vector<IItem*> held;
    // The fourth, a foe's claws taken with its kill, is kept out of the list and out of reach of the keys.
    for (const auto type : {IItem::WEAPON, IItem::KEY, IItem::WEAPON, IItem::WEAPON, IItem::WEAPON}) {
        prototypes.push_back(IItem::getItemObject(type));
        prototypes.back()->id = static_cast<std::int32_t>(prototypes.size());
        // Ids run from 1 to 5 and only item 4 is hidden from the list, so held gets weapons 1, 3
        // and 5, in that order.
        prototypes.back()->showInInventory = prototypes.size() != 4;
        // addItem returns the player's own copy, which is what player.weapon is compared against,
        // not the prototype.
        IItem* copy = player.inventoryStore.addItem(prototypes.back().get());
        if (copy->isWeapon && copy->showInInventory) {
            held.push_back(copy);
        }
    }
    ASSERT_EQ(held.size(), 3u);
    // No weapon is equipped at first, so the first Next picks the first shown weapon. Next wraps
    // from the last to the first and Previous wraps back. Digit2 picks the second shown weapon,
    // Digit4 names none and leaves the choice as it was, and Q steps back from the first to the
    // last.
    const struct {
        std::int16_t key;
        IItem* equipped;
    } presses[] = {
        {keyWeaponNext, held[0]},
        {keyWeaponNext, held[1]},
        {keyWeaponNext, held[2]},
        {keyWeaponNext, held[0]},
        {keyWeaponPrevious, held[2]},
        {dun::System::KeyCode::Digit2, held[1]},
        {dun::System::KeyCode::Digit4, held[1]},
        {dun::System::KeyCode::Digit1, held[0]},
        {dun::System::KeyCode::Q, held[2]},
    };
    for (const auto& press : presses) {
        // Press and release go in separate frames, so each entry is one key stroke.
        frame(player, {key(press.key, true)});
        frame(player, {key(press.key, false)});
        EXPECT_EQ(player.weapon, press.equipped) << "key " << press.key;
    }
}
// The cursor resting near the top or the bottom of the window scrolls the open list, but only as far as
// it runs past the screen: a short list never leaves an empty stretch in its background, a long one
// shows its last row at the bottom and no row outside the background.
TEST_F(PlayerEntityPlayTest, TheListScrollsOnlyAsFarAsItRunsPastTheScreen) {
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    const auto savedResolution = resolution;
    const auto savedWindow = windowDimensions;
    resolution = {800, 600};
    windowDimensions = {800, 600};
    // Fixed icon and gap sizes, so the row layout does not depend on the configured settings.
    map.getSettings().inventoryIconDimensions = {48.0f, 48.0f};
    map.getSettings().inventoryIconGap = {8.0f, 8.0f};
    std::vector<std::unique_ptr<IItem>> prototypes;
    const auto carry = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            prototypes.push_back(IItem::getItemObject(IItem::KEY));
            prototypes.back()->id = static_cast<std::int32_t>(prototypes.size());
            player.inventoryStore.addItem(prototypes.back().get());
        }
    };
    // Moves the cursor to the given height with the button up, then waits 200 frames (4 s) for any
    // scrolling to finish.
    const auto rest = [&](float cursorY) {
        frame(player, {leftButton(Vec2f(400.0f, cursorY), false)});
        for (int i = 0; i < 200; ++i) {
            frame(player);
        }
    };
    // The top and bottom y of the list's background rectangle.
    const auto background = [&player] {
        return std::make_pair(player.inventoryBackground.first.y(),
                              player.inventoryBackground.first.y() + player.inventoryBackground.second.y());
    };

    carry(2);
    frame(player, {key(keyInventory, true)});
    frame(player);
    ASSERT_EQ(player.shownRows.size(), 2u);
    const float firstRow = player.shownRows[0]->frame.first.y();
    const auto shortList = background();
    // With two rows, resting at the top or at the bottom must neither move the rows nor change the
    // background.
    for (const float cursorY : {10.0f, 590.0f}) {
        rest(cursorY);
        ASSERT_EQ(player.shownRows.size(), 2u);
        EXPECT_EQ(player.shownRows[0]->frame.first.y(), firstRow) << "cursor at " << cursorY;
        EXPECT_EQ(background(), shortList);
    }

    // Eighteen more keys make 20 rows with ids 1 to 20; a cursor at mid-height scrolls nothing.
    carry(18);
    rest(300.0f);
    const auto longList = background();
    EXPECT_LE(longList.second, 600.0f);
    // Each shown row must lie within the background, allowing half a pixel for rounding.
    const auto inside = [&] {
        for (const IItem* row : player.shownRows) {
            EXPECT_GE(row->frame.first.y() + 0.5f, longList.first);
            EXPECT_LE(row->frame.first.y() + row->frame.second.y(), longList.second + 0.5f);
        }
    };
    EXPECT_EQ(player.shownRows.front()->id, 1);
    // Fewer than 20 rows shown means the list is cut to what fits on the screen.
    EXPECT_LT(player.shownRows.size(), 20u);
    inside();
    rest(590.0f);
    EXPECT_EQ(player.shownRows.back()->id, 20) << "scrolled to the last row";
    inside();
    rest(10.0f);
    EXPECT_EQ(player.shownRows.front()->id, 1) << "and back to the first";
    resolution = savedResolution;
    windowDimensions = savedWindow;
}

// Walls and doorways in front may hide the player: a faint copy of its sprite is drawn over everything of
// depth, so that it is always seen; the sprite itself still takes its place among the others.
TEST_F(PlayerEntityPlayTest, AFaintCopyOfThePlayerIsDrawnOverWhateverStandsInFront) {
    test::SkinFixture skins;
    // A one-frame strip named hero gives the idle animation a sprite to draw.
    skins.strip("hero", 1, 1, true);
    open(9, 9);
    PlayerEntity& player = hero(Vec2f(4.5f, 4.5f));
    player.idle.count = 1;
    player.idle.animators[0].setSkin(skins.set, "hero");
    DrawQueue queue;
    dun::Graphics::Sprite wall;
    // A wall in front of the player: drawn after it in depth order.
    queue.add(&wall, 1, Vec2f(5.5f, 5.5f));
    player.render(queue);
    std::vector<const dun::Graphics::Sprite*> drawn;
    queue.output(drawn);
    // Three sprites come out: the player's own, then the wall, then the faint copy.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1], &wall) << "the wall covers the player's own sprite";
    const dun::Graphics::Sprite& own = *drawn[0];
    const dun::Graphics::Sprite& copy = *drawn[2];
    EXPECT_EQ(copy.position, own.position);
    EXPECT_EQ(copy.size, own.size);
    // The copy's alpha is the sprite's alpha scaled by silhouetteAlpha.
    EXPECT_FLOAT_EQ(copy.colour[3], own.colour[3] * PlayerEntity::silhouetteAlpha)
        << "and the copy covers the wall";
}
