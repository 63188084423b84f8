// Draws the art and writes the skin configurations of the data package and the maps.
#include "CellarArt.h"
#include "CellarFoes.h"
#include "CellarFurniture.h"
#include "CellarProps.h"
#include "MenuArt.h"
#include "MoorKeepArt.h"
#include "MoorKeepFoes.h"
#include "MoorKeepProps.h"
#include "MoorKeepSounds.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

void usage(std::FILE* out) {
    // The help text goes to stdout for --help and to stderr after a wrong command line.
    std::fputs("Usage: dunmoor-content <what> <folder>\n"
               "Writes generated sources into the folder.\n"
               "  menu     the data package's logo, pause buttons, title backdrop and title button skin\n"
               "  icon     the game's icon in the desktop icon theme's sizes (hicolor/<n>x<n>/apps)\n"
               "  cellar   the images, skin configurations and music of the map \"The Cellar\"\n"
               "  moorkeep the images, skin configurations, sounds and music of the map \"Moor Keep\"\n",
               out);
}

} // namespace

int main(int argc, char** argv) {
    // --help or -h alone prints usage and succeeds; any other use needs exactly a content name and
    // a folder.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        usage(stdout);
        return 0;
    }
    if (argc != 3) {
        usage(stderr);
        // Exit code 2 marks a wrong command line, as it does for an unknown content name below.
        return 2;
    }
    const std::string what = argv[1];
    const std::filesystem::path folder = argv[2];
    // Any std::exception from a writer is reported with its message and ends with exit code 1.
    // Nothing here removes files written before the failure.
    try {
        if (what == "menu") {
            MenuArt::write(folder);
        } else if (what == "icon") {
            MenuArt::writeIcons(folder);
        } else if (what == "cellar") {
            CellarArt::write(folder);
            CellarProps::write(folder);
            CellarFoes::write(folder);
            CellarFurniture::write(folder);
        } else if (what == "moorkeep") {
            // The keep is built of the Cellar's stones, walls, furniture and overlays, and its own ground,
            // figures, props and sounds.
            CellarArt::write(folder);
            CellarProps::write(folder);
            CellarFoes::write(folder);
            CellarFurniture::write(folder);
            // The keep's own writers run after the Cellar's, into the same folder.
            MoorKeepArt::write(folder);
            MoorKeepFoes::write(folder);
            MoorKeepProps::write(folder);
            MoorKeepSounds::write(folder);
        } else {
            std::fprintf(stderr, "dunmoor-content: unknown content \"%s\"\n", what.c_str());
            usage(stderr);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dunmoor-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
