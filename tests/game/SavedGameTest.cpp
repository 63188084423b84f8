// Saved games on the real binary: a checkpoint reached in one run is where "--continue" starts the next, and
// a save that does not read is set aside while the campaign starts afresh.
#include "System/KeyCode.h"
#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/VirtualDisplay.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The line "--state-on-exit" printed, without its line end; empty when there is none.
std::string stateLine(const std::string& out) {
    const auto start = out.find("State [");
    return start == std::string::npos ? std::string() : out.substr(start, out.find('\n', start) - start);
}

// The x of "[position={ x, y }]" in a state line; -1 when there is none.
double positionX(const std::string& line) {
    const auto at = line.find("[position={ ");
    return at == std::string::npos ? -1.0 : std::stod(line.substr(at + 12));
}

std::string keyEvent(int update, std::int16_t key, bool down) {
    return "event " + std::to_string(update) + " 2 0 0 0 0 0 " + std::to_string(key) + " 0 " +
           (down ? "1" : "0") + "\n";
}

// W and D together walk the wanderer along +x; the Cellar's row y = 2.5 is open from x = 1 to 12.
std::string walkEast(int from, int to) {
    using dun::System::KeyCode::D;
    using dun::System::KeyCode::W;
    return keyEvent(from, W, true) + keyEvent(from, D, true) + keyEvent(to, W, false) +
           keyEvent(to, D, false);
}

class SavedGame : public ::testing::Test {
protected:
    // The updates come as fast as the game can make them; each one is still a 60th of a second of play.
    SavedGame()
        : display(1024, 768), dir(std::vector<std::string>{},
                                  std::string(test::GameFolder::defaultSettings) + "updateRate = 1000\n") {
        // The landing's flag moved up beside the start, on the open row the walk takes.
        address =
            dir.editMap("Cellar", {{"[Landing]\ntype = checkpoint\nfloor = 1\nposition = { 2.5, 3.5 }",
                                    "[Landing]\ntype = checkpoint\nfloor = 0\nposition = { 4.5, 2.5 }"}});
    }

    // Runs the map with the recording and returns the state line; the run must end well.
    std::string play(const std::string& events, int end, bool continuing, std::string* errors = nullptr) {
        std::string steps;
        for (int update = 1; update <= end; ++update) {
            steps += "step " + std::to_string(update) + " 16.6666667\n";
        }
        dir.write("run.txt",
                  "dunmoor-recording 1\nseed 7\n" + steps + events + "end " + std::to_string(end) + "\n");
        std::vector<std::string> arguments = {"map=" + address, "--no-audio", "replay=run.txt",
                                              "--state-on-exit"};
        if (continuing) {
            arguments.push_back("--continue");
        }
        test::GameProcess game(dir, arguments, display.name());
        EXPECT_EQ(game.waitForExit(60s), 0) << game.standardError();
        if (errors != nullptr) {
            *errors = game.standardError();
        }
        return stateLine(game.standardOutput());
    }

    std::filesystem::path save() const { return dir.path() / "saves" / "Cellar.save"; }

    test::VirtualDisplay display;
    test::GameFolder dir;
    std::string address;
};

TEST_F(SavedGame, TheNextRunContinuesFromTheLastCheckpointAndANewGameFromTheStart) {
    ASSERT_FALSE(display.name().empty());
    ASSERT_FALSE(HasFailure());
    // Two cells east onto the flag, a wait there past its delay, then four more cells east.
    const std::string played = play(walkEast(5, 45) + walkEast(150, 230), 260, false);
    ASSERT_TRUE(std::filesystem::exists(save())) << played;
    EXPECT_GT(positionX(played), 6.5) << played;

    // Continued: the wanderer stands where the flag saved it, not where the last run left it.
    const std::string continued = play("", 30, true);
    EXPECT_EQ(continued.rfind("State [map=The Cellar][floor=0][position={ ", 0), 0u) << continued;
    EXPECT_GT(positionX(continued), 3.5) << continued;
    EXPECT_LT(positionX(continued), 5.5) << continued;
    // And again: continuing stores the same checkpoint, so a second continue lands on the same spot.
    EXPECT_EQ(play("", 30, true), continued);

    // Started without --continue the campaign begins afresh, and its load's checkpoint is the save now.
    const std::string fresh = play("", 30, false);
    EXPECT_NE(fresh.find("[position={ 2.5000, 2.5000 }]"), std::string::npos) << fresh;
    EXPECT_EQ(play("", 30, true), fresh);
}

// The updates of play a save holds: its time played over the recording's fixed step.
int updatesPlayed(const std::filesystem::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find("\nplayTime = ");
    return at == std::string::npos ? -1 : static_cast<int>(std::lround(std::stod(text.substr(at + 12)) / 16.6666667));
}

// A run quit after its checkpoint and continued with the rest of the recording ends as the run played
// through: same place, health and bag.
TEST_F(SavedGame, AContinuedRunEndsAsTheRunPlayedWithoutQuitting) {
    ASSERT_FALSE(display.name().empty());
    ASSERT_FALSE(HasFailure());
    const std::string through = play(walkEast(5, 45) + walkEast(150, 230), 260, false);

    play(walkEast(5, 45), 140, false);
    const int saved = updatesPlayed(save());
    ASSERT_GT(saved, 30);
    ASSERT_LT(saved, 140);
    // The rest of the recording, from the update after the save's.
    const std::string continued = play(walkEast(150 - saved, 230 - saved), 260 - saved, true);
    EXPECT_EQ(continued, through);
    EXPECT_GT(positionX(through), 6.5) << through;
}

TEST_F(SavedGame, ASaveThatDoesNotReadIsSetAsideAndTheCampaignStartsAfresh) {
    ASSERT_FALSE(display.name().empty());
    ASSERT_FALSE(HasFailure());
    std::filesystem::create_directories(save().parent_path());
    {
        std::ofstream garbage(save(), std::ios::binary);
        garbage << "[Save]\nversion = 1\nmap = The Cellar\n";
    }
    std::string errors;
    const std::string line = play("", 30, true, &errors);
    EXPECT_NE(line.find("[position={ 2.5000, 2.5000 }]"), std::string::npos) << line;
    // The header is there, the rest of the file is not.
    EXPECT_NE(errors.find("The save of The Cellar was cut short and was set aside as Cellar.save.broken\n"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(std::filesystem::exists(save().string() + ".broken"));
    // The fresh start saved again over the place of the broken one.
    EXPECT_TRUE(std::filesystem::exists(save()));
}

} // namespace
