/*
 * Declares the game's key codes as consecutive int16 constants from 0 to 105, with None as -1,
 * plus the functions that convert them to and from SDL scancodes and settings names. KeyCode.cpp
 * relies on this numbering. It indexes its name array by code and builds the letter, digit, keypad
 * and function-key entries by adding offsets to the first key of each run. A new key therefore
 * needs a constant, a name entry in the same position, and a code that keeps the values gap-free.
 * The name table's size is checked against F15 + 1, so a code after F15 also means changing that
 * check.
 */
#pragma once

#include <cstdint>
#include <string_view>

// The game's key codes: physical keys, so a binding stays on the same key whatever the keyboard layout.
namespace dun::System::KeyCode {

// The letters start at 0, and the scancode table adds 0 to 25 to A, so A to Z must stay in
// alphabetical, consecutive order.
inline constexpr std::int16_t A = 0;
inline constexpr std::int16_t B = 1;
inline constexpr std::int16_t C = 2;
inline constexpr std::int16_t D = 3;
inline constexpr std::int16_t E = 4;
inline constexpr std::int16_t F = 5;
inline constexpr std::int16_t G = 6;
inline constexpr std::int16_t H = 7;
inline constexpr std::int16_t I = 8;
inline constexpr std::int16_t J = 9;
inline constexpr std::int16_t K = 10;
inline constexpr std::int16_t L = 11;
inline constexpr std::int16_t M = 12;
inline constexpr std::int16_t N = 13;
inline constexpr std::int16_t O = 14;
inline constexpr std::int16_t P = 15;
inline constexpr std::int16_t Q = 16;
inline constexpr std::int16_t R = 17;
inline constexpr std::int16_t S = 18;
inline constexpr std::int16_t T = 19;
inline constexpr std::int16_t U = 20;
inline constexpr std::int16_t V = 21;
inline constexpr std::int16_t W = 22;
inline constexpr std::int16_t X = 23;
inline constexpr std::int16_t Y = 24;
inline constexpr std::int16_t Z = 25;
// Digit1 to Digit9 are built as Digit0 + 1 + i, because SDL places its 0 key after 9.
inline constexpr std::int16_t Digit0 = 26;
inline constexpr std::int16_t Digit1 = 27;
inline constexpr std::int16_t Digit2 = 28;
inline constexpr std::int16_t Digit3 = 29;
inline constexpr std::int16_t Digit4 = 30;
inline constexpr std::int16_t Digit5 = 31;
inline constexpr std::int16_t Digit6 = 32;
inline constexpr std::int16_t Digit7 = 33;
inline constexpr std::int16_t Digit8 = 34;
inline constexpr std::int16_t Digit9 = 35;
// Pad1 to Pad9 follow Pad0 in the same way, built from SDL's keypad run that starts at 1.
inline constexpr std::int16_t Pad0 = 36;
inline constexpr std::int16_t Pad1 = 37;
inline constexpr std::int16_t Pad2 = 38;
inline constexpr std::int16_t Pad3 = 39;
inline constexpr std::int16_t Pad4 = 40;
inline constexpr std::int16_t Pad5 = 41;
inline constexpr std::int16_t Pad6 = 42;
inline constexpr std::int16_t Pad7 = 43;
inline constexpr std::int16_t Pad8 = 44;
inline constexpr std::int16_t Pad9 = 45;
inline constexpr std::int16_t NumLock = 46;
inline constexpr std::int16_t PadAdd = 47;
inline constexpr std::int16_t PadSubtract = 48;
inline constexpr std::int16_t PadMultiply = 49;
inline constexpr std::int16_t PadDivide = 50;
inline constexpr std::int16_t PadDecimal = 51;
inline constexpr std::int16_t Comma = 52;
inline constexpr std::int16_t Period = 53;
inline constexpr std::int16_t Slash = 54;
inline constexpr std::int16_t Backslash = 55;
inline constexpr std::int16_t Semicolon = 56;
inline constexpr std::int16_t Apostrophe = 57;
inline constexpr std::int16_t LeftBracket = 58;
inline constexpr std::int16_t RightBracket = 59;
inline constexpr std::int16_t Grave = 60;
inline constexpr std::int16_t Minus = 61;
inline constexpr std::int16_t Equals = 62;
inline constexpr std::int16_t Up = 63;
inline constexpr std::int16_t Down = 64;
inline constexpr std::int16_t Left = 65;
inline constexpr std::int16_t Right = 66;
inline constexpr std::int16_t Insert = 67;
inline constexpr std::int16_t Delete = 68;
inline constexpr std::int16_t Home = 69;
inline constexpr std::int16_t End = 70;
inline constexpr std::int16_t PageUp = 71;
inline constexpr std::int16_t PageDown = 72;
inline constexpr std::int16_t Backspace = 73;
inline constexpr std::int16_t Space = 74;
inline constexpr std::int16_t Escape = 75;
// Both the main Return key and the keypad Enter give this code, so a binding to Enter answers to
// either key.
inline constexpr std::int16_t Enter = 76;
inline constexpr std::int16_t PrintScreen = 77;
inline constexpr std::int16_t ScrollLock = 78;
inline constexpr std::int16_t Pause = 79;
inline constexpr std::int16_t Tab = 80;
inline constexpr std::int16_t CapsLock = 81;
inline constexpr std::int16_t RightControl = 82;
inline constexpr std::int16_t LeftControl = 83;
inline constexpr std::int16_t RightShift = 84;
inline constexpr std::int16_t LeftShift = 85;
inline constexpr std::int16_t RightAlt = 86;
inline constexpr std::int16_t LeftAlt = 87;
inline constexpr std::int16_t LeftSystem = 88;
inline constexpr std::int16_t RightSystem = 89;
inline constexpr std::int16_t Menu = 90;
// F1 to F12 are filled from a single SDL run by offset from F1.
inline constexpr std::int16_t F1 = 91;
inline constexpr std::int16_t F2 = 92;
inline constexpr std::int16_t F3 = 93;
inline constexpr std::int16_t F4 = 94;
inline constexpr std::int16_t F5 = 95;
inline constexpr std::int16_t F6 = 96;
inline constexpr std::int16_t F7 = 97;
inline constexpr std::int16_t F8 = 98;
inline constexpr std::int16_t F9 = 99;
inline constexpr std::int16_t F10 = 100;
inline constexpr std::int16_t F11 = 101;
inline constexpr std::int16_t F12 = 102;
// F13 starts a second run, F13 to F15, matching SDL's separate numbering for those keys.
inline constexpr std::int16_t F13 = 103;
inline constexpr std::int16_t F14 = 104;
// This is the highest code, and the name table is required to hold exactly F15 + 1 entries.
inline constexpr std::int16_t F15 = 105;
// This value lies outside 0 to F15: keyName gives "" for it, and fromScancode and keyFromName
// return it for keys and names they do not know.
inline constexpr std::int16_t None = -1;

// The code of the physical key with this SDL scancode, None for keys the game has no code for.
std::int16_t fromScancode(int scancode);

// The name a settings file uses for the key: "A".."Z", "0".."9", "Pad0".."Pad9", "F1".."F15", and the
// constant's own name for every other key ("Escape", "Left", "PageUp", "LeftShift", ...). Empty for a code
// no key has.
const char* keyName(std::int16_t code);
// The code of the key with this name, letter case ignored; None for a name no key has.
std::int16_t keyFromName(std::string_view name);

} // namespace dun::System::KeyCode
