/*
 * Starts the game binary as a child process and drives it from a test. The constructor forks and
 * execs with a chosen environment and folder. hasExited reaps the child without blocking and
 * latches its status, which waitForWindow, waitForExit and the destructor all rely on. Window
 * input goes through xdotool run by popen on the game's display. moveMouse, click and the key
 * methods need waitForWindow to have succeeded first, since they use the window id it stores.
 */
#include "support/GameProcess.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace test {

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command and gives its standard output; false when it failed.
bool runCommand(const std::string& command, std::string* output) {
    // popen runs the command through the shell, so the command may carry variable assignments and
    // redirections such as "2>/dev/null".
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    // Read as bytes: screenshots come this way too.
    std::string text;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, count);
    }
    // Output is handed back even when the command fails; only a zero status from pclose counts as
    // success.
    const int status = pclose(pipe);
    if (output != nullptr) {
        *output = text;
    }
    return status == 0;
}

} // namespace

GameProcess::GameProcess(const TempDir& dir, const std::vector<std::string>& arguments,
                         const std::string& display)
    : folder(dir.path()), display(display) {
    // The error is ignored: when the folder already holds dunmoor.dp, as a GameFolder copies it
    // in, the link is not made and the copy stays.
    std::error_code ignored;
    std::filesystem::create_symlink(std::filesystem::path(DUN_RUNTIME_DIR) / "dunmoor.dp",
                                    folder / "dunmoor.dp", ignored);
    const std::string binary = std::string(DUN_RUNTIME_DIR) + "/dunmoor";
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Every argument and environment pointer is built before fork, so the child only calls open,
    // dup2, chdir and execve. The pointers point into argv and environment, which stay alive until
    // execve.
    std::vector<char*> pointers;
    for (auto& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    const std::string cwd = folder.string();
    // The box would wait for a click that never comes.
    // Each game keeps the player's settings and files (maps of their own, saves without a savePath) in its
    // own folder: a test that changes them changes no other test's game.
    std::vector<std::string> environment{"DUNMOOR_NO_MESSAGE_BOX=1",
                                         "XDG_CONFIG_HOME=" + (folder / "user-config").string(),
                                         "XDG_DATA_HOME=" + (folder / "user-data").string()};
    if (!display.empty()) {
        environment.push_back("DISPLAY=" + display);
    }
    // The inherited environment is added after the fixed entries, minus any variable set above, so
    // the test's values win. DISPLAY is kept from the parent only when no display was named.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        if (text.rfind("DUNMOOR_NO_MESSAGE_BOX=", 0) != 0 && text.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
            text.rfind("XDG_DATA_HOME=", 0) != 0 &&
            (display.empty() || text.rfind("DISPLAY=", 0) != 0)) {
            environment.push_back(text);
        }
    }
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // If fork fails, pid stays -1, and the destructor's pid > 0 check then sends no kill.
    pid = fork();
    if (pid == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Any setup failure in the child ends it with status 127, which waitForExit then reports
        // as the exit code.
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        execve(pointers[0], pointers.data(), envp.data());
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    // Skipped once hasExited has reaped the child. Otherwise it kills the child and waits for it,
    // so no zombie outlives the test object.
    if (pid > 0 && !exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool GameProcess::waitForWindow(const std::string& title, std::chrono::seconds limit) {
    // The title goes into an anchored regex, so a window whose name only contains it does not
    // match. Only visible windows of this pid count.
    const std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                " --name '^" + title + "$' 2>/dev/null";
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && !hasExited()) {
        std::string found;
        if (runOnDisplay(command, &found) && !found.empty()) {
            // Several windows may match; the first id of xdotool's one-per-line output is kept.
            window = found.substr(0, found.find('\n'));
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

int GameProcess::waitForExit(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (hasExited()) {
            // A game killed by a signal gives -1, as does the timeout. A timeout leaves the game
            // running until the destructor kills it.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

bool GameProcess::hasExited() {
    // A pid can be reaped only once, so the first successful waitpid stores status and the flag
    // keeps answering from then on.
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
    }
    return exited;
}

void GameProcess::signal(int number) {
    kill(pid, number);
}

std::string GameProcess::standardOutput() const {
    return readFile(folder / "stdout.txt");
}

std::string GameProcess::standardError() const {
    return readFile(folder / "stderr.txt");
}

bool GameProcess::runOnDisplay(const std::string& command, std::string* output) const {
    // With a named display the shell command becomes e.g. "DISPLAY=:99 xdotool click 1"; otherwise
    // the inherited display is used.
    return runCommand(display.empty() ? command : "DISPLAY=" + display + " " + command, output);
}

bool GameProcess::moveMouse(int x, int y) const {
    return runOnDisplay("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " +
                        std::to_string(y));
}

bool GameProcess::click(int x, int y) const {
    // Short-circuits: no click is sent when moving the pointer failed.
    return moveMouse(x, y) && runOnDisplay("xdotool click 1");
}

bool GameProcess::pressKey(const std::string& key) const {
    return runOnDisplay("xdotool windowfocus --sync " + window + " key " + key);
}

bool GameProcess::holdKey(const std::string& key, bool down) const {
    return runOnDisplay("xdotool windowfocus --sync " + window + (down ? " keydown " : " keyup ") + key);
}

} // namespace test
