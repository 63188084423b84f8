#pragma once

#include <filesystem>
#include <vector>

// The ground and the wanderer of the campaign "Moor Keep": grass, cobbles, crypt slabs and water tiles
// with MoorTileSkins.txt, the wanderer in eight facing sectors with MoorPlayerSkins.txt, and the campaign
// icon. Flagstones, walls, the overlays and the furniture come from The Cellar's generators.
namespace MoorKeepArt {

// How a figure drawn for four sectors looks in one of eight: sector s faces the compass angle 45 × s,
// which the isometric view shows toward the upper left (0), up (1), upper right (2), right (3), lower
// right (4), down (5), lower left (6) and left (7).
struct SectorLook {
    bool away = false;   // the back shows
    bool mirror = false; // facing to the left of the screen
    double narrow = 1;   // horizontal scale: seen from the front or back a figure is narrower
    double lean = 0;     // forward lean (shear) of a figure facing straight across the screen
};
SectorLook sectorLook(int sector);

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace MoorKeepArt
