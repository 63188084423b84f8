#include "support/GameProcess.h"

#include <cstdio>
#include <cstdlib>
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

} // namespace

GameProcess::GameProcess(const TempDir& dir, const std::vector<std::string>& arguments) : folder(dir.path()) {
    const std::string binary = std::string(DUN_RUNTIME_DIR) + "/dunmoor";
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (auto& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    const std::string cwd = folder.string();
    // The box would wait for a click that never comes.
    std::vector<std::string> environment{"DUNMOOR_NO_MESSAGE_BOX=1"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("DUNMOOR_NO_MESSAGE_BOX=", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        execve(pointers[0], pointers.data(), envp.data());
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    if (pid > 0 && !exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool GameProcess::waitForWindow(const std::string& title, std::chrono::seconds limit) {
    const std::string command =
        "xdotool search --all --pid " + std::to_string(pid) + " --name '^" + title + "$' 2>/dev/null";
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && !hasExited()) {
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char line[64] = {};
            const bool found = std::fgets(line, sizeof line, pipe) != nullptr;
            pclose(pipe);
            if (found) {
                return true;
            }
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

int GameProcess::waitForExit(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (hasExited()) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

bool GameProcess::isRunning() {
    return !hasExited();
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

bool GameProcess::hasExited() {
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
    }
    return exited;
}

} // namespace test
