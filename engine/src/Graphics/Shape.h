#pragma once

#include "utilities/BasicVector.h"

namespace dun::Graphics {

// A rectangle (first = top-left, second = size; scale and rotation about its centre) or a line
// (first = start, second = end; scale about the canvas origin, no rotation).
struct Shape {
    Util::Vector<float, 2> first{0.0f, 0.0f};
    Util::Vector<float, 2> second{0.0f, 0.0f};
    Util::Vector<float, 2> scale{1.0f, 1.0f};
    Util::Vector<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f}; // alpha <= 0 skips it
    float rotation = 0.0f;                                 // degrees; rectangles only
    float lineWidth = 0.0f; // rectangles: > 0 draws the outline at this width, <= 0 fills
};

} // namespace dun::Graphics
