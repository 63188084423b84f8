#pragma once

#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

// The real game binary, started in a folder of its own (the test's TempDir, which gets a link to the
// built data package) with standard output and error kept in files. Fatal errors skip the message box.
// It shows its window on the display named (":N"), or on the inherited one when none is named. The player's
// settings are those of "user-config/dunmoor/config.txt" in the folder, and its own maps and saves are in
// "user-data/dunmoor/".
class GameProcess {
public:
    GameProcess(const TempDir& dir, const std::vector<std::string>& arguments,
                const std::string& display = "");
    // Kills the game if it still runs.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits until the game shows a top-level window of that exact title.
    bool waitForWindow(const std::string& title, std::chrono::seconds limit);
    // The X window id of the window found by waitForWindow; empty before.
    const std::string& windowId() const { return window; }
    // The exit code, or -1 if the game neither exited in time nor exited normally.
    int waitForExit(std::chrono::seconds limit);
    bool hasExited();
    // True while the game has not ended.
    bool isRunning() { return !hasExited(); }

    void signal(int number);
    std::string standardOutput() const;
    std::string standardError() const;

    // Runs an X client command (xdotool, xwd) on the game's display.
    bool runOnDisplay(const std::string& command, std::string* output = nullptr) const;
    // Input through the X server (xdotool), in the window's client pixels.
    bool moveMouse(int x, int y) const;
    bool click(int x, int y) const;
    // Gives the window the keyboard focus, then presses and releases the key (an X keysym name).
    bool pressKey(const std::string& key) const;
    // Presses (down) or releases the key in the game's window, for holding it.
    bool holdKey(const std::string& key, bool down) const;

private:
    std::filesystem::path folder;
    pid_t pid = -1;
    int status = 0;
    bool exited = false;
    std::string window;
    std::string display;
};

} // namespace test
