#include "Entities/PlayerEntity.h"
#include "Map.h"
#include "Pipeline.h"
#include "game/FightArena.h"
#include "support/Campaign.h"
#include "support/PadEvents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2f;

namespace {

using test::padAxis;
using test::padButton;
using test::padConnection;

// A player on a hand-made floor with no window: the floor's update hands it each frame's events.
class PlayerEntityPadTest : public testing::Test {
protected:
    void frame(const std::vector<WindowEvent>& events = {}) {
        inputEvents = events;
        arena.run(1);
        inputEvents.clear();
    }

    // The attack that is on the floor now and was not in `before`.
    AttackEntity* newAttack(const std::vector<AttackEntity*>& before) const {
        for (AttackEntity* attack : arena.attacks()) {
            if (std::find(before.begin(), before.end(), attack) == before.end()) {
                return attack;
            }
        }
        return nullptr;
    }

    test::FightArena arena;
};

} // namespace

// The right stick points on the screen, where the 2:1 view lies the map's axes turned and squashed: a
// push straight up strikes along the map's (+1, -1), one up and to the right somewhat short of the map's
// +x. Without an aim the strike goes where the player faces; the left trigger lends the aim to the left
// stick, and the player stands while it aims.
TEST_F(PlayerEntityPadTest, AStrikesWhereTheStickAimsOnTheScreenOrWhereThePlayerFaces) {
    arena.open(9, 9);
    WeaponItem& sling = arena.weapon(AttackEntity::PROJECTILE, 1);
    PlayerEntity& player = arena.player({4.5f, 4.5f}, &sling);
    frame({padConnection(true)});
    const auto strike = [&](const std::vector<WindowEvent>& aim) {
        const auto before = arena.attacks();
        std::vector<WindowEvent> events = aim;
        events.push_back(padButton(WindowEvent::PadA, true));
        frame(events);
        frame({padButton(WindowEvent::PadA, false)});
        const AttackEntity* attack = newAttack(before);
        return attack != nullptr ? attack->direction : -1.0f;
    };
    const struct {
        std::int32_t x, y;
        float angle;
    } cases[] = {
        {32767, 0, 135.0f},      // right: the map's (+1, +1)
        {0, -32768, 45.0f},      // up: the map's (+1, -1)
        {-32768, 0, 315.0f},     // left
        {0, 32767, 225.0f},      // down
        {32767, -32768, 71.57f}, // up and right: the map's (3, -1), not its +x
    };
    for (const auto& c : cases) {
        const float angle =
            strike({padAxis(WindowEvent::PadRightX, c.x), padAxis(WindowEvent::PadRightY, c.y)});
        EXPECT_NEAR(angle, c.angle, 0.01f) << c.x << ", " << c.y;
        EXPECT_NEAR(player.direction, c.angle, 0.01f) << "the player turns to the strike";
    }

    // Let go, the stick no longer aims: the strike goes where the player faces.
    EXPECT_NEAR(strike({padAxis(WindowEvent::PadRightX, 0), padAxis(WindowEvent::PadRightY, 0)}), 71.57f,
                0.01f);

    // The left trigger held, the left stick aims instead of walking.
    EXPECT_NEAR(strike({padAxis(WindowEvent::PadLeftTrigger, 32767), padAxis(WindowEvent::PadLeftX, -32768)}),
                315.0f, 0.01f);
    frame();
    EXPECT_EQ(player.position, Vec2f(4.5f, 4.5f));
    // Released, the same stick walks: left on the screen, the map's (-1, -1).
    frame({padAxis(WindowEvent::PadLeftTrigger, 0)});
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_LT(player.position.x(), 4.4f);
    EXPECT_LT(player.position.y(), 4.4f);
}

TEST_F(PlayerEntityPadTest, TheShouldersStepThroughTheWeaponsRoundTheEnds) {
    arena.open(9, 9);
    WeaponItem& sword = arena.weapon(AttackEntity::MELEE, 1);
    WeaponItem& sling = arena.weapon(AttackEntity::PROJECTILE, 1);
    WeaponItem& charm = arena.weapon(AttackEntity::AREA, 1);
    PlayerEntity& player = arena.player({4.5f, 4.5f}, &sword);
    player.inventoryStore.addItem(&sling);
    player.inventoryStore.addItem(&charm);
    const auto items = player.inventoryStore.getItems();
    ASSERT_EQ(items.size(), 3u);
    frame({padConnection(true)});
    const struct {
        std::uint8_t shoulder;
        std::size_t equipped;
    } presses[] = {
        {WindowEvent::PadRightShoulder, 1}, {WindowEvent::PadRightShoulder, 2},
        {WindowEvent::PadRightShoulder, 0}, {WindowEvent::PadLeftShoulder, 2},
        {WindowEvent::PadLeftShoulder, 1},
    };
    for (const auto& press : presses) {
        frame({padButton(press.shoulder, true)});
        EXPECT_EQ(player.weapon, items[press.equipped]) << int(press.shoulder) << " to " << press.equipped;
        // Held, it steps no further.
        frame();
        frame({padButton(press.shoulder, false)});
        EXPECT_EQ(player.weapon, items[press.equipped]);
    }
}

// The Cellar played with a pad as the game plays it: the events reach the map, which follows the pad
// for the wanderer. From its start the left stick takes it down the room's west side, the d-pad through
// the door in the east wall; Y holds the list open and the walk still; Start pauses and resumes; and the
// pad pulled out mid-walk stops it, though no event let go of the d-pad.
TEST(PlayerEntityPadPlay, TheCellarsWandererWalksAroundACornerAndStopsWhenThePadGoes) {
    test::Campaign campaign("Cellar");
    ASSERT_TRUE(campaign.load()) << campaign.failure();
    auto& player = static_cast<PlayerEntity&>(campaign.player());
    ASSERT_EQ(player.position, Vec2f(2.5f, 2.5f));
    const auto walkUntil = [&](auto reached) {
        for (int i = 0; i < 300 && !reached(); ++i) {
            campaign.frame();
        }
        return reached();
    };

    // Down and to the right on the screen is the map's +y.
    campaign.frame(
        {padConnection(true), padAxis(WindowEvent::PadLeftX, 32767), padAxis(WindowEvent::PadLeftY, 32767)});
    ASSERT_TRUE(walkUntil([&] { return player.position.y() >= 4.45f; })) << player.position.y();
    EXPECT_NEAR(player.position.x(), 2.5f, 0.01f);
    // Up and to the right is the map's +x: round the corner, through the door.
    campaign.frame({padAxis(WindowEvent::PadLeftX, 0), padAxis(WindowEvent::PadLeftY, 0),
                    padButton(WindowEvent::PadUp, true), padButton(WindowEvent::PadRight, true)});
    ASSERT_TRUE(walkUntil([&] { return player.position.x() >= 5.5f; })) << player.position.x();
    EXPECT_GT(player.position.y(), 4.4f);
    EXPECT_LT(player.position.y(), 4.6f);
    EXPECT_EQ(player.floor, 0);

    campaign.frame({padButton(WindowEvent::PadY, true)});
    EXPECT_TRUE(player.inventoryOpen);
    Vec2f still = player.position;
    campaign.frame();
    campaign.frame();
    EXPECT_EQ(player.position, still) << "no walking while the list is open";
    campaign.frame({padButton(WindowEvent::PadY, false)});
    EXPECT_FALSE(player.inventoryOpen);
    campaign.frame();
    EXPECT_GT(player.position.x(), still.x()) << "the d-pad held through the list walks on";

    campaign.frame({padButton(WindowEvent::PadStart, true)});
    EXPECT_EQ(campaign.map().getState(), Map::Paused);
    still = player.position;
    campaign.frame({padButton(WindowEvent::PadStart, false)});
    EXPECT_EQ(player.position, still);
    campaign.frame({padButton(WindowEvent::PadStart, true)});
    EXPECT_EQ(campaign.map().getState(), Map::Playing);
    campaign.frame({padButton(WindowEvent::PadStart, false)});
    EXPECT_GT(player.position.x(), still.x());

    campaign.frame({padConnection(false)});
    EXPECT_FALSE(campaign.map().getPad().isConnected());
    still = player.position;
    campaign.frame();
    campaign.frame();
    EXPECT_EQ(player.position, still);
    EXPECT_LT(player.position.x(), 6.75f) << "stopped by the pad going, not by the wall";
}
