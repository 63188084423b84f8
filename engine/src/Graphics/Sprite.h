#pragma once

#include "utilities/BasicVector.h"

namespace dun::Graphics {

class Texture;

// A textured or plain quad, handed to a canvas by pointer; the caller keeps it alive until the frame
// has been rendered.
struct Sprite {
    const Texture* texture = nullptr;            // null draws a plain quad in the colour
    Util::Vector<float, 2> position{0.0f, 0.0f}; // top-left corner in canvas units
    Util::Vector<float, 2> size{0.0f, 0.0f};
    Util::Vector<float, 2> scale{1.0f, 1.0f};              // about the centre
    Util::Vector<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f}; // tint; alpha <= 0 skips the sprite
    // Top-left, bottom-left, bottom-right and top-right corners, in that order.
    Util::Vector<float, 2> textureCoordinates[4]{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    float rotation = 0.0f; // degrees about the centre, clockwise on screen
    bool linearFilter = true;
};

} // namespace dun::Graphics
