/*
 * Turns the command line into LaunchOptions and builds the texts printed for help and version.
 * parse walks every argument after the program name, sets a flag for each exact switch and takes
 * file names from "record=" and "replay="; any other argument, map= and dev= among them, is left
 * untouched here. The help text is one long literal with the name of the message-box variable
 * spliced in, so that name appears as the constant holds it.
 */
#include "LaunchOptions.h"

#include "Pipeline.h"

#ifndef DUN_VERSION
// Used only when the build defines no version.
#define DUN_VERSION "0"
#endif

namespace {

// The text after "<name>=", trimmed; empty when the argument is not of that form.
dun::Util::BasicString<char> valueOf(const dun::Util::BasicString<char>& argument, const char* name) {
    // Example: for name "record" the prefix is "record=", so "record=run.rec" gives "run.rec".
    const dun::Util::BasicString<char> prefix = dun::Util::BasicString<char>(name) + "=";
    if (!argument.startsWith(prefix)) {
        // Also reached by parse only after its own prefix check, so this return serves other
        // callers of the helper in this file alone.
        return {};
    }
    return argument.substring(prefix.getLength()).trim();
}

} // namespace

LaunchOptions LaunchOptions::parse(int argc, char** argv) {
    LaunchOptions options;
    // Index 0 is the program's own path.
    for (int i = 1; i < argc; ++i) {
        const String argument(argv[i]);
        // Matches are exact and case-sensitive; a repeated switch just sets its flag again.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--no-audio") {
            options.noAudio = true;
        } else if (argument == "--state-on-exit") {
            options.stateOnExit = true;
        } else if (argument.startsWith("record=")) {
            options.record = valueOf(argument, "record");
        } else if (argument.startsWith("replay=")) {
            options.replay = valueOf(argument, "replay");
        }
    }
    return options;
}

std::string LaunchOptions::versionText() {
    // Ends with a newline so the caller can print it as it is.
    return std::string("Dunmoor ") + DUN_VERSION + "\n";
}

std::string LaunchOptions::helpText() {
    // Appended piece by piece: GCC 12 warns wrongly about a chain of + on a long literal.
    std::string text(
        "Usage: dunmoor [argument ...]\n"
        "Its game folder holds dunmoor.dp, config.txt and the shipped maps: the working\n"
        "directory when dunmoor.dp is there, else the game's own folder, else ../share/dunmoor\n"
        "beside it (an installation). Relative paths in config.txt are the game folder's.\n"
        "Every argument is echoed as \"Command line [argument]\".\n"
        "\n"
        "Arguments:\n"
        "  map=<address>      start this map at once, afresh: a package (maps/Name.dmap) or a\n"
        "                     map folder whose Map.txt holds its checksum; its first save\n"
        "                     replaces the campaign's old one\n"
        "  --continue         with map=, continue that campaign from its save instead (a\n"
        "                     campaign without a usable save starts afresh)\n"
        "  --watch            with map=<folder>, follow the folder while you edit it: each\n"
        "                     saved change (Map.txt, a layout, a skin configuration, an\n"
        "                     image, a sound) reloads the map with the player and camera\n"
        "                     where they were; a change with a fault leaves the map as it\n"
        "                     was and shows the fault. Its checksum is not needed\n"
        "  dev=<code>         switch developer mode on when <code> is config.txt's\n"
        "                     developerCode\n"
        "  --no-audio         play silently: open no sound device, decode and stream no sound\n"
        "  record=<file>      write every input event with the number of the update it\n"
        "                     arrived in, and the seed of the run's generators, to <file>\n"
        "  replay=<file>      play a recording back instead of the window's input; the game\n"
        "                     closes after its last update (with record=, what is played\n"
        "                     back is recorded again)\n"
        "  --state-on-exit    print one line at exit: map name, floor, player position,\n"
        "                     health and inventory\n"
        "  --help, -h         show this text and exit\n"
        "  --version          show the version and exit\n"
        "\n"
        "config.txt keys (key = value lines; missing keys take their defaults):\n"
        "  resolution         { 800, 600 }  size in pixels of the off-screen canvases\n"
        "  windowDimensions   { 800, 600 }  client size of the window\n"
        "  updateRate         60            updates per second, from 1 to 1000\n"
        "  mapsPath           (empty)       folder of the map packages the menu lists; empty:\n"
        "                                   the game folder's maps and your own maps, in\n"
        "                                   $XDG_DATA_HOME/dunmoor/maps, by default\n"
        "                                   ~/.local/share/dunmoor/maps\n"
        "  developerCode      qx7           the code dev= must give\n"
        "  savePath           (empty)       folder of the saved games, one <campaign>.save each;\n"
        "                                   empty: $XDG_DATA_HOME/dunmoor/saves, by default\n"
        "                                   ~/.local/share/dunmoor/saves\n"
        "  musicVolume        100           loudness of the music, from 0 to 100\n"
        "  effectsVolume      100           loudness of the sound effects, from 0 to 100\n"
        "  fullscreen         0             1 starts the game in full screen\n"
        "  keyMoveLeft        A             keys, by name: A to Z, 0 to 9, Pad0 to Pad9, F1 to F15,\n"
        "  keyMoveRight       D             Tab, Space, Escape, Enter, Left, Right, Up, Down,\n"
        "  keyMoveUp          W             Backspace, Insert, Delete, Home, End, PageUp, PageDown,\n"
        "  keyMoveDown        S             LeftShift, RightShift, LeftControl, RightControl,\n"
        "  keyInventory       Tab           LeftAlt, RightAlt, Comma, Period, Slash, Minus, ...;\n"
        "  keyCameraReset     Space         no two on the same key\n"
        "  keyWeaponPrevious  Q\n"
        "  keyWeaponNext      E\n"
        "  keyPause           Escape\n"
        "Your own settings override these, from $XDG_CONFIG_HOME/dunmoor/config.txt or by default\n"
        "~/.config/dunmoor/config.txt; a file that cannot be used is set aside as config.txt.broken.\n"
        "\n"
        "Environment variables:\n"
        "  ");
    // The row's column spacing is fixed in the literal that follows, so the alignment depends on
    // the variable name's length.
    text += noMessageBoxVariable;
    text += "=1   fatal errors go to standard error only, with no message box\n"
            "  ALSOFT_DRIVERS=null        OpenAL Soft's silent output, for machines without a sound card\n"
            "  DISPLAY                    the X display the window opens on\n"
            "  SDL_GAMECONTROLLERCONFIG   a mapping, in SDL's format, for a gamepad SDL does not know\n"
            "  XDG_CONFIG_HOME            where the player's own config.txt is kept (default ~/.config)\n"
            "  XDG_DATA_HOME              where the saved games and your own maps are kept (default\n"
            "                             ~/.local/share)\n";
    // The whole text is built afresh on every call.
    return text;
}
