// The game's own command-line switches, and a recorded walk played back, on the real binary.
#include "System/KeyCode.h"
#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

// The line "--state-on-exit" printed, without its line end; empty when there is none.
std::string stateLine(const std::string& out) {
    const auto start = out.find("State [");
    return start == std::string::npos ? std::string() : out.substr(start, out.find('\n', start) - start);
}

} // namespace

TEST(LaunchOptions, HelpAndVersionNeedNoDisplayConfigOrSoundDevice) {
    test::TempDir dir;
    for (const std::string flag : {"--help", "--version"}) {
        const std::string command = "cd '" + dir.path().string() + "' && env -u DISPLAY -u ALSOFT_DRIVERS '" +
                                    DUN_RUNTIME_DIR + "/dunmoor' " + flag + " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0) << flag;
        std::ifstream file(dir.path() / "out.txt");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Command line [" + flag + "]"), std::string::npos) << text;
        if (flag == "--version") {
            EXPECT_NE(text.find("Dunmoor " DUN_VERSION_TEXT), std::string::npos) << text;
            continue;
        }
        for (const char* word :
             {"map=", "dev=", "--no-audio", "record=", "replay=", "--state-on-exit", "--help", "--version",
              "--continue", "resolution", "windowDimensions", "updateRate", "mapsPath", "developerCode",
              "savePath", "DUNMOOR_NO_MESSAGE_BOX", "ALSOFT_DRIVERS", "DISPLAY"}) {
            EXPECT_NE(text.find(word), std::string::npos) << word;
        }
    }
}

// A walk to the right, recorded by hand; replayed while being recorded again, and that recording replayed.
// Both runs play the Cellar silently with no sound device, and end in the same state.
TEST(LaunchOptions, ARecordedWalkReplaysToTheSameStateWithoutSound) {
    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    const test::GameFolder dir({"Cellar"});
    const std::string d = std::to_string(dun::System::KeyCode::D);
    dir.write("walk.txt", "dunmoor-recording 1\nseed 7\nevent 5 2 0 0 0 0 0 " + d +
                              " 0 1\nstep 20 50\nevent 200 2 0 0 0 0 0 " + d + " 0 0\nend 220\n");

    // No sound device here: without --no-audio the start would fail.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    const std::string keptDrivers = drivers != nullptr ? drivers : "";
    unsetenv("ALSOFT_DRIVERS");
    std::string lines[2];
    const std::vector<std::vector<std::string>> runs = {
        {"map=maps/Cellar.dmap", "--no-audio", "replay=walk.txt", "record=again.txt", "--state-on-exit"},
        {"map=maps/Cellar.dmap", "--no-audio", "replay=again.txt", "--state-on-exit"}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        test::GameProcess game(dir, runs[i], display.name());
        ASSERT_EQ(game.waitForExit(60s), 0) << game.standardError();
        lines[i] = stateLine(game.standardOutput());
    }
    if (drivers != nullptr) {
        setenv("ALSOFT_DRIVERS", keptDrivers.c_str(), 1);
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0].rfind("State [map=The Cellar][floor=0][position={ ", 0), 0u) << lines[0];
    // The walk moved the wanderer off the cell it starts in.
    EXPECT_EQ(lines[0].find("[position={ 2.5000, 2.5000 }]"), std::string::npos) << lines[0];
    // Weapons are held or not: no count.
    EXPECT_NE(lines[0].find("[health=100.0000][inventory=Sword, Sling]"), std::string::npos) << lines[0];
}
