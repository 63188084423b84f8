#pragma once

#include "utilities/BasicVector.h"

#include <cstdint>

namespace dun::System {

// One unit of input. Fields a type does not use stay zero (key -1 and button 0 outside their types).
struct WindowEvent {
    enum Type : std::int32_t {
        Mouse = 0,
        Wheel = 1,
        Key = 2,
        Moved = 3,
        Resized = 4,
        Focus = 5,
        // Flag true: the window opened; false: a close was asked for.
        OpenClose = 6,
    };

    // Button values of mouse events.
    static constexpr std::uint8_t Left = 0;
    static constexpr std::uint8_t Middle = 1;
    static constexpr std::uint8_t Right = 2;
    static constexpr std::uint8_t Extra1 = 3;
    static constexpr std::uint8_t Extra2 = 4;
    static constexpr std::uint8_t MoveOnly = 255;

    std::int32_t type = 0;
    // Client pixels for mouse and wheel events; the window's position for moves.
    Util::Vector<int, 2> position;
    Util::Vector<int, 2> size;
    std::uint8_t button = 0;
    std::int16_t key = -1;
    // Notches, positive away from the user.
    std::int32_t wheel = 0;
    bool flag = false;
};

} // namespace dun::System
