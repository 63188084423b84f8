#pragma once

#include <filesystem>
#include <vector>

// The sounds of "Moor Keep", synthesised sample by sample and encoded with LAME: footsteps, hurt and death
// cries, hits, bows and arrows, fire, pickups of keys, coins and gems, torches, the portal's hum and warp,
// the grate's rumble, the victory chord, and the two tunes of its soundtrack. Doors, chests, traps,
// plates, stairs, the spawner, checkpoints and the ghouls sound as in The Cellar.
namespace MoorKeepSounds {

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace MoorKeepSounds
