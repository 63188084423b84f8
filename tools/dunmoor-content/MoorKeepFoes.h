#pragma once

#include <filesystem>
#include <vector>

// The foes and weapons of "Moor Keep": the ghoul (The Cellar's, now in eight facing sectors) that runs and
// rakes, the barrow archer that keeps its distance and shoots, the arrows of both bows in eight directions
// with their impact, the fire charm's ring of flame, and the icons of the bow and the charm, with the skin
// configuration MoorFoeSkins.txt. The sword and the claws swing as in The Cellar.
namespace MoorKeepFoes {

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace MoorKeepFoes
