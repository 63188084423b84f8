/*
 * Runs the real game binary in a temporary folder through GameProcess and checks what it shows
 * from outside: its window, the echo of its arguments on standard output, its exit status, and the
 * error report on standard error.
 */
#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using test::GameProcess;

// SIGTERM and SIGINT each must end the run with status 0 and no error report.
TEST(Game, OpensItsWindowEchoesTheArgumentsAndShutsDownOnATerminationRequest) {
    // Both ask for the same orderly shutdown, which is no failure.
    for (const int request : {SIGTERM, SIGINT}) {
        // A fresh folder and a small window for each signal, so the two runs share no files.
        const test::GameFolder dir({}, "windowDimensions = { 320, 240 }\nupdateRate = 60\n");
        // "map" without an address starts no map.
        GameProcess game(dir, {"map", "dev=qx7", "hello world"});
        ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
        // It keeps running until asked to stop.
        std::this_thread::sleep_for(300ms);
        game.signal(request);
        EXPECT_EQ(game.waitForExit(30s), 0) << request << game.standardError();
        // Every argument, starting with the program path, is echoed in order on its own line.
        // "hello world" stays one argument.
        EXPECT_EQ(game.standardOutput(), "Command line [" + std::string(DUN_RUNTIME_DIR) +
                                             "/dunmoor]\n"
                                             "Command line [map]\n"
                                             "Command line [dev=qx7]\n"
                                             "Command line [hello world]\n");
        EXPECT_EQ(game.standardError().find("An error has occurred"), std::string::npos)
            << game.standardError();
    }
}

// Two start-up failures: no config.txt at all, and an updateRate that is no number. Both exit with
// 1 after the arguments are echoed.
TEST(Game, AFailedStartUpReportsTheMessageOnStandardErrorAndExitsWithOne) {
    const struct {
        const char* config;
        const char* message;
    } cases[] = {
        {nullptr, "Could not find config! [filepath=config.txt]\n[File=src/Load.cpp]"},
        {"updateRate = fast\n", "\"updateRate\" is not a valid number! [section=][value=fast]config\n"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        if (c.config != nullptr) {
            dir.write("config.txt", c.config);
        }
        GameProcess game(dir, {"first"});
        ASSERT_EQ(game.waitForExit(30s), 1) << game.standardError();
        EXPECT_EQ(
            game.standardError().rfind(std::string("An error has occurred in Dunmoor!\n") + c.message, 0), 0U)
            << game.standardError();
        EXPECT_NE(game.standardOutput().find("Command line [first]\n"), std::string::npos);
    }
}
