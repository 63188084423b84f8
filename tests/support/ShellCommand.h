#pragma once

#include <string>

namespace test {

// What a shell command printed on both streams, and its exit code (-1 when it did not exit normally or
// could not be started).
struct ShellCommand {
    int status = -1;
    std::string output;

    static ShellCommand run(const std::string& command);
};

} // namespace test
