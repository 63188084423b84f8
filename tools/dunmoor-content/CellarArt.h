#pragma once

#include <filesystem>
#include <vector>

// The generated half of the first map, "The Cellar": tile, player and overlay sheets with their skin
// configurations, and the campaign icon. Map.txt and the floor layout are written by hand in data/maps.
namespace CellarArt {

// Tile size of the map in world units: a floor cell is a diamond this wide and half as high.
inline constexpr int tileSize = 64;

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace CellarArt
