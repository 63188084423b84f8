#pragma once

#include "Graphics/Shape.h"
#include "Graphics/Text.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <vector>

namespace dun::Graphics {
class Canvas;
class Font;
} // namespace dun::Graphics

// The screen a won map ends on: over the darkened world, the campaign's name, the words that ended it, the
// time played and the deaths, and how to go back to the menu.
class EndingScreen {
public:
    using String = dun::Util::BasicString<char>;

    // Fills the lines. `words` breaks its lines where the two characters \n stand, as a text's message
    // does. The fonts are null where no window exists to make glyphs in: the lines are still laid out.
    void show(const String& campaign, const String& words, float playedMilliseconds, std::int32_t deaths,
              dun::Graphics::Font* titleFont, dun::Graphics::Font* font);
    // Centres the lines on a screen of that size and fades the cover in; counts the time shown.
    void layOut(const dun::Util::Vec2f& screen, float frameTime);
    // Once shown a moment: a key or click then means to leave, not a stroke meant for the fight before.
    bool canLeave() const { return shownTime >= leaveDelay; }
    void render(dun::Graphics::Canvas& overlay);

    const std::vector<dun::Graphics::Text>& getLines() const { return lines; }

    // "m:ss", or "h:mm:ss" from an hour on.
    static String formatTime(float milliseconds);

    // Milliseconds before a key or click leaves the screen.
    static constexpr float leaveDelay = 1000.0f;

private:
    dun::Graphics::Shape cover;
    std::vector<dun::Graphics::Text> lines;
    float shownTime = 0.0f;
};
