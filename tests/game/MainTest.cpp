#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real game binary, started in a folder of its own with standard output and error kept in files.
class GameProcess {
public:
    GameProcess(const test::TempDir& dir, const std::vector<std::string>& arguments) : folder(dir.path()) {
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
            if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 ||
                chdir(cwd.c_str()) != 0) {
                _exit(127);
            }
            execve(pointers[0], pointers.data(), envp.data());
            _exit(127);
        }
    }

    ~GameProcess() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Waits until the game shows a top-level window of that exact title.
    bool waitForWindow(const std::string& title, std::chrono::seconds limit) {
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

    // The exit code, or -1 if the game neither exited in time nor exited normally.
    int waitForExit(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (hasExited()) {
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    void signal(int number) { kill(pid, number); }
    std::string standardOutput() const { return readFile(folder / "stdout.txt"); }
    std::string standardError() const { return readFile(folder / "stderr.txt"); }

private:
    bool hasExited() {
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
        }
        return exited;
    }

    std::filesystem::path folder;
    pid_t pid = -1;
    int status = 0;
    bool exited = false;
};

} // namespace

TEST(Game, OpensItsWindowEchoesTheArgumentsAndShutsDownOnATerminationRequest) {
    // Both ask for the same orderly shutdown, which is no failure.
    for (const int request : {SIGTERM, SIGINT}) {
        test::TempDir dir;
        dir.write("config.txt", "windowDimensions = { 320, 240 }\nupdateRate = 60\n");
        GameProcess game(dir, {"map=maps/None.dmap", "dev=qx7", "hello world"});
        ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
        // It keeps running until asked to stop.
        std::this_thread::sleep_for(300ms);
        game.signal(request);
        EXPECT_EQ(game.waitForExit(30s), 0) << request << game.standardError();
        EXPECT_EQ(game.standardOutput(), "Command line [" + std::string(DUN_RUNTIME_DIR) +
                                             "/dunmoor]\n"
                                             "Command line [map=maps/None.dmap]\n"
                                             "Command line [dev=qx7]\n"
                                             "Command line [hello world]\n");
        EXPECT_EQ(game.standardError().find("An error has occurred"), std::string::npos)
            << game.standardError();
    }
}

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
