#pragma once

#include "utilities/BasicString.h"

#include <string>

// The switches of the command line that shape the run itself. "map=" and "dev=" are applied once the
// engine has started (applyCommandLine); every argument is echoed either way.
class LaunchOptions {
public:
    using String = dun::Util::BasicString<char>;

    static LaunchOptions parse(int argc, char** argv);

    // "--help": every argument, every "config.txt" key and the environment variables.
    static std::string helpText();
    // "--version": "Dunmoor " and the version.
    static std::string versionText();

    bool help = false;
    bool version = false;
    // "--no-audio": no sound device is opened; sounds are neither decoded nor streamed.
    bool noAudio = false;
    // "--state-on-exit": one line at exit with the map, floor, player position, health and inventory.
    bool stateOnExit = false;
    // "record=<file>" and "replay=<file>"; empty when not given.
    String record;
    String replay;
};
