#pragma once

#include "Graphics/Ellipse.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Triangle.h"
#include "utilities/BasicVector.h"

#include <cstddef>
#include <vector>

// Corner positions of the draw items in canvas units. Both drawing paths take their vertices from here,
// so they hand OpenGL the very same numbers and differ only in how they submit them.
namespace dun::Graphics::Geometry {

struct Vertex {
    float x, y;
    float u, v;
    float r, g, b, a;
    friend bool operator==(const Vertex&, const Vertex&) = default;
};

// A turn by some degrees, clockwise on screen (y points down); 0 is exact.
class Rotation {
public:
    explicit Rotation(float degrees);
    Util::Vector<float, 2> apply(const Util::Vector<float, 2>& p) const;
    bool isIdentity() const { return identity; }

private:
    float cosine = 1.0f;
    float sine = 0.0f;
    bool identity = true;
};

// A sprite that names a texture not yet loaded (a loader thread is still at it). Drawn, it would show as
// a plain white quad; both paths leave it out until the texture arrives. A sprite without a texture is a
// plain quad by design.
bool awaitsTexture(const Sprite& sprite);

// Top-left, top-right, bottom-right, bottom-left. `offset` moves the sprite (a text's position) and
// `outer` turns the result about the canvas origin (a text's rotation).
void spriteQuad(const Sprite& sprite, const Util::Vector<float, 2>& offset, const Rotation& outer,
                Vertex out[4]);
void rectangleQuad(const Shape& rectangle, Vertex out[4]);
void lineEnds(const Shape& line, Vertex out[2]);
void triangleCorners(const Triangle& triangle, Vertex out[3]);
// Appends the ellipse's corners in order around it and returns how many.
std::size_t ellipseCorners(const Ellipse& ellipse, std::vector<Vertex>& out);

} // namespace dun::Graphics::Geometry
