/*
 * Turns SDL game controller events into the game's WindowEvents. Pads are kept in the order they
 * were opened, and only the front one's buttons and axes reach the game. translate sends device
 * arrivals and removals to open and close. It passes on button and axis input only when the value
 * differs from what heldButtons and axes say the game was last told. When the active pad goes,
 * releaseActive first reports its held buttons as released and its axes as centred, so nothing
 * stays stuck; a connection event then tells whether another pad has taken over.
 */
#include "System/Gamepads.h"

#include <SDL.h>
#include <algorithm>

namespace dun::System {

// The game reads SDL's numbers without SDL's headers.
static_assert(WindowEvent::PadA == SDL_CONTROLLER_BUTTON_A && WindowEvent::PadY == SDL_CONTROLLER_BUTTON_Y &&
              WindowEvent::PadStart == SDL_CONTROLLER_BUTTON_START &&
              WindowEvent::PadLeftShoulder == SDL_CONTROLLER_BUTTON_LEFTSHOULDER &&
              WindowEvent::PadRightShoulder == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
              WindowEvent::PadUp == SDL_CONTROLLER_BUTTON_DPAD_UP &&
              WindowEvent::PadRight == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              WindowEvent::padButtonCount == SDL_CONTROLLER_BUTTON_MAX);
// Axis numbers must match SDL's, because moved.axis is used directly as an index into axes and is
// passed to the game unchanged.
static_assert(WindowEvent::PadLeftX == SDL_CONTROLLER_AXIS_LEFTX &&
              WindowEvent::PadRightY == SDL_CONTROLLER_AXIS_RIGHTY &&
              WindowEvent::PadLeftTrigger == SDL_CONTROLLER_AXIS_TRIGGERLEFT &&
              WindowEvent::PadRightTrigger == SDL_CONTROLLER_AXIS_TRIGGERRIGHT &&
              WindowEvent::padAxisCount == SDL_CONTROLLER_AXIS_MAX);
// Each button index is shifted into a single 32-bit word, so every button number below
// padButtonCount needs its own bit.
static_assert(WindowEvent::padButtonCount <= 32, "the held buttons are kept as bits of 32");

namespace {

// The button index goes in `button` and pressed-or-released goes in `flag`.
WindowEvent buttonEvent(std::uint8_t button, bool pressed) {
    WindowEvent event;
    event.type = WindowEvent::PadButton;
    event.button = button;
    event.flag = pressed;
    return event;
}

// Axis events reuse `button` for the axis index and `wheel` for the raw SDL value.
WindowEvent axisEvent(std::uint8_t axis, std::int32_t value) {
    WindowEvent event;
    event.type = WindowEvent::PadAxis;
    event.button = axis;
    event.wheel = value;
    return event;
}

// `flag` is true while some pad is active and false once none is left.
WindowEvent connectionEvent(bool connected) {
    WindowEvent event;
    event.type = WindowEvent::PadConnection;
    event.flag = connected;
    return event;
}

} // namespace

Gamepads::Gamepads() {
    // No pads is no reason to stop the game: a failure leaves SDL sending no controller events.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Gamepads::~Gamepads() {
    for (const Pad& pad : pads) {
        SDL_GameControllerClose(pad.controller);
    }
}

// Every controller event returns true, even one that appends nothing, so the caller does not go on
// to treat it as a window event.
bool Gamepads::translate(const SDL_Event& event, std::vector<WindowEvent>& out) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device SDL's `which` is a device index; for a removed one it is a joystick
        // instance ID, which is what close matches against.
        open(event.cdevice.which, out);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(event.cdevice.which, out);
        return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
        // The pad's buttons keep their names under a new mapping; nothing the game holds changes.
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const auto& pressed = event.cbutton;
        // Input from any pad but the front one is dropped, and so are buttons whose bit would fall
        // outside heldButtons.
        if (!isActive(pressed.which) || pressed.button >= WindowEvent::padButtonCount) {
            return true;
        }
        // For example, button 4 gives bit 0x10.
        const std::uint32_t bit = 1U << pressed.button;
        const bool down = pressed.state == SDL_PRESSED;
        // SDL releases what a pad held when it goes; a release the game has already seen is not repeated.
        if (((heldButtons & bit) != 0) == down) {
            return true;
        }
        // For example, heldButtons 0b0101 with button 2 released becomes 0b0001.
        heldButtons = down ? heldButtons | bit : heldButtons & ~bit;
        out.push_back(buttonEvent(pressed.button, down));
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const auto& moved = event.caxis;
        // A motion that repeats the last reported value sends nothing, because axes always holds
        // what the game already has.
        if (!isActive(moved.which) || moved.axis >= WindowEvent::padAxisCount ||
            axes[moved.axis] == moved.value) {
            return true;
        }
        axes[moved.axis] = moved.value;
        out.push_back(axisEvent(moved.axis, moved.value));
        return true;
    }
    default:
        return false;
    }
}

void Gamepads::open(int deviceIndex, std::vector<WindowEvent>& out) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    // Two opens are compared by instance ID, since the same pad can come back under a different
    // device index.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    const bool known =
        std::any_of(pads.begin(), pads.end(), [&](const Pad& pad) { return pad.instance == instance; });
    if (known) {
        // Opening an open pad hands back the same controller with one more reference.
        SDL_GameControllerClose(controller);
        return;
    }
    pads.push_back(Pad{controller, instance});
    // Only the first pad announces a connection. Later pads wait behind it silently until it goes.
    if (pads.size() == 1) {
        out.push_back(connectionEvent(true));
    }
}

void Gamepads::close(std::int32_t instance, std::vector<WindowEvent>& out) {
    // SDL reports every joystick that goes, pads or not.
    const auto found =
        std::find_if(pads.begin(), pads.end(), [&](const Pad& pad) { return pad.instance == instance; });
    if (found == pads.end()) {
        return;
    }
    // The front pad is the active one, so input state has to be released only when that pad is
    // removed.
    const bool wasActive = found == pads.begin();
    SDL_GameControllerClose(found->controller);
    pads.erase(found);
    if (wasActive) {
        // Releases are queued before the connection event. heldButtons and axes are reset to zero,
        // so the next pad starts from a released state.
        releaseActive(out);
        out.push_back(connectionEvent(!pads.empty()));
    }
}

void Gamepads::releaseActive(std::vector<WindowEvent>& out) {
    for (std::uint8_t button = 0; button < WindowEvent::padButtonCount; ++button) {
        if ((heldButtons & (1U << button)) != 0) {
            out.push_back(buttonEvent(button, false));
        }
    }
    heldButtons = 0;
    for (std::uint8_t axis = 0; axis < WindowEvent::padAxisCount; ++axis) {
        if (axes[axis] != 0) {
            out.push_back(axisEvent(axis, 0));
        }
    }
    axes.fill(0);
}

} // namespace dun::System
