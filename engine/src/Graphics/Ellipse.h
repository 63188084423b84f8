#pragma once

#include "utilities/BasicVector.h"

namespace dun::Graphics {

// An ellipse around its centre, drawn as a polygon of `segments` corners (at least 3).
struct Ellipse {
    Util::Vector<float, 2> radii{0.0f, 0.0f};
    Util::Vector<float, 2> position{0.0f, 0.0f}; // centre in canvas units
    Util::Vector<float, 2> scale{1.0f, 1.0f};
    Util::Vector<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f}; // alpha <= 0 skips it
    float rotation = 0.0f;                                 // degrees about the centre
    float lineWidth = 0.0f;                                // > 0 draws the outline, <= 0 fills
    int segments = 32;
};

} // namespace dun::Graphics
