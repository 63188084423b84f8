#pragma once

#include "Graphics/Sprite.h"
#include "utilities/BasicVector.h"

class ITile;

// One layer of one floor cell. Every per-cell flag operation walks the `next` chain.
struct MapCell {
    ITile* tile = nullptr;                      // not owned
    dun::Util::Vec2i coordinate{0, 0};          // column, row
    dun::Util::Vec2f worldPosition{0.0f, 0.0f}; // isometric position of the cell centre
    dun::Graphics::Sprite sprite;               // prepared by the tile kind each frame
    bool explored = false;                      // ever seen; kept for the life of the floor
    bool visible = false;                       // seen in the current frame
    MapCell* next = nullptr; // further layer of the same coordinate, owned by the tile kind that made it
};
