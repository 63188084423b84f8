/*
 * Turns one window event into a menu action. A pad button's release is read by its d-pad and A/B
 * buttons. A key's release is read by the fixed arrows, the movement keys bound in the pipeline
 * values, Enter and Escape. Anything else gives NONE.
 */
#include "MenuInput.h"

#include "PipelineValues.h"
#include "System/KeyCode.h"

namespace KeyCode = dun::System::KeyCode;
using dun::System::WindowEvent;

MenuInput::Action MenuInput::actionOf(const WindowEvent& event) {
    if (event.type == WindowEvent::PadButton && !event.flag) {
        switch (event.button) {
        case WindowEvent::PadUp:
            return Action::UP;
        case WindowEvent::PadDown:
            return Action::DOWN;
        case WindowEvent::PadLeft:
            return Action::LEFT;
        case WindowEvent::PadRight:
            return Action::RIGHT;
        case WindowEvent::PadA:
            return Action::CHOOSE;
        case WindowEvent::PadB:
            return Action::BACK;
        default:
            return Action::NONE;
        }
    }
    // A pad button that is pressed rather than released also ends here with NONE.
    if (event.type != WindowEvent::Key || event.flag) {
        return Action::NONE;
    }
    const std::int16_t key = event.key;
    // The movement tests run before Enter and Escape, so a movement key bound to Enter or Escape
    // moves the focus instead of choosing or going back.
    if (key == KeyCode::Up || key == keyMoveUp) {
        return Action::UP;
    }
    if (key == KeyCode::Down || key == keyMoveDown) {
        return Action::DOWN;
    }
    if (key == KeyCode::Left || key == keyMoveLeft) {
        return Action::LEFT;
    }
    if (key == KeyCode::Right || key == keyMoveRight) {
        return Action::RIGHT;
    }
    if (key == KeyCode::Enter) {
        return Action::CHOOSE;
    }
    return key == KeyCode::Escape ? Action::BACK : Action::NONE;
}
