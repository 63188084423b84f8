#include "Isometric.h"

#include <cmath>

using dun::Util::Vec2f;

Vec2f isometricProjection(const Vec2f& position, const Vec2f& tileDimensions) {
    // The view's angle: a diamond twice as wide as it is high.
    const float theta = std::atan2(0.5f, 1.0f);
    const float cosTheta = std::cos(theta);
    const float tanTheta = std::tan(theta);
    // Kept in this exact order of float operations so positions match bit for bit wherever they are
    // projected (cells, animators, draw-queue pivots).
    const float a = (position[0] / cosTheta) / (1.0f / (cosTheta * 0.5f));
    const float b = (position[1] / cosTheta) / (1.0f / (cosTheta * 0.5f));
    const float s = a + b;
    return Vec2f(tileDimensions[0] * s, tileDimensions[1] * (b - tanTheta * s));
}

Vec2f inverseIsometricProjection(const Vec2f& world, const Vec2f& inverseTileDimensions) {
    return Vec2f((world[0] - 2.0f * world[1]) * inverseTileDimensions[0],
                 (world[0] + 2.0f * world[1]) * inverseTileDimensions[1]);
}

Vec2f isometricCellPosition(const dun::Util::Vec2i& cell, const Vec2f& tileDimensions) {
    return isometricProjection(Vec2f(static_cast<float>(cell[0]) + 0.5f, static_cast<float>(cell[1]) + 0.5f),
                               tileDimensions);
}
