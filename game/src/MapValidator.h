#pragma once

#include <string>

// Loads a map package or folder through the game's own loader with no window and no sound device: images
// are decoded and checked but not uploaded, skins built against their decoded sizes, and every sound the
// load asked for is decoded in full but not played.
class MapValidator {
public:
    struct Result {
        bool valid = false;
        // The first fault, as the game would report it; or the map's name and a one-line summary.
        std::string text;
    };

    // A regular file is taken as a package; anything else goes to the loader as it is (a map folder, or a
    // bare configuration file).
    static Result validate(const std::string& path);
};
