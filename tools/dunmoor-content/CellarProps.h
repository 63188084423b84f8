#pragma once

#include <filesystem>
#include <vector>

// The things that stand and lie about The Cellar (a key, a heap of coins, a barrel, the stairs), their skins
// and inventory icons, and its soundtrack of two short tunes.
namespace CellarProps {

// Stairs cut into the floor, 64 × 48 with the cell's centre at y 32: steps going down to the lower right.
// Moor Keep's stairs are the same.
void drawStairs(const std::filesystem::path& path);

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace CellarProps
