#pragma once

#include <filesystem>
#include <vector>

// The things that stand and lie about The Cellar (a key, a heap of coins, a barrel), their skins and
// inventory icons, and its soundtrack of two short tunes.
namespace CellarProps {

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace CellarProps
