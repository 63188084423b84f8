#pragma once

#include <cstdint>

namespace dun::System {

enum class WindowMode : std::uint8_t {
    Windowed = 0,
    Borderless = 1,
    // Borderless over the whole desktop at its own size.
    Fullscreen = 2,
};

} // namespace dun::System
