/*
 * Turns sprites, rectangles, lines, triangles and ellipses into corner vertices in canvas units,
 * each carrying a position, a texture coordinate and the item's colour. Boxes are built around
 * their centre, scaled, then turned. Triangles turn about their centroid, and ellipses are sampled
 * at even angles around their centre. Rotation works out cosine and sine once, so turning each
 * corner is a few multiply-adds.
 */
#include "Graphics/Geometry.h"

#include "Graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dun::Graphics::Geometry {

namespace {

using Vec2 = Util::Vector<float, 2>;
using Vec4 = Util::Vector<float, 4>;

Vertex vertexAt(const Vec2& p, const Vec2& uv, const Vec4& colour) {
    return {p.x(), p.y(), uv.x(), uv.y(), colour[0], colour[1], colour[2], colour[3]};
}

// The corners of a box of the given size around `centre`, scaled and then turned about the centre.
void boxCorners(const Vec2& centre, const Vec2& size, const Vec2& scale, const Rotation& rotation,
                Vec2 out[4]) {
    const Vec2 half = size / 2.0f;
    const Vec2 corners[4] = {
        {-half.x(), -half.y()}, {half.x(), -half.y()}, {half.x(), half.y()}, {-half.x(), half.y()}};
    for (int i = 0; i < 4; ++i) {
        out[i] = centre + rotation.apply(corners[i] * scale);
    }
}

} // namespace

// A zero turn keeps the default cosine 1, sine 0 and identity flag, so apply returns points
// exactly as given. Other angles are converted in double before being stored as floats.
Rotation::Rotation(float degrees) {
    if (degrees != 0.0f) {
        const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
        cosine = static_cast<float>(std::cos(radians));
        sine = static_cast<float>(std::sin(radians));
        identity = false;
    }
}

Util::Vector<float, 2> Rotation::apply(const Util::Vector<float, 2>& p) const {
    if (identity) {
        return p;
    }
    // With y pointing down, a positive angle turns clockwise on screen; for example, 90 degrees
    // maps (1, 0) to (0, 1).
    return {p.x() * cosine - p.y() * sine, p.x() * sine + p.y() * cosine};
}

void spriteQuad(const Sprite& sprite, const Util::Vector<float, 2>& offset, const Rotation& outer,
                Vertex out[4]) {
    Vec2 corners[4];
    // The sprite's position is its top-left corner, so position (10, 20) and size (8, 4) give the
    // centre (14, 22) when there is no offset. The sprite's own rotation turns about that centre;
    // `outer` then turns the result about the canvas origin.
    const Vec2 centre = sprite.position + offset + sprite.size / 2.0f;
    boxCorners(centre, sprite.size, sprite.scale, Rotation(sprite.rotation), corners);
    // Quad order is clockwise from the top-left; the coordinates are stored anticlockwise from it.
    const int coordinate[4] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        out[i] = vertexAt(outer.apply(corners[i]), sprite.textureCoordinates[coordinate[i]], sprite.colour);
    }
}

void rectangleQuad(const Shape& rectangle, Vertex out[4]) {
    Vec2 corners[4];
    // `first` is the top-left corner and `second` the size, so the box centre is first plus half
    // of second.
    boxCorners(rectangle.first + rectangle.second / 2.0f, rectangle.second, rectangle.scale,
               Rotation(rectangle.rotation), corners);
    for (int i = 0; i < 4; ++i) {
        out[i] = vertexAt(corners[i], {0.0f, 0.0f}, rectangle.colour);
    }
}

void lineEnds(const Shape& line, Vertex out[2]) {
    // Both ends are scaled about the canvas origin, not about the line's midpoint, and no rotation
    // is applied.
    out[0] = vertexAt(line.first * line.scale, {0.0f, 0.0f}, line.colour);
    out[1] = vertexAt(line.second * line.scale, {0.0f, 0.0f}, line.colour);
}

void triangleCorners(const Triangle& triangle, Vertex out[3]) {
    const Vec2 centroid = (triangle.points[0] + triangle.points[1] + triangle.points[2]) / 3.0f;
    const Rotation rotation(triangle.rotation);
    for (int i = 0; i < 3; ++i) {
        // Each point is scaled and turned relative to the centroid, so the centroid itself stays
        // put.
        const Vec2 p = centroid + rotation.apply((triangle.points[i] - centroid) * triangle.scale);
        out[i] = vertexAt(p, {0.0f, 0.0f}, triangle.colour);
    }
}

std::size_t ellipseCorners(const Ellipse& ellipse, std::vector<Vertex>& out) {
    // Values below 3 are raised to 3; segments 0 gives corners at 0, 120 and 240 degrees.
    const int count = std::max(3, ellipse.segments);
    const Rotation rotation(ellipse.rotation);
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count;
        const Vec2 local{ellipse.radii.x() * static_cast<float>(std::cos(angle)),
                         ellipse.radii.y() * static_cast<float>(std::sin(angle))};
        out.push_back(
            vertexAt(ellipse.position + rotation.apply(local * ellipse.scale), {0.0f, 0.0f}, ellipse.colour));
    }
    return static_cast<std::size_t>(count);
}

bool awaitsTexture(const Sprite& sprite) {
    return sprite.texture != nullptr && sprite.texture->getId() == 0;
}

} // namespace dun::Graphics::Geometry
