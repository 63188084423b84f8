#pragma once

#include "System/WindowEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace dun::System {

// The game controllers of the process, read through SDL's game controller layer, so that every pad in
// its mapping database (or described by SDL_GAMECONTROLLERCONFIG) has the same buttons and axes. Every
// pad plugged in, before or during play, is opened; the first opened is the active one, and only its
// input reaches the game. When it goes, the next remaining pad in the order they came takes over.
class Gamepads {
public:
    // Starts SDL's game controller subsystem. Where it cannot start, no pad is ever opened and the game
    // plays with keyboard and mouse alone. SDL announces the pads already plugged in as events.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Turns one SDL event into what the game sees of it, appended to `out` (nothing for the input of a
    // pad that is not the active one); false for an event that is no controller's.
    bool translate(const SDL_Event& event, std::vector<WindowEvent>& out);

    // Pads open now, the active one included.
    std::size_t getCount() const { return pads.size(); }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::int32_t instance = -1;
    };

    void open(int deviceIndex, std::vector<WindowEvent>& out);
    void close(std::int32_t instance, std::vector<WindowEvent>& out);
    bool isActive(std::int32_t instance) const { return !pads.empty() && pads.front().instance == instance; }
    // Releases every button and centres every axis the active pad last reported down or off centre.
    void releaseActive(std::vector<WindowEvent>& out);

    // In the order they were opened; the front one is active.
    std::vector<Pad> pads;
    // What the game was last told of the active pad: a bit per button held, and each axis's value.
    std::uint32_t heldButtons = 0;
    std::array<std::int32_t, WindowEvent::padAxisCount> axes{};
};

} // namespace dun::System
