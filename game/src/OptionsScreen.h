#pragma once

#include "Graphics/Shape.h"
#include "Graphics/Text.h"
#include "System/WindowEvent.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dun::Graphics {
class Canvas;
class Font;
} // namespace dun::Graphics

// The options: music and effects volume, fullscreen, the window's size and every key binding, with a way
// back to the defaults. Opened from the title screen and from the pause screen, drawn on the overlay in the
// menu's font. Each change is applied at once and kept in the player's own settings file.
//
// The arrows (or the bound movement keys) move the focus and change a value, Enter chooses, Escape goes
// back; the mouse points at a row and clicks it (on a value, left of its middle lowers it, right raises it),
// and the wheel changes the value under it. A binding chosen waits for the next key: Escape keeps the old
// one, and a key another action has is refused with a word under the list.
class OptionsScreen {
public:
    using String = dun::Util::BasicString<char>;

    enum Row : std::size_t {
        MUSIC,
        EFFECTS,
        FULLSCREEN,
        WINDOW_SIZE,
        MOVE_UP,
        MOVE_DOWN,
        MOVE_LEFT,
        MOVE_RIGHT,
        INVENTORY,
        PAUSE,
        CAMERA_RESET,
        WEAPON_PREVIOUS,
        WEAPON_NEXT,
        RESET,
        BACK,
        ROW_COUNT
    };

    // Steps of a volume, in percent.
    static constexpr int volumeStep = 10;
    static constexpr float rowHeight = 30.0f;

    // Fonts come with the first open, which needs a window.
    void open();
    void close() { shown = false; }
    bool isOpen() const { return shown; }

    // Follows the frame's events (mouse positions in overlay pixels); closes itself on Back or Escape.
    void update(const std::vector<dun::System::WindowEvent>& events);
    void render(dun::Graphics::Canvas& overlay);

    std::size_t getFocus() const { return focus; }
    bool isCapturing() const { return capturing; }
    // The word under the list: what a chosen binding waits for, or why a key was refused.
    const String& getNote() const { return noteText.text; }
    const dun::Graphics::Text& getLabel(Row row) const { return labels[row]; }
    const dun::Graphics::Text& getValue(Row row) const { return values[row]; }
    const dun::Graphics::Text& getPadValue(Row row) const { return padValues[row]; }

    // Window sizes for a screen of that size: the common sizes that fit it, smallest first, with the
    // current one among them.
    static std::vector<dun::Util::Vector<int, 2>> windowSizes(const dun::Util::Vector<int, 2>& screen,
                                                              const dun::Util::Vector<int, 2>& current);

private:
    // Moves the value of the row one step up or down, or toggles it.
    void step(Row row, int direction);
    void choose(Row row);
    // Binds the captured row's action to the key, unless another action has it.
    void bind(std::int16_t key);
    void setNote(const String& words);
    void refresh();
    void layOut();
    // The row at the point, or ROW_COUNT.
    std::size_t rowAt(const dun::Util::Vec2f& point) const;
    // Applies the window's size and moves the window to it.
    void changeWindowSize(const dun::Util::Vector<int, 2>& size);
    // Applies one setting; a refusal becomes the note.
    void change(const String& key, const String& value);

    bool shown = false;
    std::size_t focus = 0;
    bool capturing = false;
    dun::Graphics::Font* font = nullptr;
    dun::Graphics::Font* titleFont = nullptr;
    dun::Graphics::Shape panel;
    dun::Graphics::Shape edge;
    dun::Graphics::Shape highlight;
    dun::Graphics::Text title;
    std::array<dun::Graphics::Text, ROW_COUNT> labels;
    std::array<dun::Graphics::Text, ROW_COUNT> values;
    // What the pad does for each binding, beside the key; a pad has no buttons to bind.
    std::array<dun::Graphics::Text, ROW_COUNT> padValues;
    dun::Graphics::Text noteText;
};
