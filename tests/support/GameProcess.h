#pragma once

#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

// The real game binary, started in a folder of its own with standard output and error kept in files.
// Fatal errors skip the message box, which would wait for a click that never comes.
class GameProcess {
public:
    GameProcess(const TempDir& dir, const std::vector<std::string>& arguments);
    // Kills the game if it still runs.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits until the game shows a top-level window of that exact title.
    bool waitForWindow(const std::string& title, std::chrono::seconds limit);
    // The exit code, or -1 if the game neither exited in time nor exited normally.
    int waitForExit(std::chrono::seconds limit);
    // True while the game has not ended.
    bool isRunning();

    void signal(int number);
    std::string standardOutput() const;
    std::string standardError() const;

private:
    bool hasExited();

    std::filesystem::path folder;
    pid_t pid = -1;
    int status = 0;
    bool exited = false;
};

} // namespace test
