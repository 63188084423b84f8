/*
 * Maps SDL scancodes to the game's key codes, and key codes to and from the names used in
 * settings. On the first fromScancode call, a table with one entry per SDL scancode is built. Runs
 * of keys (letters, digits, keypad digits, function keys) are filled by offset, then the single
 * keys are written in, and every other scancode stays None. The names array is indexed directly by
 * code. Compile-time checks keep it complete and in code order, and keyFromName searches it
 * linearly with ASCII letter case ignored.
 */
#include "System/KeyCode.h"

#include <SDL.h>
#include <array>
#include <cctype>
#include <iterator>

namespace dun::System::KeyCode {

namespace {

// One scancode and its key code. Two scancodes may share a code, as the Enter entries show.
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

// A code and its settings name. The array of these doubles as the code-to-name index.
struct Named {
    std::int16_t code;
    const char* name;
};

// Every key's one name, in the order of the codes; settings files hold these.
constexpr Named names[] = {
    {A, "A"},
    {B, "B"},
    {C, "C"},
    {D, "D"},
    {E, "E"},
    {F, "F"},
    {G, "G"},
    {H, "H"},
    {I, "I"},
    {J, "J"},
    {K, "K"},
    {L, "L"},
    {M, "M"},
    {N, "N"},
    {O, "O"},
    {P, "P"},
    {Q, "Q"},
    {R, "R"},
    {S, "S"},
    {T, "T"},
    {U, "U"},
    {V, "V"},
    {W, "W"},
    {X, "X"},
    {Y, "Y"},
    {Z, "Z"},
    {Digit0, "0"},
    {Digit1, "1"},
    {Digit2, "2"},
    {Digit3, "3"},
    {Digit4, "4"},
    {Digit5, "5"},
    {Digit6, "6"},
    {Digit7, "7"},
    {Digit8, "8"},
    {Digit9, "9"},
    {Pad0, "Pad0"},
    {Pad1, "Pad1"},
    {Pad2, "Pad2"},
    {Pad3, "Pad3"},
    {Pad4, "Pad4"},
    {Pad5, "Pad5"},
    {Pad6, "Pad6"},
    {Pad7, "Pad7"},
    {Pad8, "Pad8"},
    {Pad9, "Pad9"},
    {NumLock, "NumLock"},
    {PadAdd, "PadAdd"},
    {PadSubtract, "PadSubtract"},
    {PadMultiply, "PadMultiply"},
    {PadDivide, "PadDivide"},
    {PadDecimal, "PadDecimal"},
    {Comma, "Comma"},
    {Period, "Period"},
    {Slash, "Slash"},
    {Backslash, "Backslash"},
    {Semicolon, "Semicolon"},
    {Apostrophe, "Apostrophe"},
    {LeftBracket, "LeftBracket"},
    {RightBracket, "RightBracket"},
    {Grave, "Grave"},
    {Minus, "Minus"},
    {Equals, "Equals"},
    {Up, "Up"},
    {Down, "Down"},
    {Left, "Left"},
    {Right, "Right"},
    {Insert, "Insert"},
    {Delete, "Delete"},
    {Home, "Home"},
    {End, "End"},
    {PageUp, "PageUp"},
    {PageDown, "PageDown"},
    {Backspace, "Backspace"},
    {Space, "Space"},
    {Escape, "Escape"},
    {Enter, "Enter"},
    {PrintScreen, "PrintScreen"},
    {ScrollLock, "ScrollLock"},
    {Pause, "Pause"},
    {Tab, "Tab"},
    {CapsLock, "CapsLock"},
    {RightControl, "RightControl"},
    {LeftControl, "LeftControl"},
    {RightShift, "RightShift"},
    {LeftShift, "LeftShift"},
    {RightAlt, "RightAlt"},
    {LeftAlt, "LeftAlt"},
    {LeftSystem, "LeftSystem"},
    {RightSystem, "RightSystem"},
    {Menu, "Menu"},
    {F1, "F1"},
    {F2, "F2"},
    {F3, "F3"},
    {F4, "F4"},
    {F5, "F5"},
    {F6, "F6"},
    {F7, "F7"},
    {F8, "F8"},
    {F9, "F9"},
    {F10, "F10"},
    {F11, "F11"},
    {F12, "F12"},
    {F13, "F13"},
    {F14, "F14"},
    {F15, "F15"},
};
// Codes run from 0 to F15 without gaps, so this count means each code has exactly one entry.
static_assert(std::size(names) == F15 + 1, "every code needs its name");

// keyName finds a name at its code's index.
constexpr bool inCodeOrder() {
    // An entry out of place fails the build. keyName would otherwise quietly return the wrong
    // key's name.
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (names[i].code != static_cast<std::int16_t>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(inCodeOrder(), "the names must follow the order of the codes");

// ASCII letters compared without their case; names hold nothing else that has a case.
bool sameName(std::string_view a, std::string_view b) {
    // A length mismatch can never match, so the byte comparison below only runs for names of equal
    // length.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps any byte above 127 from being passed to tolower as a
        // negative value.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::array<std::int16_t, SDL_NUM_SCANCODES> buildTable() {
    std::array<std::int16_t, SDL_NUM_SCANCODES> table;
    // Scancodes that no run or single covers stay None.
    table.fill(None);
    // SDL's letter scancodes are contiguous, as are A to Z here: SDL_SCANCODE_A + 2 gives C (2).
    for (int i = 0; i < 26; ++i) {
        table[SDL_SCANCODE_A + i] = static_cast<std::int16_t>(A + i);
    }
    // SDL runs 1 to 9 and then 0, on the main block and on the keypad alike.
    for (int i = 0; i < 9; ++i) {
        // With i = 0, SDL_SCANCODE_1 gives Digit0 + 1, which is Digit1 (27). Both zero keys come
        // from singles.
        table[SDL_SCANCODE_1 + i] = static_cast<std::int16_t>(Digit0 + 1 + i);
        table[SDL_SCANCODE_KP_1 + i] = static_cast<std::int16_t>(Pad0 + 1 + i);
    }
    // SDL numbers F1 to F12 as one run and F13 onward as a separate one, hence the two loops.
    for (int i = 0; i < 12; ++i) {
        table[SDL_SCANCODE_F1 + i] = static_cast<std::int16_t>(F1 + i);
    }
    for (int i = 0; i < 3; ++i) {
        table[SDL_SCANCODE_F13 + i] = static_cast<std::int16_t>(F13 + i);
    }
    // Singles are written after the runs. SDL_SCANCODE_KP_ENTER and SDL_SCANCODE_RETURN both end
    // up as Enter (76).
    for (const Pair& pair : singles) {
        table[pair.scancode] = pair.code;
    }
    return table;
}

} // namespace

std::int16_t fromScancode(int scancode) {
    // A function-local static is built once, on the first call, and C++ makes that first
    // initialisation thread-safe.
    static const auto table = buildTable();
    // Negative or too-large scancodes are rejected before they are used to index the table.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return None;
    }
    return table[static_cast<std::size_t>(scancode)];
}

const char* keyName(std::int16_t code) {
    // inCodeOrder guarantees names[code] belongs to this code. For example, 76 gives "Enter",
    // while None (-1) or 106 gives "".
    if (code < 0 || code >= static_cast<std::int16_t>(std::size(names))) {
        return "";
    }
    return names[code].name;
}

std::int16_t keyFromName(std::string_view name) {
    // The search checks about a hundred entries in code order. For example, "pageup" matches
    // "PageUp" and returns 71, and an unknown or empty name returns None.
    for (const Named& entry : names) {
        if (sameName(entry.name, name)) {
            return entry.code;
        }
    }
    return None;
}

} // namespace dun::System::KeyCode
