#pragma once

#include "utilities/BasicVector.h"

namespace dun::Graphics {

// Three points in canvas units; scale and rotation act about the centroid.
struct Triangle {
    Util::Vector<float, 2> points[3]{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    Util::Vector<float, 2> scale{1.0f, 1.0f};
    Util::Vector<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f}; // alpha <= 0 skips it
    float rotation = 0.0f;                                 // degrees, clockwise on screen
    float lineWidth = 0.0f;                                // > 0 draws the outline, <= 0 fills
};

} // namespace dun::Graphics
