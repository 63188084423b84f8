#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Lines of a map's Map.txt to replace: each line `first` becomes `second` (several lines, or none).
using LineEdits = std::vector<std::pair<std::string, std::string>>;

// A folder the real game runs in, laid out as an installation is: "config.txt" with the settings, the
// build's data package beside it, and the named shipped maps of the build in maps/ (maps/<name>.dmap).
// Removed with everything in it at scope end, like any TempDir.
// Writes every file of the build's shipped maps/<name>.dmap into the folder, made if need be: the map as a
// map maker has it before packing (its Map.txt with the checksum packing filled in).
void unpackShippedMap(const std::string& name, const std::filesystem::path& folder);

class GameFolder : public TempDir {
public:
    // An 800 × 600 window drawing at its own size: the size the screenshot checks' regions assume; the
    // saved games in the folder's own saves/.
    static constexpr const char* defaultSettings =
        "windowDimensions = { 800, 600 }\nresolution = { 800, 600 }\nsavePath = saves\n";

    explicit GameFolder(const std::vector<std::string>& maps = {},
                        const std::string& settings = defaultSettings);

    // Copies the shipped maps/<name>.dmap into the folder and returns its address as "map=" takes it from
    // the folder: "maps/<name>.dmap".
    std::string addMap(const std::string& name) const;
    // Copies the shipped map with lines of its Map.txt replaced (in order, as replaceLine does) and its
    // checksum made right; returns its address as addMap does. Fails the test when a line is not there or
    // the copy cannot be written.
    std::string editMap(const std::string& name, const LineEdits& edits) const;
    // Where the package file of that name lies in the folder's maps/, which is made if need be.
    std::filesystem::path mapFile(const std::string& fileName) const;
};

} // namespace test
