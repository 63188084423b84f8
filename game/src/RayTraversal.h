#pragma once

#include "MapFloor.h"
#include "utilities/BasicVector.h"

#include <cmath>

// The floating remainder by 1; for the non-negative coordinates of a floor, without a library call.
inline float rayFraction(float value) {
    return value >= 0.0f ? value - std::floor(value) : std::fmod(value, 1.0f);
}

// The walk of rays over a floor's cells, shared by the floor's line queries and its fog of war.
//
// The cell traversal of a segment (Amanatides-Woo without divisions), asking `blocks` about every cell
// it enters, the start cell first. A tie between the two axes steps along y. The walk never steps along
// an axis on which the segment has no extent, nor past the end cell's column or row, so it always
// reaches the end cell unless a cell blocks; cells outside the floor are expected to block.
template <typename Blocks>
bool traverseRay(const dun::Util::Vec2f& from, const dun::Util::Vec2f& to, Blocks&& blocks,
                 dun::Util::Vec2i& blockedCell) {
    const int stepX = from[0] < to[0] ? 1 : -1;
    const int stepY = from[1] < to[1] ? 1 : -1;
    const float dx = std::fabs(to[0] - from[0]);
    const float dy = std::fabs(to[1] - from[1]);
    float fx = rayFraction(from[0]);
    float fy = rayFraction(from[1]);
    if (stepX == 1) {
        fx = 1.0f - fx;
    }
    if (stepY == 1) {
        fy = 1.0f - fy;
    }
    float tX = fx * dy;
    float tY = fy * dx;
    dun::Util::Vec2i cell(MapFloor::toCell(from[0]), MapFloor::toCell(from[1]));
    const dun::Util::Vec2i end(MapFloor::toCell(to[0]), MapFloor::toCell(to[1]));
    if (blocks(cell)) {
        blockedCell = cell;
        return true;
    }
    while (cell != end) {
        bool alongX;
        if (dx == 0.0f || cell[0] == end[0]) {
            alongX = false;
        } else if (dy == 0.0f || cell[1] == end[1]) {
            alongX = true;
        } else {
            alongX = tY > tX;
        }
        if (alongX) {
            cell[0] += stepX;
            tX += dy;
        } else {
            cell[1] += stepY;
            tY += dx;
        }
        if (blocks(cell)) {
            blockedCell = cell;
            return true;
        }
    }
    return false;
}
