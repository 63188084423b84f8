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

// Around the middle, where the camera keeps the wanderer; the landing's flag stands beside it.
constexpr int centreX = 360, centreY = 230, centreW = 80, centreH = 80;

// The flag's pennant while someone stands on the checkpoint (the resting one is heather).
bool amber(const Rgb& p) {
    return p.r > 180 && p.g > 110 && p.g < 200 && p.b < 110;
}

} // namespace

// The Cellar's way down: the key lies on the corridor to the iron door, the door opens only to its holder,
// the stairs beyond it lead to the vault's landing, and the landing's checkpoint saves once stood on. The
// corridor runs straight along the map's x axis, so holding the keys for that direction walks it all,
// with walls keeping the wanderer on it; the checkpoint's banner is the one thing that can only show
// after the floor changed.
TEST(EndToEndFurniture, TheKeyOpensTheDoorTheStairsLeadDownAndTheLandingSaves) {
    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    const test::GameFolder dir;
    // The vault's ghoul may find the wanderer waiting on the landing when the machine is slow; this walk is
    // about the key, the door, the stairs and the save, not the fight, so the wanderer of this copy cannot
    // die.
    const std::string map = dir.editMap("Cellar", {{"health = 100", "health = 100000"}});
    ASSERT_FALSE(HasFailure()) << "the wanderer's health";

    GameProcess game(dir, {"map=" + map}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    Screenshot shot = Screenshot::ofWindow(game);
    // The load's own save shows the banner as play begins; the walk starts once it has gone, so that the
    // banner seen next can only be the landing's. On a busy machine the first shot of the world may come
    // after the start's banner has already gone: the world is shown only once the load (and its save) is
    // done, so whichever it is, the banner showing from then on can only be the start's or none.
    ASSERT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return s.showsWorld(); }, shot, 30s))
        << game.standardError();
    // The start's banner may also show a moment after the world does (its font is made on a loader thread
    // while play begins): the walk starts once the world has shown with no banner for two seconds on end,
    // longer than the banner's second and a half.
    auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(Screenshot::waitFor(
        game,
        [&quietSince](const Screenshot& s) {
            const auto now = std::chrono::steady_clock::now();
            if (!s.showsWorld() || s.showsBanner()) {
                quietSince = now;
                return false;
            }
            return now - quietSince >= 2s;
        },
        shot, 20s));
    EXPECT_EQ(shot.share(centreX, centreY, centreW, centreH, amber), 0.0) << "no raised flag in the cellar";

    // The screen's up-right is the map's +x.
    ASSERT_TRUE(game.holdKey("w", true));
    ASSERT_TRUE(game.holdKey("d", true));
    // Generous: under a sanitizer on a busy machine the game falls behind and the walk takes longer.
    const bool saved = Screenshot::waitFor(game, &Screenshot::showsBanner, shot, 60s);
    ASSERT_TRUE(game.holdKey("d", false));
    ASSERT_TRUE(game.holdKey("w", false));
    ASSERT_TRUE(saved) << "without the key the door stays shut and the stairs out of reach; "
                       << game.standardError();
    // The save may come while the floor still fades in; the flag shows its colour once the fade is over.
    // The keys, held until the banner, press the wanderer against the landing's wall, still on the flag.
    EXPECT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return s.share(centreX, centreY, centreW, centreH, amber) > 0.005; },
        shot, 30s))
        << "the wanderer stands on the landing's checkpoint, its flag raised";

    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}
