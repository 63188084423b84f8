#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/Screenshot.h"
#include "support/ShellCommand.h"
#include "support/VirtualDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::GameProcess;
using test::Screenshot;

namespace {

// Every map folder of data/maps, which the build packs into maps/<folder>.dmap.
std::vector<std::string> mapFolders() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(DUN_TEST_SOURCE_DIR) / "../data/maps")) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

using ToolAnswer = test::ShellCommand;

// Runs the map tool on a package and keeps what it printed on both streams.
ToolAnswer askPackTool(const std::string& action, const fs::path& package) {
    return test::ShellCommand::run(std::string(DUN_RUNTIME_DIR) + "/dunmoor-pack " + action + " '" +
                                   package.string() + "'");
}

class MapCheck : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST(MapCheckList, EveryMapFolderIsFoundAndTheCellarIsAmongThem) {
    const std::vector<std::string> folders = mapFolders();
    EXPECT_NE(std::find(folders.begin(), folders.end(), "Cellar"), folders.end());
}

// The packed map verifies (its checksum fits) and validates (the game's own load checks, every file it
// names), and the real game loads it under a display and plays it for a few seconds without an error.
TEST_P(MapCheck, IsPackedVerifiedValidatedAndPlaysInTheGame) {
    const fs::path package = fs::path(DUN_RUNTIME_DIR) / "maps" / (GetParam() + ".dmap");
    ASSERT_TRUE(fs::exists(package)) << "data/maps/" << GetParam() << " is not packed by the build";

    const ToolAnswer verified = askPackTool("verify", package);
    EXPECT_EQ(verified.status, 0) << verified.output;
    ASSERT_FALSE(verified.output.empty());
    const std::string name = verified.output.substr(0, verified.output.find('\n'));
    const ToolAnswer validated = askPackTool("validate", package);
    EXPECT_EQ(validated.status, 0) << validated.output;
    EXPECT_EQ(validated.output.rfind(name + ": ", 0), 0U) << validated.output;

    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    const test::GameFolder dir;
    GameProcess game(dir, {"map=" + dir.addMap(GetParam())}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    Screenshot shot;
    // The world is drawn, with a good part of the middle of the window lit.
    ASSERT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return s.showsWorld(0.05); }, shot, 60s))
        << game.standardError();
    // A few seconds of play, a step of it walking.
    ASSERT_TRUE(game.holdKey("d", true));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(game.holdKey("d", false));
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(DataMaps, MapCheck, ::testing::ValuesIn(mapFolders()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
