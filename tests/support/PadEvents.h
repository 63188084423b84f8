#pragma once

#include "System/WindowEvent.h"

#include <cstdint>

// Pad events as the window layer hands them over, for tests that play a pad without one.
namespace test {

inline dun::System::WindowEvent padButton(std::uint8_t button, bool pressed) {
    dun::System::WindowEvent event;
    event.type = dun::System::WindowEvent::PadButton;
    event.button = button;
    event.flag = pressed;
    return event;
}

inline dun::System::WindowEvent padAxis(std::uint8_t axis, std::int32_t value) {
    dun::System::WindowEvent event;
    event.type = dun::System::WindowEvent::PadAxis;
    event.button = axis;
    event.wheel = value;
    return event;
}

inline dun::System::WindowEvent padConnection(bool connected) {
    dun::System::WindowEvent event;
    event.type = dun::System::WindowEvent::PadConnection;
    event.flag = connected;
    return event;
}

} // namespace test
