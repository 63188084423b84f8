#pragma once

#include "utilities/BasicVector.h"

#include <cstddef>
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
        // A button of the active pad went down (flag true) or up; button is one of the Pad buttons below.
        PadButton = 7,
        // An axis of the active pad moved; button is one of the Pad axes below, wheel its raw value: a
        // stick from -32768 to 32767 (right and down positive), a trigger from 0 to 32767.
        PadAxis = 8,
        // Flag true: a pad became the active one. False: the last pad went. Whenever the active pad goes,
        // its held buttons are released and its axes centred by events of their own before this one.
        PadConnection = 9,
    };

    // Button values of mouse events.
    static constexpr std::uint8_t Left = 0;
    static constexpr std::uint8_t Middle = 1;
    static constexpr std::uint8_t Right = 2;
    static constexpr std::uint8_t Extra1 = 3;
    static constexpr std::uint8_t Extra2 = 4;
    static constexpr std::uint8_t MoveOnly = 255;

    // Button values of pad button events, numbered as SDL's game controller layer numbers them; the face
    // buttons are named by their place on an Xbox-style pad (A south, B east, X west, Y north).
    static constexpr std::uint8_t PadA = 0;
    static constexpr std::uint8_t PadB = 1;
    static constexpr std::uint8_t PadX = 2;
    static constexpr std::uint8_t PadY = 3;
    static constexpr std::uint8_t PadBack = 4;
    static constexpr std::uint8_t PadGuide = 5;
    static constexpr std::uint8_t PadStart = 6;
    static constexpr std::uint8_t PadLeftStick = 7;
    static constexpr std::uint8_t PadRightStick = 8;
    static constexpr std::uint8_t PadLeftShoulder = 9;
    static constexpr std::uint8_t PadRightShoulder = 10;
    static constexpr std::uint8_t PadUp = 11;
    static constexpr std::uint8_t PadDown = 12;
    static constexpr std::uint8_t PadLeft = 13;
    static constexpr std::uint8_t PadRight = 14;
    // Every button SDL knows of, the paddles and touchpad past the d-pad included.
    static constexpr std::size_t padButtonCount = 21;

    // Button values of pad axis events.
    static constexpr std::uint8_t PadLeftX = 0;
    static constexpr std::uint8_t PadLeftY = 1;
    static constexpr std::uint8_t PadRightX = 2;
    static constexpr std::uint8_t PadRightY = 3;
    static constexpr std::uint8_t PadLeftTrigger = 4;
    static constexpr std::uint8_t PadRightTrigger = 5;
    static constexpr std::size_t padAxisCount = 6;

    std::int32_t type = 0;
    // Client pixels for mouse and wheel events; the window's position for moves.
    Util::Vector<int, 2> position;
    Util::Vector<int, 2> size;
    std::uint8_t button = 0;
    std::int16_t key = -1;
    // Notches, positive away from the user; the raw value of a pad axis.
    std::int32_t wheel = 0;
    bool flag = false;
};

} // namespace dun::System
