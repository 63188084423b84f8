#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

#include <chrono>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>

using namespace std::chrono_literals;
using test::GameProcess;
using test::Rgb;
using test::Screenshot;

namespace {

bool red(const Rgb& p) {
    return p.r > 60 && p.g < 40 && p.b < 40;
}
bool white(const Rgb& p) {
    return p.r > 180 && p.g > 180 && p.b > 180;
}
bool lit(const Rgb& p) {
    return p.r + p.g + p.b > 90;
}

// A slate plate under the button's tint, bright in its flash or dark at rest.
bool redTinted(const Rgb& p) {
    return p.r > 35 && p.g < 20 && p.b < 20;
}
bool magentaTinted(const Rgb& p) {
    return p.r > 35 && p.b > 35 && p.g < 20;
}
// The moor at night: dark, and blue rather than red.
bool night(const Rgb& p) {
    return p.b >= p.r && p.b > 15 && p.r + p.g + p.b < 200;
}

// What the regions of an 800 × 600 window show on each screen.
bool showsTitleScreen(const Screenshot& shot) {
    // The plates of "Campaigns" (tinted red) and "Quit" (magenta), beside their labels.
    return shot.share(412, 142, 12, 18, redTinted) > 0.9 && shot.share(380, 240, 60, 15, magentaTinted) > 0.9 &&
           // The white labels over them.
           shot.share(245, 152, 160, 30, white) > 0.03 && shot.share(270, 245, 72, 30, white) > 0.03 &&
           // The logo in the top-right corner; below it the moor at night.
           shot.share(460, 20, 320, 128, lit) > 0.15 && shot.share(500, 350, 280, 230, night) > 0.95;
}

bool showsCellarInTheList(const Screenshot& shot) {
    // The Cellar's icon at (100, 100), its name beside it, and no title buttons any more.
    return shot.share(100, 100, 200, 200, lit) > 0.3 && shot.share(330, 108, 180, 28, white) > 0.03 &&
           shot.share(412, 142, 12, 18, red) == 0.0 && shot.share(460, 20, 320, 128, lit) < 0.01;
}

// The pause screen: both buttons in the middle (280 × 64 each, 20 pixels apart), the world dimmed around.
bool showsPauseScreen(const Screenshot& shot) {
    return shot.share(280, 266, 240, 48, lit) > 0.6 && shot.share(280, 350, 240, 48, lit) > 0.6 &&
           shot.share(0, 0, 150, 600, [](const Rgb& p) { return p.r + p.g + p.b < 120; }) > 0.98;
}

// A folder with the settings and the built Cellar package in maps/, on a display of its own.
class MainMenuPlay : public testing::Test {
protected:
    MainMenuPlay() : dir({"Cellar"}), display(1024, 768) {}

    bool noError(const GameProcess& game) const {
        return game.standardError().find("An error has occurred") == std::string::npos;
    }

    const test::GameFolder dir;
    test::VirtualDisplay display;
};

} // namespace

TEST_F(MainMenuPlay, TheTitleScreenShowsAndEscapeEndsTheProgram) {
    ASSERT_FALSE(display.name().empty());
    GameProcess game(dir, {}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    ASSERT_TRUE(game.moveMouse(700, 550));
    EXPECT_TRUE(Screenshot::waitFor(game, showsTitleScreen)) << game.standardError();

    ASSERT_TRUE(game.pressKey("Escape"));
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_TRUE(noError(game)) << game.standardError();
}

TEST_F(MainMenuPlay, CampaignsListsTheCellarWhichPlaysAndPausesBackToTheMenu) {
    ASSERT_FALSE(display.name().empty());
    GameProcess game(dir, {}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    ASSERT_TRUE(game.moveMouse(700, 550));
    ASSERT_TRUE(Screenshot::waitFor(game, showsTitleScreen)) << game.standardError();

    ASSERT_TRUE(game.click(300, 160));
    ASSERT_TRUE(Screenshot::waitFor(game, showsCellarInTheList)) << game.standardError();

    // The click starts the Cellar. Escape pauses only a map that plays, so the pause screen shows that it
    // loaded; its back button brings the title screen again.
    ASSERT_TRUE(game.click(200, 200));
    ASSERT_TRUE(Screenshot::waitFor(game, [](const Screenshot& shot) { return !showsCellarInTheList(shot); }))
        << game.standardError();
    const auto end = std::chrono::steady_clock::now() + 30s;
    bool paused = false;
    while (!paused && std::chrono::steady_clock::now() < end && !game.hasExited()) {
        ASSERT_TRUE(game.pressKey("Escape"));
        paused = Screenshot::waitFor(game, showsPauseScreen, 2s);
    }
    ASSERT_TRUE(paused) << game.standardError();
    ASSERT_TRUE(game.click(400, 374));
    ASSERT_TRUE(Screenshot::waitFor(game, showsTitleScreen)) << game.standardError();
    EXPECT_TRUE(noError(game)) << game.standardError();

    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_TRUE(noError(game)) << game.standardError();
}
