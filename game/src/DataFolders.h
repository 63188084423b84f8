#pragma once

#include "utilities/BasicString.h"

#include <string>

// Where the game's own files lie and where the player's go. The game folder holds the data package
// dunmoor.dp, the folder's config.txt and the shipped maps/; it is found wherever the game was built or
// installed, so the game starts the same from any working directory. The player's files (settings, saves,
// maps of their own) live in their XDG folders, and nothing is written into the game folder.
class DataFolders {
public:
    using String = dun::Util::BasicString<char>;

    // The first folder holding dunmoor.dp of: the working directory (a game folder of its own, such as a
    // copy carried on a stick or a test's), the executable's folder (a build tree) and "../share/dunmoor"
    // beside that (an installation). The working directory is given as an empty text, so that every path
    // the game names there reads as before; none found gives the executable's folder's "../share/dunmoor"
    // too, which the start then reports as missing data.
    static String findGameFolder(const String& executableFolder, const std::string& workingDirectory = ".");
    // Sets the game folder of this run at the start (empty: the working directory), for inGameFolder.
    static void useGameFolder(const String& folder);
    // A path a setting of the game folder names: an absolute one as it is, a relative one taken from the
    // game folder.
    static String inGameFolder(const String& path);

    // "$XDG_DATA_HOME/dunmoor" when the variable holds an absolute path, else "~/.local/share/dunmoor";
    // empty when there is no home folder either.
    static String userDataFolder();
    // The folder of the player's own map packages, listed beside the shipped ones: userDataFolder()/maps.
    static String userMapsFolder();
    // Makes the player's maps folder when it is missing, so that a player finds it after the first start.
    // Empty when it is there now, else why not (no home folder, or the system's reason).
    static std::string makeUserMapsFolder();
};
