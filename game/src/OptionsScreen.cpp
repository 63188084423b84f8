/*
 * Runs the options menu as a table of rows. Each call to update turns window events into focus
 * moves and into step, choose or bind calls, which apply one setting at a time through
 * changeSettings. Then refresh rebuilds every value text from the global settings, and layOut
 * places the panel, rows and highlight by the current resolution. The bindings table links each
 * key row to its setting name and to the global key code it fills. open must come before update or
 * render, and rowAt hit-tests against the positions left by the last layOut.
 */
#include "OptionsScreen.h"

#include "Graphics/Canvas.h"
#include "Managers/FontManager.h"
#include "MenuInput.h"
#include "Pipeline.h"
#include "System/KeyCode.h"
#include "System/Window.h"
#include "utilities/StringConvert.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

using dun::System::WindowEvent;
using dun::Util::Vec2f;
namespace KeyCode = dun::System::KeyCode;

namespace {

using String = OptionsScreen::String;

// Loaded from the data package in open, once at size 22 for the rows and once at size 36 for the
// title.
const char* const fontFile = "fonts/lucon.ttf";
constexpr float panelWidth = 640.0f;
// The value and pad columns are offsets from the panel's left edge; labels sit at 40.
constexpr float valueColumn = 300.0f;
constexpr float padColumn = 440.0f;

// gold marks the focused row's label and value; bone is used for every other row.
const dun::Util::Vec4f bone{0.93f, 0.89f, 0.80f, 1.0f};
const dun::Util::Vec4f gold{1.0f, 0.78f, 0.30f, 1.0f};

// A binding row's setting, the value it fills and its name on the screen.
struct Binding {
    OptionsScreen::Row row;
    const char* setting;
    // Points at the global key code itself, so a successful change shows at once in refresh and in
    // the duplicate test of bind.
    std::int16_t* code;
};

// Only these nine rows capture a key. bind refuses a key that any other entry here already holds.
const Binding bindings[] = {
    {OptionsScreen::MOVE_UP, "keyMoveUp", &keyMoveUp},
    {OptionsScreen::MOVE_DOWN, "keyMoveDown", &keyMoveDown},
    {OptionsScreen::MOVE_LEFT, "keyMoveLeft", &keyMoveLeft},
    {OptionsScreen::MOVE_RIGHT, "keyMoveRight", &keyMoveRight},
    {OptionsScreen::INVENTORY, "keyInventory", &keyInventory},
    {OptionsScreen::PAUSE, "keyPause", &keyPause},
    {OptionsScreen::CAMERA_RESET, "keyCameraReset", &keyCameraReset},
    {OptionsScreen::WEAPON_PREVIOUS, "keyWeaponPrevious", &keyWeaponPrevious},
    {OptionsScreen::WEAPON_NEXT, "keyWeaponNext", &keyWeaponNext},
};

// Indexed by Row, so the order must follow the enum.
const char* const rowNames[OptionsScreen::ROW_COUNT] = {
    "Music volume", "Effects volume", "Fullscreen", "Window size",     "Move up",
    "Move down",    "Move left",      "Move right", "Inventory",       "Pause",
    "Camera reset", "Previous weapon", "Next weapon", "Reset to defaults", "Back"};

// The pad's part in each row, shown beside the key.
const char* const padNames[OptionsScreen::ROW_COUNT] = {
    "", "", "", "", "Pad: stick, d-pad", "Pad: stick, d-pad", "Pad: stick, d-pad", "Pad: stick, d-pad",
    "Pad: Y", "Pad: Start", "", "Pad: LB", "Pad: RB", "", ""};

// Linear search; gives nullptr for rows without a key, such as the volumes, the window rows, Reset
// and Back.
const Binding* bindingOf(std::size_t row) {
    for (const Binding& binding : bindings) {
        if (binding.row == row) {
            return &binding;
        }
    }
    return nullptr;
}

// Rows whose value left/right, a click on the value and the wheel can change; step ignores the
// others.
bool stepsByArrows(std::size_t row) {
    return row == OptionsScreen::MUSIC || row == OptionsScreen::EFFECTS || row == OptionsScreen::FULLSCREEN ||
           row == OptionsScreen::WINDOW_SIZE;
}

// Rounds to the nearest percent: a gain of 0.349 gives 35.
int percent(float gain) {
    return static_cast<int>(std::lround(gain * 100.0f));
}

String sizeText(const dun::Util::Vector<int, 2>& size) {
    return dun::Util::toString(size.x()) + " x " + dun::Util::toString(size.y());
}

// Without a font the text cannot be measured, so its width is not updated; render draws nothing in
// that state anyway.
void setWords(dun::Graphics::Text& text, const String& words) {
    text.text = words;
    if (text.font != nullptr) {
        dun::Graphics::Canvas::measureText(text);
    }
}

// In fullscreen only the setting changes; the window is not resized.
void resizeWindow() {
    if (window != nullptr && !fullscreen) {
        window->setClientSize(windowDimensions);
    }
}

} // namespace

// Keeps the common sizes that fit the screen, adds the current size even if it does not fit, then
// sorts by area with width breaking ties. Example: screen 1366 x 768 and current 1000 x 700 give
// 800 x 600, 1000 x 700, 1024 x 768, 1280 x 720, 1366 x 768; 1280 x 800 is dropped because 800 >
// 768.
std::vector<dun::Util::Vector<int, 2>> OptionsScreen::windowSizes(const dun::Util::Vector<int, 2>& screen,
                                                                  const dun::Util::Vector<int, 2>& current) {
    static const int common[][2] = {{800, 600},   {1024, 768},  {1280, 720},  {1280, 800},  {1280, 1024},
                                    {1366, 768},  {1600, 900},  {1920, 1080}, {2560, 1440}, {3840, 2160}};
    std::vector<dun::Util::Vector<int, 2>> sizes;
    for (const auto& size : common) {
        if (size[0] <= screen.x() && size[1] <= screen.y()) {
            sizes.emplace_back(size[0], size[1]);
        }
    }
    if (std::find(sizes.begin(), sizes.end(), current) == sizes.end()) {
        sizes.push_back(current);
    }
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return a.x() * a.y() < b.x() * b.y() || (a.x() * a.y() == b.x() * b.y() && a.x() < b.x());
    });
    return sizes;
}

// Each open starts at the first row with no capture pending. Fonts are fetched only once and only
// when a window exists; without one they stay null and render shows nothing.
void OptionsScreen::open() {
    shown = true;
    focus = 0;
    capturing = false;
    if (font == nullptr && window != nullptr) {
        font = &fontManager[dataPackage + fontFile](22, mipmapTextures).getFont();
        titleFont = &fontManager[dataPackage + fontFile](36, mipmapTextures).getFont();
    }
    title.font = titleFont;
    noteText.font = font;
    noteText.scale = {0.85f, 0.85f};
    for (std::size_t i = 0; i < ROW_COUNT; ++i) {
        labels[i].font = font;
        values[i].font = font;
        padValues[i].font = font;
        padValues[i].scale = {0.75f, 0.75f};
        padValues[i].colour = {0.62f, 0.66f, 0.72f, 1.0f};
        setWords(labels[i], rowNames[i]);
        setWords(padValues[i], padNames[i]);
    }
    setWords(title, "Options");
    setWords(noteText, String());
    panel.colour = {0.10f, 0.12f, 0.15f, 0.94f};
    edge.colour = {0.78f, 0.60f, 0.25f, 1.0f};
    edge.lineWidth = 2.0f;
    highlight.colour = {0.85f, 0.65f, 0.25f, 0.18f};
    refresh();
    layOut();
}

void OptionsScreen::setNote(const String& words) {
    setWords(noteText, words);
}

// changeSettings may throw on a refused value; only the first line of its message becomes the
// note.
void OptionsScreen::change(const String& key, const String& value) {
    try {
        changeSettings({{key, value}});
    } catch (const std::exception& e) {
        const std::string text = e.what();
        setNote(String(text.substr(0, text.find('\n')).c_str()));
    }
}

void OptionsScreen::changeWindowSize(const dun::Util::Vector<int, 2>& size) {
    // The value takes the brace form, for example "{ 1280, 720 }".
    change("windowDimensions", "{ " + dun::Util::toString(size.x()) + ", " + dun::Util::toString(size.y()) + " }");
    resizeWindow();
}

void OptionsScreen::step(Row row, int direction) {
    switch (row) {
    case MUSIC:
    case EFFECTS: {
        // The volume moves by volumeStep and is clamped to 0..100: 95 raised gives 100, 5 lowered
        // gives 0.
        const int now = percent(row == MUSIC ? musicVolume : effectsVolume);
        const int next = std::clamp(now + direction * volumeStep, 0, 100);
        change(row == MUSIC ? "musicVolume" : "effectsVolume", dun::Util::toString(next));
        break;
    }
    case FULLSCREEN:
        // Fullscreen toggles whichever way the direction points.
        change("fullscreen", fullscreen ? "0" : "1");
        break;
    case WINDOW_SIZE: {
        const auto sizes = windowSizes(dun::System::Window::getScreenSize(), windowDimensions);
        // The current size is always in the list, because windowSizes adds it, so find succeeds.
        // The clamp stops at either end without wrapping, and nothing changes there.
        const auto at = std::find(sizes.begin(), sizes.end(), windowDimensions) - sizes.begin();
        const auto next = std::clamp<std::ptrdiff_t>(at + direction, 0, static_cast<std::ptrdiff_t>(sizes.size()) - 1);
        if (next != at) {
            changeWindowSize(sizes[static_cast<std::size_t>(next)]);
        }
        break;
    }
    default:
        break;
    }
}

// The note is cleared first so a stale refusal does not stay. A key row starts capturing instead
// of changing anything. The Pause row gives no Escape hint, because update takes Escape as its
// key.
void OptionsScreen::choose(Row row) {
    setNote(String());
    if (bindingOf(row) != nullptr) {
        capturing = true;
        setNote("Press a key for " + String(rowNames[row]) +
                (row == PAUSE ? String() : String("; Escape keeps ") + KeyCode::keyName(*bindingOf(row)->code)));
        return;
    }
    switch (row) {
    case MUSIC:
    case EFFECTS: {
        // Enter goes up and starts again from silence past the top.
        const int now = percent(row == MUSIC ? musicVolume : effectsVolume);
        if (now >= 100) {
            change(row == MUSIC ? "musicVolume" : "effectsVolume", "0");
        } else {
            step(row, 1);
        }
        break;
    }
    case FULLSCREEN:
        step(row, 1);
        break;
    case WINDOW_SIZE: {
        const auto sizes = windowSizes(dun::System::Window::getScreenSize(), windowDimensions);
        // At the largest size, Enter wraps to the smallest; elsewhere it moves one size up.
        if (!sizes.empty() && sizes.back() == windowDimensions) {
            changeWindowSize(sizes.front());
        } else {
            step(row, 1);
        }
        break;
    }
    case RESET: {
        const auto before = windowDimensions;
        // The window is resized only when the reset changed its dimensions.
        resetSettings();
        if (windowDimensions != before) {
            resizeWindow();
        }
        setNote("Every setting is back to its default.");
        break;
    }
    case BACK:
        close();
        break;
    default:
        break;
    }
}

// Capture ends whatever the outcome. A key with no name is refused, as is a key another binding
// holds; on success the setting receives the key's name.
void OptionsScreen::bind(std::int16_t key) {
    const Binding* chosen = bindingOf(focus);
    capturing = false;
    if (chosen == nullptr) {
        return;
    }
    const char* name = KeyCode::keyName(key);
    if (name == nullptr || *name == '\0') {
        setNote("That key cannot be bound.");
        return;
    }
    for (const Binding& other : bindings) {
        if (&other != chosen && *other.code == key) {
            setNote(String(name) + " is already bound to " + rowNames[other.row] + ".");
            return;
        }
    }
    setNote(String());
    change(chosen->setting, name);
}

void OptionsScreen::update(const std::vector<WindowEvent>& events) {
    if (!shown) {
        return;
    }
    // shown is tested per event because Back or Escape can close the screen midway; later events
    // in the frame must then do nothing.
    for (const WindowEvent& event : events) {
        if (!shown) {
            break;
        }
        // While capturing, every event is swallowed. A key release is bound, or with Escape
        // (outside Pause) cancels; a left-click release cancels.
        if (capturing) {
            if (event.type == WindowEvent::Key && !event.flag) {
                if (event.key == KeyCode::Escape && focus != PAUSE) {
                    capturing = false;
                    setNote(String());
                } else {
                    bind(event.key);
                }
            } else if (event.type == WindowEvent::Mouse && event.button == WindowEvent::Left && !event.flag) {
                capturing = false;
                setNote(String());
            }
            continue;
        }
        switch (MenuInput::actionOf(event)) {
        case MenuInput::Action::UP:
            // The focus wraps: up from row 0 goes to Back, row 14.
            focus = (focus + ROW_COUNT - 1) % ROW_COUNT;
            break;
        case MenuInput::Action::DOWN:
            focus = (focus + 1) % ROW_COUNT;
            break;
        case MenuInput::Action::LEFT:
            step(static_cast<Row>(focus), -1);
            break;
        case MenuInput::Action::RIGHT:
            step(static_cast<Row>(focus), 1);
            break;
        case MenuInput::Action::CHOOSE:
            choose(static_cast<Row>(focus));
            break;
        case MenuInput::Action::BACK:
            close();
            break;
        case MenuInput::Action::NONE:
            break;
        }
        // Mouse handling runs on the same event after the action, using rows placed by the
        // previous layOut.
        const Vec2f point(event.position);
        if (event.type == WindowEvent::Mouse && event.button == WindowEvent::MoveOnly) {
            if (const std::size_t row = rowAt(point); row < ROW_COUNT) {
                focus = row;
            }
        } else if (event.type == WindowEvent::Mouse && event.button == WindowEvent::Left && !event.flag) {
            const std::size_t row = rowAt(point);
            if (row < ROW_COUNT) {
                focus = row;
                // Clicking the right half of a volume or window-size value raises it and the left
                // half lowers it. Fullscreen and clicks on a label go through choose instead.
                if (stepsByArrows(row) && point.x() >= values[row].position.x() && row != FULLSCREEN) {
                    const float middle = values[row].position.x() + values[row].width * 0.5f;
                    step(static_cast<Row>(row), point.x() < middle ? -1 : 1);
                } else {
                    choose(static_cast<Row>(row));
                }
            }
        } else if (event.type == WindowEvent::Wheel && event.wheel != 0) {
            if (const std::size_t row = rowAt(point); row < ROW_COUNT && stepsByArrows(row)) {
                focus = row;
                step(static_cast<Row>(row), event.wheel > 0 ? 1 : -1);
            }
        }
    }
    // Texts and layout are rebuilt even after closing, so the next open starts from current
    // values.
    refresh();
    layOut();
}

void OptionsScreen::refresh() {
    setWords(values[MUSIC], "< " + dun::Util::toString(percent(musicVolume)) + " % >");
    setWords(values[EFFECTS], "< " + dun::Util::toString(percent(effectsVolume)) + " % >");
    setWords(values[FULLSCREEN], fullscreen ? "< On >" : "< Off >");
    setWords(values[WINDOW_SIZE], "< " + sizeText(windowDimensions) + " >");
    for (const Binding& binding : bindings) {
        // The row awaiting a key shows "..." instead of its key's name.
        const bool waiting = capturing && focus == binding.row;
        setWords(values[binding.row], waiting ? String("...") : String(KeyCode::keyName(*binding.code)));
    }
    for (std::size_t i = 0; i < ROW_COUNT; ++i) {
        labels[i].colour = i == focus ? gold : bone;
        values[i].colour = i == focus ? gold : bone;
    }
}

void OptionsScreen::layOut() {
    const Vec2f screen(resolution);
    // With rowHeight 30 and 15 rows this is 590. On a 1280 x 720 screen the corner is (320, 65); a
    // screen shorter than 590 pins the panel to the top.
    const float height = 90.0f + rowHeight * static_cast<float>(ROW_COUNT) + 50.0f;
    const Vec2f corner((screen.x() - panelWidth) * 0.5f, std::max(0.0f, (screen.y() - height) * 0.5f));
    panel.first = corner;
    panel.second = {panelWidth, height};
    edge.first = corner;
    edge.second = panel.second;
    // Centred by the width measured in setWords, so the title must have its words before layOut
    // runs.
    title.position = {corner.x() + (panelWidth - title.width) * 0.5f, corner.y() + 50.0f};
    for (std::size_t i = 0; i < ROW_COUNT; ++i) {
        const float baseline = corner.y() + 95.0f + rowHeight * static_cast<float>(i);
        labels[i].position = {corner.x() + 40.0f, baseline};
        values[i].position = {corner.x() + valueColumn, baseline};
        padValues[i].position = {corner.x() + padColumn, baseline};
    }
    const float focusBaseline = labels[focus].position.y();
    // The band runs from 22 above the baseline to 8 below it, the same band rowAt tests, so the
    // highlight covers exactly what a click would hit.
    highlight.first = {corner.x() + 20.0f, focusBaseline - rowHeight + 8.0f};
    highlight.second = {panelWidth - 40.0f, rowHeight};
    noteText.position = {corner.x() + 40.0f, corner.y() + height - 20.0f};
}

std::size_t OptionsScreen::rowAt(const Vec2f& point) const {
    for (std::size_t i = 0; i < ROW_COUNT; ++i) {
        const float baseline = labels[i].position.y();
        // Bands of neighbouring rows meet without overlapping, because baselines are 30 apart and
        // each band is open at its top.
        if (point.x() >= panel.first.x() + 20.0f && point.x() <= panel.first.x() + panelWidth - 20.0f &&
            point.y() > baseline - rowHeight + 8.0f && point.y() <= baseline + 8.0f) {
            return i;
        }
    }
    return ROW_COUNT;
}

void OptionsScreen::render(dun::Graphics::Canvas& overlay) {
    if (!shown || font == nullptr) {
        return;
    }
    overlay.addRectangle(&panel);
    overlay.addRectangle(&highlight);
    overlay.addRectangle(&edge);
    overlay.addText(&title);
    for (std::size_t i = 0; i < ROW_COUNT; ++i) {
        overlay.addText(&labels[i]);
        // Reset and Back never get value text, and many rows have no pad name, so their empty
        // texts are skipped.
        if (!values[i].text.isEmpty()) {
            overlay.addText(&values[i]);
        }
        if (!padValues[i].text.isEmpty()) {
            overlay.addText(&padValues[i]);
        }
    }
    if (!noteText.text.isEmpty()) {
        overlay.addText(&noteText);
    }
}
