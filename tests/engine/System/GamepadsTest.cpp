#include "System/Window.h"
#include "support/PadEvents.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using dun::System::Window;
using dun::System::WindowEvent;

namespace {

using test::padAxis;
using test::padButton;
using test::padConnection;

// A pad plugged in through SDL's virtual joystick driver, typed as a game controller so that SDL maps it
// as one: its joystick buttons and axes are numbered as the controller's (A to the d-pad, the two sticks
// and the triggers). Unplugged at scope end if still in.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.button_mask = (1U << desc.nbuttons) - 1;
        desc.axis_mask = (1U << desc.naxes) - 1;
        desc.name = "Dunmoor test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) {
            instance = SDL_JoystickGetDeviceInstanceID(index);
            joystick = SDL_JoystickOpen(index);
        }
    }
    ~VirtualPad() {
        unplug();
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
        }
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool isPlugged() const { return joystick != nullptr && instance >= 0; }
    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(joystick, which, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(SDL_GameControllerAxis which, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, which, value);
    }
    void unplug() {
        // Device indices shift as pads come and go; the instance stays.
        for (int index = 0; instance >= 0 && index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
                SDL_JoystickDetachVirtual(index);
                instance = -1;
            }
        }
    }

private:
    SDL_JoystickID instance = -1;
    SDL_Joystick* joystick = nullptr;
};

bool samePadEvent(const WindowEvent& a, const WindowEvent& b) {
    return a.type == b.type && a.button == b.button && a.wheel == b.wheel && a.flag == b.flag &&
           a.key == -1 && a.position == dun::Util::Vec2i(0, 0);
}

// The pad events in any order, each once, and nothing else.
void expectPadEvents(std::vector<WindowEvent> actual, const std::vector<WindowEvent>& expected) {
    EXPECT_EQ(actual.size(), expected.size());
    for (const WindowEvent& wanted : expected) {
        const auto found = std::find_if(actual.begin(), actual.end(), [&](const WindowEvent& event) {
            return samePadEvent(event, wanted);
        });
        if (found == actual.end()) {
            ADD_FAILURE() << "missing: type " << wanted.type << " button " << int(wanted.button) << " wheel "
                          << wanted.wheel << " flag " << wanted.flag;
        } else {
            actual.erase(found);
        }
    }
}

class GamepadsTest : public testing::Test {
protected:
    GamepadsTest() {
        Window::pumpMessages();
        window.getEvents().clear();
    }

    // What the window queued of the pads over a few passes of the pump; its other events are dropped.
    std::vector<WindowEvent> padEvents() {
        for (int pass = 0; pass < 3; ++pass) {
            Window::pumpMessages();
        }
        std::vector<WindowEvent> events;
        for (const WindowEvent& event : window.getEvents()) {
            if (event.type >= WindowEvent::PadButton) {
                events.push_back(event);
            }
        }
        window.getEvents().clear();
        return events;
    }

    // Without the keyboard focus SDL drops what pads do, and the shared display may give the focus to no
    // window: these tests are about the pads, not the focus.
    bool backgroundEvents = SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1") == SDL_TRUE;
    Window window{"Dunmoor pads", {160, 120}};
};

} // namespace

TEST_F(GamepadsTest, APluggedPadsSticksAndButtonsArriveAndUnpluggingReleasesThem) {
    VirtualPad pad;
    ASSERT_TRUE(pad.isPlugged()) << SDL_GetError();
    expectPadEvents(padEvents(), {padConnection(true)});

    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    expectPadEvents(padEvents(),
                    {padAxis(WindowEvent::PadLeftX, 32767), padAxis(WindowEvent::PadLeftY, -32768),
                     padButton(WindowEvent::PadA, true), padButton(WindowEvent::PadLeftShoulder, true)});
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    expectPadEvents(padEvents(), {padButton(WindowEvent::PadLeftShoulder, false),
                                  padAxis(WindowEvent::PadRightTrigger, 32767)});

    // Held as it goes: everything comes back to rest before the game hears that the last pad went.
    pad.unplug();
    const auto gone = padEvents();
    ASSERT_FALSE(gone.empty());
    EXPECT_TRUE(samePadEvent(gone.back(), padConnection(false)));
    expectPadEvents(gone, {padAxis(WindowEvent::PadLeftX, 0), padAxis(WindowEvent::PadLeftY, 0),
                           padAxis(WindowEvent::PadRightTrigger, 0), padButton(WindowEvent::PadA, false),
                           padConnection(false)});
}

TEST_F(GamepadsTest, OnlyTheFirstPadIsHeardAndTheNextTakesOverWhenItGoes) {
    VirtualPad first;
    VirtualPad second;
    ASSERT_TRUE(first.isPlugged() && second.isPlugged()) << SDL_GetError();
    expectPadEvents(padEvents(), {padConnection(true)});

    second.button(SDL_CONTROLLER_BUTTON_A, true);
    first.button(SDL_CONTROLLER_BUTTON_B, true);
    expectPadEvents(padEvents(), {padButton(WindowEvent::PadB, true)});

    first.unplug();
    expectPadEvents(padEvents(), {padButton(WindowEvent::PadB, false), padConnection(true)});
    // The new active pad's A was never heard, so it is neither held nor released.
    second.button(SDL_CONTROLLER_BUTTON_X, true);
    second.axis(SDL_CONTROLLER_AXIS_RIGHTX, -20000);
    expectPadEvents(padEvents(),
                    {padButton(WindowEvent::PadX, true), padAxis(WindowEvent::PadRightX, -20000)});

    // A pad plugged in now waits behind it.
    VirtualPad third;
    ASSERT_TRUE(third.isPlugged()) << SDL_GetError();
    third.button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_TRUE(padEvents().empty());

    second.unplug();
    third.unplug();
    const auto gone = padEvents();
    expectPadEvents(gone, {padButton(WindowEvent::PadX, false), padAxis(WindowEvent::PadRightX, 0),
                           padConnection(true), padConnection(false)});
    ASSERT_FALSE(gone.empty());
    EXPECT_TRUE(samePadEvent(gone.back(), padConnection(false)));
}
