#pragma once

#include <filesystem>
#include <vector>

// The fighting half of The Cellar: the ghoul that haunts the vault (idle, move, dying and dead in four
// facing sectors), the wanderer's sword and sling and the ghoul's claws (their swings, the flying stone
// and its impact, and inventory icons), with the skin configuration FoeSkins.txt and the short sound
// effects of the fight.
namespace CellarFoes {

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace CellarFoes
