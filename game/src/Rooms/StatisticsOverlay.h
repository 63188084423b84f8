#pragma once

#include "Graphics/Canvas.h"
#include "Graphics/Text.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>

// The two lines developer mode shows over everything: the updates of the last second ("UPS 60") and
// the program's title and version in the top-right corner.
class StatisticsOverlay {
public:
    static constexpr const char* title = "Dunmoor Beta [Version 1.0]";

    StatisticsOverlay();

    // Once a second, shown or not.
    void setUpdateCount(std::int32_t count);
    // Adds the title, then the rate, to the canvas. The fonts are fetched on the first call, so an
    // overlay that is never shown needs no window and no data package.
    void render(dun::Graphics::Canvas& canvas, const dun::Util::Vector<int, 2>& resolution);

    const dun::Util::BasicString<char>& getRateText() const { return rateText.text; }
    const dun::Graphics::Text& getRate() const { return rateText; }
    const dun::Graphics::Text& getTitle() const { return titleText; }

private:
    dun::Graphics::Text rateText;
    dun::Graphics::Text titleText;
};
