/*
 * Builds and draws the screen shown when a map is won. show fills a list of text lines: the
 * campaign title, the ending words split at each literal backslash-n, the time played, the death
 * count and a prompt, with blank spacer lines between them. layOut runs each frame after that. It
 * adds the frame time, stretches a dark cover over the whole screen, fades the cover in, and
 * centres the block of lines. render then queues the cover and every line that has both a font and
 * text. Positions depend on the widths measured in show, so show has to run before layOut.
 */
#include "EndingScreen.h"

#include "Graphics/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using dun::Graphics::Text;
using dun::Util::Vec2f;

namespace {

// Line heights in pixels where no font measured them: the title's and the others'.
constexpr float titleHeight = 50.0f;
constexpr float lineHeight = 25.0f;
// How long the cover takes to darken the world, in milliseconds.
constexpr float fadeTime = 800.0f;

// Text is measured only when there is a font and something to measure. The given height is a
// floor, so blank and fontless lines still take their share of space in the layout.
Text line(const EndingScreen::String& words, dun::Graphics::Font* font, float height) {
    Text text;
    text.text = words;
    text.font = font;
    text.height = height;
    if (font != nullptr && !words.isEmpty()) {
        dun::Graphics::Canvas::measureText(text);
        text.height = std::max(text.height, height);
    }
    return text;
}

} // namespace

void EndingScreen::show(const String& campaign, const String& words, float playedMilliseconds,
                        std::int32_t deaths, dun::Graphics::Font* titleFont, dun::Graphics::Font* font) {
    lines.clear();
    shownTime = 0.0f;
    lines.push_back(line(campaign, titleFont, titleHeight));
    lines.push_back(line(String(), nullptr, lineHeight));
    // The break is the two characters backslash and n, not a newline character.
    const String breakText("\\n");
    std::uint32_t start = 0;
    const std::uint32_t length = words.getLength();
    // Empty words add no lines at all, and the loop skips the blank spacer after them.
    while (start <= length && length > 0) {
        // The search only runs while a whole break still fits after start. For example, "ab\\ncd"
        // (length 6) finds the break at 2, adds "ab", moves start to 4, then finds none and adds
        // "cd". A trailing break, as in "ab\\n", adds an empty last line.
        const long at = start + breakText.getLength() <= length ? words.indexOf(breakText, start) : -1;
        const std::uint32_t end = at < 0 ? length : static_cast<std::uint32_t>(at);
        lines.push_back(line(words.substring(start, end - start), font, lineHeight));
        if (at < 0) {
            break;
        }
        start = end + breakText.getLength();
    }
    if (length > 0) {
        lines.push_back(line(String(), nullptr, lineHeight));
    }
    lines.push_back(line("Time played: " + formatTime(playedMilliseconds), font, lineHeight));
    char count[32];
    std::snprintf(count, sizeof count, "%d", deaths);
    lines.push_back(line("Deaths: " + String(count), font, lineHeight));
    lines.push_back(line(String(), nullptr, lineHeight));
    lines.push_back(line("Press Enter to return to the menu", font, lineHeight));
}

void EndingScreen::layOut(const Vec2f& screen, float frameTime) {
    shownTime += frameTime;
    cover.first = {0.0f, 0.0f};
    cover.second = screen;
    cover.lineWidth = 0.0f;
    // The alpha rises linearly to 0.85 over fadeTime and then holds. After 400 ms it is 0.425.
    cover.colour = {0.02f, 0.02f, 0.04f, 0.85f * std::min(shownTime / fadeTime, 1.0f)};
    float total = 0.0f;
    for (const Text& text : lines) {
        total += text.height;
    }
    // Each line sits on its baseline at the bottom of its own height; the block is centred.
    float y = (screen.y() - total) * 0.5f;
    for (Text& text : lines) {
        y += text.height;
        // Positions are rounded to whole pixels.
        text.position = {std::round((screen.x() - text.width) * 0.5f), std::round(y)};
    }
}

void EndingScreen::render(dun::Graphics::Canvas& overlay) {
    overlay.addRectangle(&cover);
    for (Text& text : lines) {
        // Blank and fontless lines were still counted in the layout; they are just not drawn.
        if (text.font != nullptr && !text.text.isEmpty()) {
            overlay.addText(&text);
        }
    }
}

EndingScreen::String EndingScreen::formatTime(float milliseconds) {
    // Time is truncated to whole seconds, and negative time counts as zero. 65000 ms gives "1:05",
    // and 3725000 ms gives "1:02:05".
    const auto seconds = static_cast<long>(std::max(0.0f, milliseconds) / 1000.0f);
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    }
    return String(text);
}
