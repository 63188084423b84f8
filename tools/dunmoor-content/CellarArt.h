#pragma once

#include <cairo.h>
#include <cstdint>
#include <filesystem>
#include <vector>

// The generated half of the first map, "The Cellar": tile, player and overlay sheets with their skin
// configurations, and the campaign icon. Map.txt and the floor layout are written by hand in data/maps.
// Later maps draw their stone floors, walls and the wanderer with the same helpers.
namespace CellarArt {

// Tile size of the map in world units: a floor cell is a diamond this wide and half as high.
inline constexpr int tileSize = 64;
// How far a wall block rises above its floor diamond, in pixels.
inline constexpr double wallHeight = 40;

// How the wanderer stands in one frame.
struct Pose {
    double bob = 0;    // body lift in pixels
    double stride = 0; // -1 .. 1, which foot is forward
    double sink = 0;   // 0 standing, 1 collapsed
    double lanternGlow = 1;
    bool mirror = false; // facing to the left of the screen
    bool away = false;   // walking into the screen: the hood's back, no face
};

// Four worn flagstones in one cell centred on (cx, cy), mossy or bare; the seed picks their shades.
void drawFlagstones(cairo_t* cr, double cx, double cy, double scale, std::uint32_t seed, bool mossy);
// An upright block of dressed stone covering one cell; its base diamond is centred on (cx, cy).
void drawWall(cairo_t* cr, double cx, double cy, double scale);
// The wanderer: a hooded figure in a heather cloak carrying a lantern, feet at (cx, footY).
void drawWanderer(cairo_t* cr, double cx, double footY, double scale, const Pose& pose);

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace CellarArt
