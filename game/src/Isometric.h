#pragma once

#include "utilities/BasicVector.h"

// The 2:1 isometric view of the tile grid. Columns run toward the upper right of the screen, rows toward
// the lower right; a tile is a diamond tileDimensions.x wide and tileDimensions.y / 2 high.

// Tile units to world units: (T.x * (x + y) / 2, T.y * (y - x) / 4), computed in single precision.
dun::Util::Vec2f isometricProjection(const dun::Util::Vec2f& position,
                                     const dun::Util::Vec2f& tileDimensions);

// World units back to tile units, with the inverse tile dimensions (1 / T.x, 1 / T.y).
dun::Util::Vec2f inverseIsometricProjection(const dun::Util::Vec2f& world,
                                            const dun::Util::Vec2f& inverseTileDimensions);

// World position of a cell: the projection of its centre.
dun::Util::Vec2f isometricCellPosition(const dun::Util::Vec2i& cell, const dun::Util::Vec2f& tileDimensions);
