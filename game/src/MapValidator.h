#pragma once

#include <string>
#include <vector>

// Loads a map package or folder through the game's own loader with no window and no sound device: images
// are decoded and checked but not uploaded, skins built against their decoded sizes, and every sound the
// load asked for is decoded in full but not played. Its sounds are kept apart from the game's, so the
// game can check a map while it plays another.
class MapValidator {
public:
    struct Options {
        // Stop at the first fault, as the game does; otherwise every entry that can still be read is read.
        bool firstOnly = false;
        // Whether "Map.txt" must hold its checksum (a folder being edited need not).
        bool checksumRequired = true;
        // Also look for what loads but is likely a mistake (see Result::warnings).
        bool warnings = true;
    };

    struct Result {
        // No fault: the map would load in the game.
        bool valid = false;
        // Every fault in the game's words, one line each, in the order the load met them.
        std::vector<std::string> faults;
        // What loads but is likely a mistake: configuration lines that set nothing, skin frames beyond
        // their image, files nothing names, walkers whose box does not fit where they stand, portals and
        // spawn points on cells that block.
        std::vector<std::string> warnings;
        // For a map that loads: its name and a one-line summary of what it holds.
        std::string summary;
    };

    // A regular file is taken as a package; anything else goes to the loader as it is (a map folder, or a
    // bare configuration file).
    static Result validate(const std::string& path, const Options& options);
    static Result validate(const std::string& path) { return validate(path, Options{}); }
};
