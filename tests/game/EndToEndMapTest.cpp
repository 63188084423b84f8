#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/MapFixture.h"
#include "support/Screenshot.h"
#include "support/SkinFixture.h"
#include "support/VirtualDisplay.h"
#include "support/ZipWriter.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using test::GameProcess;

namespace {

// A small window at sixty updates a second, for runs that look at no pixels.
constexpr const char* smallWindow = "windowDimensions = { 320, 240 }\nupdateRate = 60\n";

} // namespace

TEST(EndToEndMap, ThePackedCellarLoadsAndPlaysUntilAskedToStop) {
    const test::GameFolder dir({"Cellar"}, smallWindow);
    GameProcess game(dir, {"map=maps/Cellar.dmap"});
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    // Long enough to load and play a good number of frames.
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}

TEST(EndToEndMap, AFolderMapLoadsAndPlaysToo) {
    const test::GameFolder dir({}, smallWindow);
    const test::MapFolder folder;
    GameProcess game(dir, {"map=" + folder.address()});
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}

TEST(EndToEndMap, AMapWithAWrongChecksumEndsWithTheChecksumMessage) {
    const test::GameFolder dir({}, smallWindow);
    // A map maker's late edit after packing: the stored checksum no longer fits.
    const std::string text =
        test::replaceLine(test::withChecksum(test::plainMapText), "cameraScale = 1.5", "cameraScale = 2");
    test::writeZip(dir.mapFile("Edited.dmap"), test::plainMapPackage(text, "0 1\n1 0\n"));
    GameProcess game(dir, {"map=maps/Edited.dmap"});
    EXPECT_EQ(game.waitForExit(30s), 1) << game.standardError();
    EXPECT_EQ(game.standardError().rfind(
                  "An error has occurred in Dunmoor!\n"
                  "Map may be corrupted! Invalid checksum [map=Test]\n[File=src/MapChecksum.cpp]",
                  0),
              0U)
        << game.standardError();
}

namespace {

// Pixels of the window that are not dark.
int litPixels(const test::Screenshot& shot) {
    int count = 0;
    for (int row = 0; row < 600; ++row) {
        for (int column = 0; column < 800; ++column) {
            const test::Rgb p = shot.at(column, row);
            count += std::max({p.r, p.g, p.b}) > 40 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(EndToEndMap, WalkingLiftsTheFogAroundThePlayer) {
    // An open 15 × 15 field of light stones under the fog, where cells are drawn only once explored and
    // the player sees two cells around it: at the start only the disc around it is drawn; each step
    // explores a new strip of the field ahead.
    std::string text = test::plainMapText;
    text = test::replaceLine(text, "revealOfWar = 0", "revealOfWar = 1");
    text = test::replaceLine(text, "cameraScale = 1.5", "cameraScale = 1");
    text = test::replaceLine(text, "dimensions = { 2, 2 }", "dimensions = { 15, 15 }");
    text = test::replaceLine(text, "position = { 0.5, 0.5 }", "position = { 7.5, 7.5 }");
    text = test::replaceLine(text, "viewDistance = 3", "viewDistance = 2");
    text = test::replaceLine(text, "[Rock]\ntype = void",
                             "[Rock]\ntype = solid\nskinConfig = Stones.txt\nskin = stone\nheuristic = 1\n"
                             "sortDepth = 0\nsortPivotOffset = { 0, 0 }");
    std::string field;
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 15; ++column) {
            field += column == 0 ? "1" : " 1";
        }
        field += "\n";
    }
    const test::MapFolder folder(text, field);
    folder.write("Stones.txt", "[Skins]\nstone =\n[stone]\nframes = 1\nfps = 0\nsheetImage = stone.png\n"
                               "frameDimensions = { 64, 32 }\ndimensions = { 64, 32 }\n");
    folder.write("stone.png", test::pngOfColour(64, 32, 220, 220, 200));

    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    const test::GameFolder dir;
    GameProcess game(dir, {"map=" + folder.address()}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    test::Screenshot shot;
    ASSERT_TRUE(test::Screenshot::waitFor(
        game, [](const test::Screenshot& s) { return litPixels(s) > 5000; }, shot))
        << game.standardError();
    const int before = litPixels(shot);

    // Walking about three cells explores about as much again as the first disc; without a reveal as the
    // player moves, the drawn part would stay where it was.
    ASSERT_TRUE(game.holdKey("d", true));
    EXPECT_TRUE(test::Screenshot::waitFor(
        game, [&](const test::Screenshot& s) { return litPixels(s) > before * 3 / 2; }, shot, 20s))
        << "lit pixels at the start: " << before << ", after walking: " << litPixels(shot);
    ASSERT_TRUE(game.holdKey("d", false));

    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}
