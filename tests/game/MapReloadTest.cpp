// Playing the Cellar, going back to the menu and playing it again, twenty times in the running engine:
// what the process holds after the last round (resident memory, open files) must be what it held after
// the first, so that a player who comes back to the menu again and again never runs out of either.
#include "Application.h"
#include "Map.h"
#include "Pipeline.h"
#include "Rooms/GameRoom.h"
#include "support/EngineSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

long openFiles() {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Runs the engine's passes, as the main loop does, until the condition holds (at most a minute: a load
// under a sanitizer on a busy machine is slow), then a few more so what came is drawn too.
bool passUntil(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        application->update();
        application->render();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 20; ++i) {
        application->update();
        application->render();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool playing() {
    GameRoom* room = application->getGameRoom();
    return room != nullptr && room == application->getCurrentRoom() && room->getMap() != nullptr &&
           room->getMap()->getState() == Map::Playing;
}

bool onTheMenu() {
    return application->getCurrentRoom() != nullptr && application->getGameRoom() == nullptr;
}

} // namespace

TEST(MapReload, TwentyRoundsToTheMenuAndBackHoldWhatTheFirstHeld) {
    test::EngineSession engine("windowDimensions = { 800, 600 }\nresolution = { 800, 600 }\n");
    mapsPath = (std::string(DUN_RUNTIME_DIR) + "/maps").c_str();
    const std::string cellar = std::string(DUN_RUNTIME_DIR) + "/maps/Cellar.dmap";
    ASSERT_TRUE(passUntil(onTheMenu));

    // The resident size wanders by tens of megabytes from round to round while the allocator's caches and
    // the driver's pools fill (more so on a busy machine): the first five rounds' highest is compared with
    // the last five rounds' lowest, which a leak of a map per round lifts by a hundred megabytes or more.
    long firstMemory = 0;
    long lastMemory = 0;
    long firstFiles = 0;
    for (int round = 1; round <= 20; ++round) {
        application->startMap(cellar.c_str());
        ASSERT_TRUE(passUntil(playing)) << "round " << round;
        application->backToMenu();
        ASSERT_TRUE(passUntil(onTheMenu)) << "round " << round;
        const long memory = residentKilobytes();
        if (round == 1) {
            firstFiles = openFiles();
        }
        if (round <= 5) {
            firstMemory = std::max(firstMemory, memory);
        }
        if (round >= 16) {
            lastMemory = round == 16 ? memory : std::min(lastMemory, memory);
        }
    }
    const long lastFiles = openFiles();
    std::printf("resident memory, highest of rounds 1 to 5: %ld kB, lowest of rounds 16 to 20: %ld kB; open "
                "files %ld, %ld\n",
                firstMemory, lastMemory, firstFiles, lastFiles);

    EXPECT_EQ(lastFiles, firstFiles);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine (256 MB at most) to catch late uses; its leak
    // checker judges this run instead.
    const long slack = 256 * 1024 + firstMemory / 4;
#else
    // A quarter more than the first round: the allocator's caches and the driver's pools settle, a
    // leak of one map per round (tens of megabytes each) does not.
    const long slack = firstMemory / 4;
#endif
    EXPECT_LE(lastMemory, firstMemory + slack);
}
