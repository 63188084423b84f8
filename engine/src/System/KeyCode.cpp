#include "System/KeyCode.h"

#include <SDL.h>
#include <array>

namespace dun::System::KeyCode {

namespace {

struct Pair {
    SDL_Scancode scancode;
    std::int16_t code;
};

// Keys that do not follow a run of SDL scancodes.
constexpr Pair singles[] = {
    {SDL_SCANCODE_0, Digit0},
    {SDL_SCANCODE_KP_0, Pad0},
    {SDL_SCANCODE_NUMLOCKCLEAR, NumLock},
    {SDL_SCANCODE_KP_PLUS, PadAdd},
    {SDL_SCANCODE_KP_MINUS, PadSubtract},
    {SDL_SCANCODE_KP_MULTIPLY, PadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, PadDivide},
    {SDL_SCANCODE_KP_PERIOD, PadDecimal},
    {SDL_SCANCODE_COMMA, Comma},
    {SDL_SCANCODE_PERIOD, Period},
    {SDL_SCANCODE_SLASH, Slash},
    {SDL_SCANCODE_BACKSLASH, Backslash},
    {SDL_SCANCODE_SEMICOLON, Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Apostrophe},
    {SDL_SCANCODE_LEFTBRACKET, LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, RightBracket},
    {SDL_SCANCODE_GRAVE, Grave},
    {SDL_SCANCODE_MINUS, Minus},
    {SDL_SCANCODE_EQUALS, Equals},
    {SDL_SCANCODE_UP, Up},
    {SDL_SCANCODE_DOWN, Down},
    {SDL_SCANCODE_LEFT, Left},
    {SDL_SCANCODE_RIGHT, Right},
    {SDL_SCANCODE_INSERT, Insert},
    {SDL_SCANCODE_DELETE, Delete},
    {SDL_SCANCODE_HOME, Home},
    {SDL_SCANCODE_END, End},
    {SDL_SCANCODE_PAGEUP, PageUp},
    {SDL_SCANCODE_PAGEDOWN, PageDown},
    {SDL_SCANCODE_BACKSPACE, Backspace},
    {SDL_SCANCODE_SPACE, Space},
    {SDL_SCANCODE_ESCAPE, Escape},
    {SDL_SCANCODE_RETURN, Enter},
    // The keypad's Enter is the same key to the game, as it is to Windows.
    {SDL_SCANCODE_KP_ENTER, Enter},
    {SDL_SCANCODE_PRINTSCREEN, PrintScreen},
    {SDL_SCANCODE_SCROLLLOCK, ScrollLock},
    {SDL_SCANCODE_PAUSE, Pause},
    {SDL_SCANCODE_TAB, Tab},
    {SDL_SCANCODE_CAPSLOCK, CapsLock},
    {SDL_SCANCODE_RCTRL, RightControl},
    {SDL_SCANCODE_LCTRL, LeftControl},
    {SDL_SCANCODE_RSHIFT, RightShift},
    {SDL_SCANCODE_LSHIFT, LeftShift},
    {SDL_SCANCODE_RALT, RightAlt},
    {SDL_SCANCODE_LALT, LeftAlt},
    {SDL_SCANCODE_LGUI, LeftSystem},
    {SDL_SCANCODE_RGUI, RightSystem},
    {SDL_SCANCODE_APPLICATION, Menu},
};

std::array<std::int16_t, SDL_NUM_SCANCODES> buildTable() {
    std::array<std::int16_t, SDL_NUM_SCANCODES> table;
    table.fill(None);
    for (int i = 0; i < 26; ++i) {
        table[SDL_SCANCODE_A + i] = static_cast<std::int16_t>(A + i);
    }
    // SDL runs 1 to 9 and then 0, on the main block and on the keypad alike.
    for (int i = 0; i < 9; ++i) {
        table[SDL_SCANCODE_1 + i] = static_cast<std::int16_t>(Digit0 + 1 + i);
        table[SDL_SCANCODE_KP_1 + i] = static_cast<std::int16_t>(Pad0 + 1 + i);
    }
    for (int i = 0; i < 12; ++i) {
        table[SDL_SCANCODE_F1 + i] = static_cast<std::int16_t>(F1 + i);
    }
    for (int i = 0; i < 3; ++i) {
        table[SDL_SCANCODE_F13 + i] = static_cast<std::int16_t>(F13 + i);
    }
    for (const Pair& pair : singles) {
        table[pair.scancode] = pair.code;
    }
    return table;
}

} // namespace

std::int16_t fromScancode(int scancode) {
    static const auto table = buildTable();
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return None;
    }
    return table[static_cast<std::size_t>(scancode)];
}

} // namespace dun::System::KeyCode
