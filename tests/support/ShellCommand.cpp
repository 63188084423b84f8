/*
 * Runs the command through popen with "2>&1" appended so stderr joins stdout, reads all of its
 * output in pieces of up to 512 bytes, and decodes the wait status from pclose.
 */
#include "support/ShellCommand.h"

#include <cstdio>
#include <sys/wait.h>

namespace test {

ShellCommand ShellCommand::run(const std::string& command) {
    ShellCommand result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        result.output += buffer;
    }
    const int raw = pclose(pipe);
    // A command ended by a signal gives -1, the same status as a failed popen.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

} // namespace test
