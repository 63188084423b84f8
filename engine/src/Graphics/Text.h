#pragma once

#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

namespace dun::Graphics {

class Font;

// A line of text in a font, one glyph per byte. Width and height are written when it is added to a canvas.
struct Text {
    Font* font = nullptr;
    Util::BasicString<char> text;
    Util::Vector<float, 2> position{0.0f,
                                    0.0f};    // pen origin: x of the first glyph's origin, y of the baseline
    float width = 0.0f;                       // total advance of the string
    float height = 0.0f;                      // largest glyph height; never reduced by a layout
    Util::Vector<float, 2> scale{1.0f, 1.0f}; // scales glyph offsets, sizes and advances
    Util::Vector<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    float rotation = 0.0f; // degrees, about the canvas origin
};

} // namespace dun::Graphics
