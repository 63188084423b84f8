#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>

using namespace std::chrono_literals;
using test::GameProcess;
using test::Rgb;
using test::Screenshot;

namespace {

// A part of the world region beside the pause buttons: the Cellar's walls to the right of the player.
constexpr int sideX = 560, sideY = 180, sideW = 120, sideH = 80;

bool lit(const Rgb& p) {
    return p.r + p.g + p.b > 90;
}

// Playing, and the world drawn in many colours: a floor of stones, moss and walls, not a faded screen.
bool showsWorld(const Screenshot& shot) {
    return shot.showsWorld() && shot.colourCount(Screenshot::worldX, Screenshot::worldY, Screenshot::worldW,
                                                 Screenshot::worldH) > 40;
}

// Paused: both buttons lit in the middle, the world around them dimmed to a fifth.
bool showsPauseScreen(const Screenshot& shot, double worldBrightness) {
    return shot.share(280, 266, 240, 48, lit) > 0.6 && shot.share(280, 350, 240, 48, lit) > 0.6 &&
           shot.brightness(sideX, sideY, sideW, sideH) < worldBrightness * 0.5;
}

} // namespace

TEST(EndToEndCellar, TheCellarPlaysPausesResumesAndWalksByKey) {
    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    const test::GameFolder dir({"Cellar"});

    GameProcess game(dir, {"map=maps/Cellar.dmap"}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    Screenshot shot = Screenshot::ofWindow(game);
    ASSERT_TRUE(Screenshot::waitFor(game, showsWorld, shot)) << game.standardError();
    // The reference is taken once the view has settled (the first frames may still fade in or move the
    // camera onto the wanderer): two shots in a row alike in the side region.
    double worldBrightness = shot.brightness(sideX, sideY, sideW, sideH);
    ASSERT_TRUE(Screenshot::waitFor(
        game,
        [&](const Screenshot& s) {
            const double previous = worldBrightness;
            worldBrightness = s.brightness(sideX, sideY, sideW, sideH);
            return showsWorld(s) && std::abs(worldBrightness - previous) <= previous * 0.02;
        },
        shot, 10s));
    ASSERT_GT(worldBrightness, 5.0);

    ASSERT_TRUE(game.pressKey("Escape"));
    EXPECT_TRUE(Screenshot::waitFor(
        game, [&](const Screenshot& s) { return showsPauseScreen(s, worldBrightness); }, shot, 10s))
        << game.standardError();

    ASSERT_TRUE(game.pressKey("Escape"));
    EXPECT_TRUE(Screenshot::waitFor(
        game,
        [&](const Screenshot& s) {
            return showsWorld(s) && s.brightness(sideX, sideY, sideW, sideH) > worldBrightness * 0.8;
        },
        shot, 10s))
        << "side region before the pause: " << worldBrightness
        << ", after it: " << shot.brightness(sideX, sideY, sideW, sideH) << "\n"
        << game.standardError();

    // Holding the right key walks the wanderer; the camera follows, so the floor slides under the view.
    // The wanderer's own idle animation changes only a few pixels.
    const Screenshot standing = shot;
    ASSERT_TRUE(game.holdKey("d", true));
    EXPECT_TRUE(Screenshot::waitFor(
        game,
        [&](const Screenshot& s) {
            return standing.changedShare(s, Screenshot::worldX, Screenshot::worldY, Screenshot::worldW,
                                         Screenshot::worldH) > 0.2;
        },
        shot, 20s))
        << game.standardError();
    ASSERT_TRUE(game.holdKey("d", false));

    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}
