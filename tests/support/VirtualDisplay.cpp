#include "support/VirtualDisplay.h"

#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

VirtualDisplay::VirtualDisplay(int width, int height) {
    int channel[2];
    if (pipe(channel) != 0) {
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string descriptor = std::to_string(channel[1]);
    pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // The server picks a free display number and writes it to the descriptor.
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    std::string number;
    pollfd wait{channel[0], POLLIN, 0};
    // Reads until the newline, for at most ten seconds.
    while (pid > 0 && poll(&wait, 1, 10'000) > 0) {
        char c = 0;
        if (read(channel[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(channel[0]);
    if (!number.empty()) {
        display = ":" + number;
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace test
