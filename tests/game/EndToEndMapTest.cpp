#include "support/GameProcess.h"
#include "support/MapFixture.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using test::GameProcess;

namespace {

// A folder the game runs in: its settings, its data package beside it as the program expects.
void prepareFolder(const test::TempDir& dir) {
    dir.write("config.txt", "windowDimensions = { 320, 240 }\nupdateRate = 60\n");
    std::filesystem::copy_file(std::filesystem::path(DUN_RUNTIME_DIR) / "dunmoor.dp",
                               dir.path() / "dunmoor.dp");
}

} // namespace

TEST(EndToEndMap, ThePackedCellarLoadsAndPlaysUntilAskedToStop) {
    test::TempDir dir;
    prepareFolder(dir);
    std::filesystem::create_directories(dir.path() / "maps");
    std::filesystem::copy_file(std::filesystem::path(DUN_RUNTIME_DIR) / "maps" / "Cellar.dmap",
                               dir.path() / "maps" / "Cellar.dmap");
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
    test::TempDir dir;
    prepareFolder(dir);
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
    test::TempDir dir;
    prepareFolder(dir);
    std::filesystem::create_directories(dir.path() / "maps");
    // A map maker's late edit after packing: the stored checksum no longer fits.
    const std::string text =
        test::replaceLine(test::withChecksum(test::plainMapText), "cameraScale = 1.5", "cameraScale = 2");
    test::writeZip(dir.path() / "maps" / "Edited.dmap", test::plainMapPackage(text, "0 1\n1 0\n"));
    GameProcess game(dir, {"map=maps/Edited.dmap"});
    EXPECT_EQ(game.waitForExit(30s), 1) << game.standardError();
    EXPECT_EQ(game.standardError().rfind(
                  "An error has occurred in Dunmoor!\n"
                  "Map may be corrupted! Invalid checksum [map=Test]\n[File=src/MapChecksum.cpp]",
                  0),
              0U)
        << game.standardError();
}
