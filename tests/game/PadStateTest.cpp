#include "PadState.h"
#include "support/PadEvents.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2i;

namespace {

using test::padAxis;
using test::padButton;
using test::padConnection;

PadState withStick(std::uint8_t xAxis, std::int32_t x, std::int32_t y) {
    PadState pad;
    pad.follow(padConnection(true));
    pad.follow(padAxis(xAxis, x));
    pad.follow(padAxis(static_cast<std::uint8_t>(xAxis + 1), y));
    return pad;
}

} // namespace

// The left stick walks toward the nearest of eight screen directions once it leaves a dead zone of a
// quarter of its travel, measured round the centre so that a diagonal push counts as a straight one does.
TEST(PadState, TheLeftStickWalksEightDirectionsOutsideTheDeadZone) {
    const struct {
        std::int32_t x, y;
        Vec2i walk;
    } cases[] = {
        {0, 0, {0, 0}},
        {8000, 0, {0, 0}},          // just inside a quarter of the travel
        {0, -8300, {0, -1}},        // just outside it
        {6000, 6000, {1, 1}},       // neither axis is past a quarter, the push as a whole is
        {32767, 0, {1, 0}},         // right
        {32767, 32767, {1, 1}},     // down-right
        {0, 32767, {0, 1}},         // down
        {-32768, 32767, {-1, 1}},   // down-left
        {-32768, 0, {-1, 0}},       // left
        {-32768, -32768, {-1, -1}}, // up-left
        {0, -32768, {0, -1}},       // up
        {32767, -32768, {1, -1}},   // up-right
        {32767, 12000, {1, 0}},     // 20 degrees below the right: still the right
        {32767, 16000, {1, 1}},     // 26 degrees: the diagonal
        {-12000, -32768, {0, -1}},  // 20 degrees left of up: still up
    };
    for (const auto& c : cases) {
        const PadState pad = withStick(WindowEvent::PadLeftX, c.x, c.y);
        EXPECT_EQ(pad.getWalkDirection(), c.walk) << c.x << ", " << c.y;
    }
}

TEST(PadState, TheDpadWalksAndOutranksTheStick) {
    const struct {
        std::vector<std::uint8_t> held;
        Vec2i walk;
    } cases[] = {
        {{WindowEvent::PadUp}, {0, -1}},
        {{WindowEvent::PadDown, WindowEvent::PadLeft}, {-1, 1}},
        {{WindowEvent::PadRight, WindowEvent::PadUp}, {1, -1}},
        // Opposite arrows cancel, and the stick, pushed left, walks instead.
        {{WindowEvent::PadLeft, WindowEvent::PadRight}, {-1, 0}},
    };
    for (const auto& c : cases) {
        PadState pad = withStick(WindowEvent::PadLeftX, -32768, 0);
        for (const std::uint8_t button : c.held) {
            pad.follow(padButton(button, true));
        }
        EXPECT_EQ(pad.getWalkDirection(), c.walk) << c.held.size() << " held, first " << int(c.held[0]);
    }
    // Let go, the stick walks again.
    PadState pad = withStick(WindowEvent::PadLeftX, 0, 32767);
    pad.follow(padButton(WindowEvent::PadRight, true));
    EXPECT_EQ(pad.getWalkDirection(), Vec2i(1, 0));
    pad.follow(padButton(WindowEvent::PadRight, false));
    EXPECT_EQ(pad.getWalkDirection(), Vec2i(0, 1));
}

TEST(PadState, TheRightStickAimsAndTheLeftTriggerTurnsTheLeftStickFromWalkingToAiming) {
    PadState pad = withStick(WindowEvent::PadRightX, 4000, 4000);
    EXPECT_FALSE(pad.getAimDirection()) << "inside the dead zone";
    pad.follow(padAxis(WindowEvent::PadRightY, -32768));
    ASSERT_TRUE(pad.getAimDirection());
    EXPECT_FLOAT_EQ(pad.getAimDirection()->y(), -1.0f);
    EXPECT_NEAR(pad.getAimDirection()->x(), 4000.0f / 32767.0f, 1e-6f);

    pad = withStick(WindowEvent::PadLeftX, -32768, 0);
    EXPECT_FALSE(pad.getAimDirection());
    pad.follow(padAxis(WindowEvent::PadLeftTrigger, 16000));
    EXPECT_EQ(pad.getWalkDirection(), Vec2i(-1, 0)) << "a trigger pulled less than half is not held";
    pad.follow(padAxis(WindowEvent::PadLeftTrigger, 20000));
    EXPECT_EQ(pad.getWalkDirection(), Vec2i(0, 0));
    ASSERT_TRUE(pad.getAimDirection());
    EXPECT_FLOAT_EQ(pad.getAimDirection()->x(), -1.0f);
    // The d-pad still walks while the left stick aims, and the right stick outranks it.
    pad.follow(padButton(WindowEvent::PadDown, true));
    EXPECT_EQ(pad.getWalkDirection(), Vec2i(0, 1));
    pad.follow(padAxis(WindowEvent::PadRightY, 32767));
    EXPECT_FLOAT_EQ(pad.getAimDirection()->y(), 1.0f);
    EXPECT_FLOAT_EQ(pad.getAimDirection()->x(), 0.0f);
}

// A pad that goes leaves nothing walking, aiming or held, even when the events that would have let go of
// everything never came (a recording cut there, a pad pulled out while the window had no focus).
TEST(PadState, APadGoneReleasesEverything) {
    PadState pad = withStick(WindowEvent::PadLeftX, 32767, 32767);
    pad.follow(padButton(WindowEvent::PadY, true));
    pad.follow(padButton(WindowEvent::PadRight, true));
    pad.follow(padAxis(WindowEvent::PadRightX, 32767));
    pad.follow(padAxis(WindowEvent::PadLeftTrigger, 32767));
    ASSERT_TRUE(pad.isConnected());
    ASSERT_TRUE(pad.isHeld(WindowEvent::PadY));

    pad.follow(padConnection(false));
    EXPECT_FALSE(pad.isConnected());
    for (std::uint8_t button = 0; button < WindowEvent::padButtonCount; ++button) {
        EXPECT_FALSE(pad.isHeld(button)) << int(button);
    }
    for (std::uint8_t axis = 0; axis < WindowEvent::padAxisCount; ++axis) {
        EXPECT_EQ(pad.getAxis(axis), 0) << int(axis);
    }
    EXPECT_EQ(pad.getWalkDirection(), Vec2i(0, 0));
    EXPECT_FALSE(pad.getAimDirection());
}

// A recording may hold any numbers: what no pad has is passed over, and other input changes nothing.
TEST(PadState, NumbersNoPadHasAndOtherInputArePassedOver) {
    PadState pad;
    pad.follow(padButton(200, true));
    constexpr auto noAxis = static_cast<std::uint8_t>(WindowEvent::padAxisCount);
    pad.follow(padAxis(noAxis, 32767));
    WindowEvent key;
    key.type = WindowEvent::Key;
    key.key = 3;
    key.flag = true;
    pad.follow(key);
    WindowEvent click;
    click.type = WindowEvent::Mouse;
    click.button = WindowEvent::PadA;
    click.flag = true;
    pad.follow(click);
    EXPECT_FALSE(pad.isHeld(200));
    EXPECT_FALSE(pad.isHeld(WindowEvent::PadA));
    EXPECT_EQ(pad.getAxis(noAxis), 0);
    EXPECT_EQ(pad.getWalkDirection(), Vec2i(0, 0));
    EXPECT_FALSE(pad.isConnected());
}
