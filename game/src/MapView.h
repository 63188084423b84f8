#pragma once

#include "utilities/BasicVector.h"

#include <cstdint>

// What the game shows of the map being played: the floor on screen and the point the camera centres on,
// in tiles. The application owns it (it centres the world canvas and places the listener by it); the game
// room hands it to the map, which moves it with the player.
struct MapView {
    std::int32_t floor = 0;
    dun::Util::Vec2f cameraTarget{0.0f, 0.0f};
};
