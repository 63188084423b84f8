#include "Utilities/Timer.h"

#include <chrono>

namespace dun::Util {

using Clock = std::chrono::steady_clock;

void Timer::init() {
    frequency = static_cast<std::int64_t>(Clock::period::den / Clock::period::num);
}

std::int64_t Timer::getCount() {
    return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

std::uint32_t Timer::getTickCount() {
    // The steady clock counts from boot on Linux, as the tick count does on Windows.
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(since.count());
}

} // namespace dun::Util
