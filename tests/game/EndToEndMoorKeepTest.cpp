#include "support/GameProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using test::GameProcess;
using test::Rgb;
using test::Screenshot;

namespace {

// The campaign list draws the first campaign's icon at (100, 100), 200 × 200; Moor Keep's moon is a pale
// crescent in the icon's upper right, under which the keep's towers stand.
constexpr int moonX = 230, moonY = 125, moonW = 40, moonH = 40;
// The band above the text box at the top of the window where only the checkpoint banner's letters reach.
constexpr int bannerX = 200, bannerY = 5, bannerW = 400, bannerH = 23;
// Around the middle, where the camera keeps the wanderer: the keep's landing flag stands there with it.
constexpr int centreX = 370, centreY = 220, centreW = 60, centreH = 80;
// The world around the wanderer.
constexpr int worldX = 200, worldY = 150, worldW = 400, worldH = 300;
// The second row of the inventory list (held open with Tab): the first thing picked up, under the sword.
constexpr int secondRowX = 18, secondRowY = 116, secondRowW = 48, secondRowH = 48;

bool bone(const Rgb& p) {
    return p.r > 200 && p.g > 190 && p.b > 150 && p.r > p.b + 15;
}

bool white(const Rgb& p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

// The gate key's icon and the raised pennant of a checkpoint.
bool amber(const Rgb& p) {
    return p.r > 180 && p.g > 110 && p.g < 200 && p.b < 110;
}

bool dark(const Rgb& p) {
    return p.r < 24 && p.g < 24 && p.b < 24;
}

// The death tint: red over everything.
bool reddened(const Rgb& p) {
    return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b;
}

// The title screen's "Campaigns" plate, tinted red, once its buttons have come up.
bool showsTitleScreen(const Screenshot& shot) {
    return shot.share(412, 142, 12, 18, [](const Rgb& p) { return p.r > 60 && p.g < 40 && p.b < 40; }) > 0.9;
}

bool showsMoorKeepInTheList(const Screenshot& shot) {
    return shot.share(moonX, moonY, moonW, moonH, bone) > 0.05;
}

// Playing: no loading bar, the world drawn in the middle with every texture in place (a sprite whose
// texture is still loading is a plain white box).
bool showsWorld(const Screenshot& shot) {
    const bool bar = shot.share(40, 548, 720, 3, [](const Rgb& p) { return p.r > 100 && p.g > 100; }) > 0.9;
    const bool loading = shot.share(worldX, worldY, worldW, worldH, [](const Rgb& p) {
        return p.r == 255 && p.g == 255 && p.b == 255;
    }) > 0.005;
    return !bar && !loading && shot.share(worldX, worldY, worldW, worldH, [](const Rgb& p) {
        return p.r + p.g + p.b > 150;
    }) > 0.1;
}

bool showsBanner(const Screenshot& shot) {
    return shot.share(bannerX, bannerY, bannerW, bannerH, white) > 0.08;
}

bool showsRaisedFlag(const Screenshot& shot) {
    return shot.share(centreX, centreY, centreW, centreH, amber) > 0.005;
}

bool showsFade(const Screenshot& shot) {
    return shot.share(worldX, worldY, worldW, worldH, dark) > 0.97;
}

bool showsDeath(const Screenshot& shot) {
    return shot.share(worldX, worldY, worldW, worldH, reddened) > 0.8;
}

// The inventory list is up (its dark panel over the left of the screen) and its second row holds the key.
bool showsKeyInInventory(const Screenshot& shot) {
    return shot.share(secondRowX, secondRowY, secondRowW, secondRowH, amber) > 0.03;
}

// Shots as fast as they come, for what shows only a moment (the fade before a floor change).
bool watchFor(const GameProcess& game, const std::function<bool(const Screenshot&)>& shows, Screenshot& last,
              std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        last = Screenshot::ofWindow(game);
        if (last.width() >= 800 && last.height() >= 600 && shows(last)) {
            return true;
        }
    }
    return false;
}

} // namespace

// A first-time player's way into Moor Keep, driven from the main menu: the campaign list shows the keep,
// whose courtyard opens on a cobbled path running along the map's x axis. Holding the keys for that
// direction walks over the gate key (the inventory, looked at now and then, shows it), through the gate
// that opens only to its holder and onto the stairs into the keep; the floor fades, and the landing's
// checkpoint saves. Walking on meets the ghoul of the entrance hall, which kills a wanderer who does not
// fight back; Escape then raises the wanderer on the landing, its flag raised, not at the courtyard.
TEST(EndToEndMoorKeep, FromTheMenuOverTheKeyThroughTheGateDownTheStairsToDeathAndTheCheckpoint) {
    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    test::TempDir dir;
    dir.write("config.txt", "windowDimensions = { 800, 600 }\nresolution = { 800, 600 }\n");
    std::filesystem::copy_file(std::filesystem::path(DUN_RUNTIME_DIR) / "dunmoor.dp",
                               dir.path() / "dunmoor.dp");
    std::filesystem::create_directories(dir.path() / "maps");
    std::filesystem::copy_file(std::filesystem::path(DUN_RUNTIME_DIR) / "maps" / "MoorKeep.dmap",
                               dir.path() / "maps" / "MoorKeep.dmap");

    GameProcess game(dir, {}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    ASSERT_TRUE(game.moveMouse(700, 550));
    Screenshot shot;
    ASSERT_TRUE(Screenshot::waitFor(game, showsTitleScreen, shot, 60s)) << game.standardError();
    // A click that comes while the title screen still settles may be lost: click "Campaigns" until the
    // list shows.
    bool listed = false;
    for (const auto end = std::chrono::steady_clock::now() + 60s;
         !listed && std::chrono::steady_clock::now() < end && game.isRunning();) {
        ASSERT_TRUE(game.click(300, 160));
        listed = Screenshot::waitFor(game, showsMoorKeepInTheList, shot, 3s);
    }
    ASSERT_TRUE(listed) << game.standardError();

    ASSERT_TRUE(game.click(200, 200));
    ASSERT_TRUE(Screenshot::waitFor(game, showsWorld, shot, 60s)) << game.standardError();
    // The load's own save shows the banner as play begins; the walk starts once it has gone, so that the
    // banner seen later can only be the landing's.
    ASSERT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return showsWorld(s) && !showsBanner(s); }, shot, 20s));
    EXPECT_FALSE(showsRaisedFlag(shot)) << "no checkpoint flag in the courtyard";

    // The screen's up-right is the map's +x. Now and then the inventory is held open (which stops the
    // walk) to see whether the key has been picked up.
    ASSERT_TRUE(game.holdKey("w", true));
    ASSERT_TRUE(game.holdKey("d", true));
    bool keyTaken = false;
    for (const auto end = std::chrono::steady_clock::now() + 60s;
         !keyTaken && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(game.holdKey("Tab", true));
        keyTaken = Screenshot::waitFor(game, showsKeyInInventory, shot, 2s);
        ASSERT_TRUE(game.holdKey("Tab", false));
    }
    ASSERT_TRUE(keyTaken) << "the gate key lies on the path; " << game.standardError();

    // The gate opens only to the key's holder, and the stairs lie beyond it: the floor fades out.
    const bool faded = watchFor(game, showsFade, shot, 60s);
    ASSERT_TRUE(faded) << "without the key the gate stays shut and the stairs out of reach; "
                       << game.standardError();
    const bool saved = Screenshot::waitFor(game, showsBanner, shot, 30s);
    ASSERT_TRUE(game.holdKey("d", false));
    ASSERT_TRUE(game.holdKey("w", false));
    ASSERT_TRUE(saved) << "the landing in the keep saves; " << game.standardError();
    EXPECT_TRUE(Screenshot::waitFor(game, showsRaisedFlag, shot, 10s))
        << "the wanderer stands on the landing's checkpoint, its flag raised";

    // On into the entrance hall, where the ghoul hears the wanderer and rakes it until it falls.
    ASSERT_TRUE(game.holdKey("w", true));
    ASSERT_TRUE(game.holdKey("d", true));
    const bool died = Screenshot::waitFor(game, showsDeath, shot, 120s);
    ASSERT_TRUE(game.holdKey("d", false));
    ASSERT_TRUE(game.holdKey("w", false));
    ASSERT_TRUE(died) << game.standardError();

    // Escape raises the wanderer at the last checkpoint: the keep's landing, where its flag is raised.
    ASSERT_TRUE(game.pressKey("Escape"));
    EXPECT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return showsWorld(s) && !showsDeath(s) && showsRaisedFlag(s); }, shot,
        30s))
        << game.standardError();

    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}
