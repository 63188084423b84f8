/*
 * Checks how SDL scancodes map to the engine's dense key codes and how those codes map to names.
 * fromScancode is tested three ways: a table of chosen keys, a list of keys and out-of-range
 * values that must give -1, and a sweep over every scancode that counts how often each code from 0
 * to 105 is hit. keyName and keyFromName are tested as a round trip over every code up to F15,
 * against the exact spellings listed, for lookup in any case, and for names and codes that have no
 * key.
 */
#include "System/KeyCode.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace KeyCode = dun::System::KeyCode;

// Each row pairs a physical key with the code fromScancode must give. Return and keypad Enter both
// give 76, and the sweep below allows only Enter to appear twice.
TEST(KeyCode, PhysicalKeysMapToTheirCodes) {
    const struct {
        SDL_Scancode scancode;
        int code;
    } cases[] = {
        {SDL_SCANCODE_A, 0},
        {SDL_SCANCODE_D, 3},
        {SDL_SCANCODE_Z, 25},
        {SDL_SCANCODE_0, 26},
        {SDL_SCANCODE_1, 27},
        {SDL_SCANCODE_9, 35},
        {SDL_SCANCODE_KP_0, 36},
        {SDL_SCANCODE_KP_1, 37},
        {SDL_SCANCODE_KP_9, 45},
        {SDL_SCANCODE_NUMLOCKCLEAR, 46},
        {SDL_SCANCODE_KP_PLUS, 47},
        {SDL_SCANCODE_KP_MINUS, 48},
        {SDL_SCANCODE_KP_MULTIPLY, 49},
        {SDL_SCANCODE_KP_DIVIDE, 50},
        {SDL_SCANCODE_KP_PERIOD, 51},
        {SDL_SCANCODE_COMMA, 52},
        {SDL_SCANCODE_PERIOD, 53},
        {SDL_SCANCODE_SLASH, 54},
        {SDL_SCANCODE_BACKSLASH, 55},
        {SDL_SCANCODE_SEMICOLON, 56},
        {SDL_SCANCODE_APOSTROPHE, 57},
        {SDL_SCANCODE_LEFTBRACKET, 58},
        {SDL_SCANCODE_RIGHTBRACKET, 59},
        {SDL_SCANCODE_GRAVE, 60},
        {SDL_SCANCODE_MINUS, 61},
        {SDL_SCANCODE_EQUALS, 62},
        {SDL_SCANCODE_UP, 63},
        {SDL_SCANCODE_DOWN, 64},
        {SDL_SCANCODE_LEFT, 65},
        {SDL_SCANCODE_RIGHT, 66},
        {SDL_SCANCODE_INSERT, 67},
        {SDL_SCANCODE_DELETE, 68},
        {SDL_SCANCODE_HOME, 69},
        {SDL_SCANCODE_END, 70},
        {SDL_SCANCODE_PAGEUP, 71},
        {SDL_SCANCODE_PAGEDOWN, 72},
        {SDL_SCANCODE_BACKSPACE, 73},
        {SDL_SCANCODE_SPACE, 74},
        {SDL_SCANCODE_ESCAPE, 75},
        {SDL_SCANCODE_RETURN, 76},
        {SDL_SCANCODE_KP_ENTER, 76},
        {SDL_SCANCODE_PRINTSCREEN, 77},
        {SDL_SCANCODE_SCROLLLOCK, 78},
        {SDL_SCANCODE_PAUSE, 79},
        {SDL_SCANCODE_TAB, 80},
        {SDL_SCANCODE_CAPSLOCK, 81},
        {SDL_SCANCODE_RCTRL, 82},
        {SDL_SCANCODE_LCTRL, 83},
        {SDL_SCANCODE_RSHIFT, 84},
        {SDL_SCANCODE_LSHIFT, 85},
        {SDL_SCANCODE_RALT, 86},
        {SDL_SCANCODE_LALT, 87},
        {SDL_SCANCODE_LGUI, 88},
        {SDL_SCANCODE_RGUI, 89},
        {SDL_SCANCODE_APPLICATION, 90},
        {SDL_SCANCODE_F1, 91},
        {SDL_SCANCODE_F11, 101},
        {SDL_SCANCODE_F12, 102},
        {SDL_SCANCODE_F13, 103},
        {SDL_SCANCODE_F15, 105},
    };
    for (const auto& c : cases) {
        // The scancode's SDL name goes into the failure message, so a wrong row shows up by key
        // rather than by its place in the table.
        EXPECT_EQ(KeyCode::fromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(KeyCode, KeysWithoutACodeAndOutOfRangeScancodesGiveMinusOne) {
    // -1 and SDL_NUM_SCANCODES lie just outside the valid range at each end, so both bounds are
    // probed. The other four are valid scancodes that have no code.
    for (const int scancode :
         {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_F16), int(SDL_SCANCODE_NONUSBACKSLASH),
          int(SDL_SCANCODE_MUTE), -1, int(SDL_NUM_SCANCODES)}) {
        EXPECT_EQ(KeyCode::fromScancode(scancode), -1) << scancode;
    }
}

TEST(KeyCode, EveryCodeFrom0To105BelongsToExactlyOneKeyButEnter) {
    // One counter for each code from 0 to 105. The ASSERTs below return from the test before an
    // out-of-range code could index past the array.
    int seen[106] = {};
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const int code = KeyCode::fromScancode(s);
        ASSERT_GE(code, -1);
        ASSERT_LE(code, 105);
        if (code >= 0) {
            ++seen[code];
        }
    }
    // Every code must be hit exactly once, except Enter, which two scancodes share. This makes the
    // codes a dense range with no gaps and no other duplicates.
    for (int code = 0; code <= 105; ++code) {
        EXPECT_EQ(seen[code], code == KeyCode::Enter ? 2 : 1) << code;
    }
}

// ---- Key names ----

TEST(KeyCode, EveryCodeHasANameThatLeadsBackToIt) {
    // The set checks that names are distinct: codes 0 to F15 must give F15 + 1 different names.
    std::set<std::string> names;
    for (std::int16_t code = 0; code <= KeyCode::F15; ++code) {
        const std::string name = KeyCode::keyName(code);
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(KeyCode::keyFromName(name), code) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(KeyCode::F15 + 1));
}

TEST(KeyCode, NamesAreTheOnesSettingsFilesUse) {
    const struct {
        std::int16_t code;
        const char* name;
    } cases[] = {
        {KeyCode::A, "A"},         {KeyCode::Z, "Z"},           {KeyCode::Digit0, "0"},
        {KeyCode::Digit9, "9"},    {KeyCode::Pad0, "Pad0"},     {KeyCode::Tab, "Tab"},
        {KeyCode::Space, "Space"}, {KeyCode::Escape, "Escape"}, {KeyCode::Enter, "Enter"},
        {KeyCode::Left, "Left"},   {KeyCode::Right, "Right"},   {KeyCode::Up, "Up"},
        {KeyCode::Down, "Down"},   {KeyCode::PageUp, "PageUp"}, {KeyCode::LeftShift, "LeftShift"},
        {KeyCode::F1, "F1"},       {KeyCode::F15, "F15"},
    };
    for (const auto& c : cases) {
        // keyName returns a C string, so STREQ compares contents rather than pointers.
        EXPECT_STREQ(KeyCode::keyName(c.code), c.name) << c.code;
    }
}

TEST(KeyCode, NamesAreFoundWhateverTheirCase) {
    // Case is ignored in lookup: lowercase "pad7" and uppercase "PAGEDOWN" still resolve.
    EXPECT_EQ(KeyCode::keyFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCode::keyFromName("PAGEDOWN"), KeyCode::PageDown);
    EXPECT_EQ(KeyCode::keyFromName("a"), KeyCode::A);
    EXPECT_EQ(KeyCode::keyFromName("pad7"), KeyCode::Pad7);
}

TEST(KeyCode, UnknownNamesAndCodesHaveNoKey) {
    // Near misses give None: other spellings of real keys, a code past F15, a number with two
    // digits, a space on either side, and the empty string.
    for (const char* name : {"", "Esc", "Return", "AA", "F16", "10", " A", "Digit0", "A "}) {
        EXPECT_EQ(KeyCode::keyFromName(name), KeyCode::None) << '"' << name << '"';
    }
    // Codes outside 0 to F15 give an empty name rather than failing. This includes None itself,
    // the code just past F15, and a large negative code.
    for (const std::int16_t code : {KeyCode::None, std::int16_t(KeyCode::F15 + 1), std::int16_t(-300)}) {
        EXPECT_STREQ(KeyCode::keyName(code), "") << code;
    }
}
