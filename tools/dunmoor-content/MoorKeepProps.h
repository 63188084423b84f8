#pragma once

#include <filesystem>
#include <vector>

// The things that stand and lie about "Moor Keep": gems, the brass and crypt keys, the bow and the fire
// charm where they are found, torches, a standing stone, a thornbush, stairs and the crypt's portal, with
// the skin configuration MoorPropSkins.txt and the inventory icons of the new items.
namespace MoorKeepProps {

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace MoorKeepProps
