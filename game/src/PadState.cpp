/*
 * Mirrors the gamepad from window events and derives walk and aim directions from it. follow alone
 * writes the button and axis arrays; the rest read them, with getAxisShare scaling an axis to
 * -1..1 and stick applying the dead zone to a pair of axes.
 */
#include "PadState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using dun::System::WindowEvent;
using dun::Util::Vec2f;
using dun::Util::Vec2i;

void PadState::follow(const WindowEvent& event) {
    switch (event.type) {
    case WindowEvent::PadButton:
        // Indices past the array are dropped rather than written.
        if (event.button < buttons.size()) {
            buttons[event.button] = event.flag;
        }
        break;
    case WindowEvent::PadAxis:
        if (event.button < axes.size()) {
            axes[event.button] = event.wheel;
        }
        break;
    case WindowEvent::PadConnection:
        clear();
        connected = event.flag;
        break;
    default:
        break;
    }
}

void PadState::clear() {
    buttons.fill(false);
    axes.fill(0);
}

float PadState::getAxisShare(std::uint8_t axis) const {
    // Both ends map to full travel: 32767 gives 1 and -32768 gives -1, and the clamp holds any
    // wider int32 value inside that range.
    const auto value = static_cast<float>(getAxis(axis));
    // The raw range is one longer below the centre than above it.
    return std::clamp(value >= 0.0f ? value / 32767.0f : value / 32768.0f, -1.0f, 1.0f);
}

bool PadState::isAimHeld() const {
    return getAxisShare(WindowEvent::PadLeftTrigger) >= triggerThreshold;
}

std::optional<Vec2f> PadState::stick(std::uint8_t xAxis, std::uint8_t yAxis) const {
    const Vec2f shares(getAxisShare(xAxis), getAxisShare(yAxis));
    // Comparing squared lengths spares a square root: shares (0.2, 0.1) give 0.05 against 0.0625,
    // so the stick counts as centred.
    if (shares.x() * shares.x() + shares.y() * shares.y() < deadZone * deadZone) {
        return std::nullopt;
    }
    return shares;
}

Vec2i PadState::getWalkDirection() const {
    const Vec2i pad((isHeld(WindowEvent::PadRight) ? 1 : 0) - (isHeld(WindowEvent::PadLeft) ? 1 : 0),
                    (isHeld(WindowEvent::PadDown) ? 1 : 0) - (isHeld(WindowEvent::PadUp) ? 1 : 0));
    // While the trigger aims, a released d-pad returns (0, 0) and the stick is not read.
    if (pad != Vec2i(0, 0) || isAimHeld()) {
        return pad;
    }
    const auto pushed = stick(WindowEvent::PadLeftX, WindowEvent::PadLeftY);
    if (!pushed) {
        return pad;
    }
    // Eight sectors of 45 degrees, each centred on its direction, counted clockwise from the right.
    static constexpr Vec2i directions[8] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                            {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    const double angle = std::atan2(static_cast<double>(pushed->y()), static_cast<double>(pushed->x()));
    // atan2 gives -π to π, so the sector runs from -4 to 4; adding 8 before the modulo keeps the
    // index non-negative and folds both -4 and 4 onto left. Shares (0.7, 0.7) give π/4, sector 1,
    // direction (1, 1).
    const long sector = std::lround(angle / (std::numbers::pi_v<double> / 4.0));
    return directions[static_cast<std::size_t>((sector + 8) % 8)];
}

std::optional<Vec2f> PadState::getAimDirection() const {
    // The right stick aims even while the trigger is held.
    if (const auto right = stick(WindowEvent::PadRightX, WindowEvent::PadRightY)) {
        return right;
    }
    if (isAimHeld()) {
        return stick(WindowEvent::PadLeftX, WindowEvent::PadLeftY);
    }
    return std::nullopt;
}
