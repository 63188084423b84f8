// The options on the real binary: a volume and a key binding changed on the options screen outlive the
// game, and the new key walks in the next one.
#include "System/KeyCode.h"
#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/VirtualDisplay.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace KeyCode = dun::System::KeyCode;

namespace {

// A key pressed in one update and let go in the next.
std::string tap(int update, std::int16_t key) {
    const std::string code = std::to_string(key);
    return "event " + std::to_string(update) + " 2 0 0 0 0 0 " + code + " 0 1\n" + "event " +
           std::to_string(update + 1) + " 2 0 0 0 0 0 " + code + " 0 0\n";
}

std::string hold(int from, int to, std::int16_t key) {
    const std::string code = std::to_string(key);
    return "event " + std::to_string(from) + " 2 0 0 0 0 0 " + code + " 0 1\n" + "event " + std::to_string(to) +
           " 2 0 0 0 0 0 " + code + " 0 0\n";
}

// The x and y of "[position={ x, y }]" in the state line the game printed.
std::pair<double, double> position(const std::string& out) {
    const auto at = out.find("[position={ ");
    if (at == std::string::npos) {
        return {-1.0, -1.0};
    }
    const std::string rest = out.substr(at + 12);
    return {std::stod(rest), std::stod(rest.substr(rest.find(',') + 1))};
}

class OptionsPlay : public testing::Test {
protected:
    OptionsPlay()
        : display(1024, 768), dir(std::vector<std::string>{"Cellar"},
                                  std::string(test::GameFolder::defaultSettings) + "updateRate = 1000\n") {}

    // Runs the game with the recording; the run must end well. Returns standard output.
    std::string play(const std::string& events, int end, std::vector<std::string> arguments) {
        std::string steps;
        for (int update = 1; update <= end; ++update) {
            steps += "step " + std::to_string(update) + " 16.6666667\n";
        }
        dir.write("run.txt", "dunmoor-recording 1\nseed 7\n" + steps + events + "end " + std::to_string(end) + "\n");
        arguments.insert(arguments.end(), {"--no-audio", "replay=run.txt"});
        test::GameProcess game(dir, arguments, display.name());
        EXPECT_EQ(game.waitForExit(60s), 0) << game.standardError();
        EXPECT_EQ(game.standardError().find("An error has occurred"), std::string::npos) << game.standardError();
        return game.standardOutput();
    }

    std::string playerFile() const {
        std::ifstream in(dir.path() / "user-config" / "dunmoor" / "config.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    test::VirtualDisplay display;
    test::GameFolder dir;
};

TEST_F(OptionsPlay, AVolumeAndAKeyChangedInTheOptionsAreKeptAndTheNewKeyWalks) {
    ASSERT_FALSE(display.name().empty());
    // On the title: down to "Options" (past "Campaigns" and "Quit"), in; the music a step down; down to
    // "Move up", chosen, I pressed for it; out of the options, out of the game.
    std::string events = tap(10, KeyCode::Down) + tap(20, KeyCode::Down) + tap(30, KeyCode::Down) +
                         tap(40, KeyCode::Enter) + tap(60, KeyCode::Left);
    int update = 70;
    for (int i = 0; i < 4; ++i, update += 10) {
        events += tap(update, KeyCode::Down);
    }
    events += tap(update, KeyCode::Enter) + tap(update + 10, KeyCode::I) + tap(update + 20, KeyCode::Escape) +
              tap(update + 30, KeyCode::Escape);
    play(events, update + 60, {});
    const std::string kept = playerFile();
    EXPECT_NE(kept.find("musicVolume = 90\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("keyMoveUp = I\n"), std::string::npos) << kept;

    // The next game walks up with I (with D, along +x as W and D walked); W moves it no more.
    const auto walked = position(play(hold(5, 45, KeyCode::I) + hold(5, 45, KeyCode::D), 60,
                                      {"map=maps/Cellar.dmap", "--state-on-exit"}));
    EXPECT_GT(walked.first, 3.5);
    EXPECT_NEAR(walked.second, 2.5, 0.2);
    const auto old = position(play(hold(5, 45, KeyCode::W) + hold(5, 45, KeyCode::D), 60,
                                   {"map=maps/Cellar.dmap", "--state-on-exit"}));
    EXPECT_NE(old, walked);
    EXPECT_EQ(playerFile(), kept);
}

} // namespace
