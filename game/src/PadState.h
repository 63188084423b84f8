#pragma once

#include "System/WindowEvent.h"
#include "utilities/BasicVector.h"

#include <array>
#include <cstdint>
#include <optional>

// The active gamepad as the input events have left it: the buttons held, each axis's value, and the
// walk and the aim they ask for. Only the events drive it, so a replayed run drives it the same way.
// Directions are on the screen: x to the right, y downward.
class PadState {
public:
    // The share of a stick's full travel it must leave the centre by before it counts.
    static constexpr float deadZone = 0.25f;
    // The share of its travel a trigger must be pulled by to count as held.
    static constexpr float triggerThreshold = 0.5f;

    // Takes one input event; events other than the pad's change nothing. A pad connected or gone leaves
    // nothing held: the one that came in has not yet said what it holds.
    void follow(const dun::System::WindowEvent& event);
    // Nothing held, every axis centred.
    void clear();

    // Whether a pad is active, as the events last said.
    bool isConnected() const { return connected; }
    bool isHeld(std::uint8_t button) const { return button < buttons.size() && buttons[button]; }
    // The raw value, 0 for an axis the pad does not have.
    std::int32_t getAxis(std::uint8_t axis) const { return axis < axes.size() ? axes[axis] : 0; }
    // The value as a share of full travel, from -1 to 1.
    float getAxisShare(std::uint8_t axis) const;
    // The left trigger turns the left stick from walking to aiming.
    bool isAimHeld() const;

    // Where to walk, -1, 0 or 1 on each axis: the d-pad while any of it is down, otherwise the left stick
    // out of its dead zone, to the nearest of the eight directions. The stick does not walk while the
    // left trigger holds it to aiming.
    dun::Util::Vec2i getWalkDirection() const;
    // Where to aim, not of unit length: the right stick out of its dead zone, otherwise the left one while
    // the left trigger is held; nothing while neither aims.
    std::optional<dun::Util::Vec2f> getAimDirection() const;

private:
    // The stick of the two axes, or nothing inside the dead zone.
    std::optional<dun::Util::Vec2f> stick(std::uint8_t xAxis, std::uint8_t yAxis) const;

    std::array<bool, dun::System::WindowEvent::padButtonCount> buttons{};
    std::array<std::int32_t, dun::System::WindowEvent::padAxisCount> axes{};
    bool connected = false;
};
