#pragma once

#include <filesystem>
#include <vector>

// The furniture of The Cellar: its iron door, the chest, the spike trap and the pressure plate that
// works the candle spawner, the checkpoint flag on the vault's landing, the candles, their skins in
// "FurnitureSkins.txt", and the sounds of doors, chests, traps, stairs and checkpoints.
namespace CellarFurniture {

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace CellarFurniture
