#pragma once

#include "Media/Config.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <optional>

// The file layer of saved games: where each campaign's one save lives, writing it so that a crash leaves
// the old save or the new one and never a broken file, and reading it back with every way it can be bad
// turned into a one-line reason instead of an error. What a save holds is its writer's business; this
// class only frames it with a "[Save]" header at the start and an "[End]" footer at the end.
class SaveFile {
public:
    using String = dun::Util::BasicString<char>;

    // The layout of the framing and of the text between, as the header's "version" states it.
    static constexpr int formatVersion = 1;
    // A save larger than this is not read at all: no writer makes one, and reading it could exhaust memory.
    static constexpr std::uint64_t maxBytes = 64ull * 1024 * 1024;

    // The folder of the saves: "savePath" from the configuration when set, else "$XDG_DATA_HOME/dunmoor/
    // saves" when that variable holds an absolute path, else "<home>/.local/share/dunmoor/saves".
    static String folder();
    // The campaign a map address names: its package's (or folder's) name without folder and extension,
    // "maps/MoorKeep.dmap:" giving "MoorKeep".
    static String campaignOf(const String& address);
    // "<folder>/<campaign>.save"; throws for a campaign name that could reach outside the folder.
    static String pathFor(const String& campaign);

    // The first section of every save: "[Save]" with "version", "map" and "checksum".
    static String header(const String& mapName, const String& checksum);
    // The last section of every save; a save that does not end with it was cut short. No writer may use a
    // section named "End" of its own.
    static String footer();

    // Replaces the file at `path` with `text` atomically and durably, creating its folder when missing.
    // Throws, naming the file and the system's error, when it cannot; the old file is then left as it was.
    static void write(const String& path, const String& text);

    // The save at `path` when it is whole and was written for this map package. A missing file gives
    // nothing and an empty `why`. A bad save gives nothing, one line in `why`, and is renamed to
    // "<file>.broken" beside it so that it is neither read again nor lost.
    static std::optional<dun::Media::Config> read(const String& path, const String& mapName,
                                                  const String& checksum, String& why);
};
