#pragma once

#include <string>
#include <sys/types.h>

namespace test {

// An X server of its own (Xvfb, 24-bit colour) for tests that move the pointer and give the keyboard
// focus, so that tests running beside them on the shared display neither see nor disturb that input.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    // Stops the server.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return display; }

private:
    pid_t pid = -1;
    std::string display;
};

} // namespace test
