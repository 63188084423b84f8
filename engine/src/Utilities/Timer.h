#pragma once

#include <cstdint>

namespace dun::Util {

// The high-resolution monotonic counter the main loop measures time with.
class Timer {
public:
    // Reads the counter's frequency.
    void init();
    // Counts per second.
    std::int64_t getFrequency() const { return frequency; }

    static std::int64_t getCount();
    // Milliseconds since system start, wrapping like a 32-bit tick count.
    static std::uint32_t getTickCount();

private:
    std::int64_t frequency = 0;
};

} // namespace dun::Util
