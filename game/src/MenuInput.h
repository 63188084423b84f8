#pragma once

#include "System/WindowEvent.h"

// What a key (or a pad's button) asks of a menu: every screen of the game is used with the keyboard alone as
// well as with the mouse. The arrows and the bound movement keys move the focus, Enter chooses, Escape goes
// back; the pad's d-pad moves, its A (bottom) button chooses and B (right) goes back.
class MenuInput {
public:
    enum class Action { NONE, UP, DOWN, LEFT, RIGHT, CHOOSE, BACK };

    // The action of a key's release, as the menu has always answered keys (a press held over a screen's
    // change is not taken by the next screen); presses and other events ask for none.
    static Action actionOf(const dun::System::WindowEvent& event);
};
