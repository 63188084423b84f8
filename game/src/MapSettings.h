#pragma once

#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>

// The level-wide values of a map's "Settings" section, as read by Map::settingsFactory.
struct MapSettings {
    dun::Util::BasicString<char> name;
    dun::Util::BasicString<char> checksum;
    // Tile size in world units.
    float tileSize = 0.0f;
    bool fogOfWar = false;
    bool revealOfWar = false;
    bool fogThroughWalls = false;
    bool fogTillLastWall = false;
    dun::Util::Vec4f fogTint{0.0f, 0.0f, 0.0f, 0.0f};
    // Milliseconds.
    float floorFadeTime = 0.0f;
    float deathFadeTime = 0.0f;
    float cameraScale = 1.0f;
    dun::Util::BasicString<char> overlaySkinConfig;
    // Empty when the map has no game-over animation.
    dun::Util::BasicString<char> gameOverSkin;
    std::int32_t inventoryTextSize = 0;
    dun::Util::Vec2f inventoryIconDimensions{0.0f, 0.0f};
    dun::Util::Vec2f inventoryIconGap{0.0f, 0.0f};
    bool randomizeSoundtrack = false;
};
