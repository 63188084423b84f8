#pragma once

#include "Media/Config.h"
#include "utilities/BasicString.h"

#include <string>

// The integrity check of a map's "Map.txt": an MD5 digest of the whole parsed configuration, taken with
// "Settings"/"checksum" replaced by a fixed placeholder so the digest can be stored inside what it covers.
// The map loader checks it; map tools compute it and store it.
class MapChecksum {
public:
    using String = dun::Util::BasicString<char>;

    // Stands in for the stored checksum while the digest is taken.
    static const char* const placeholder;

    // The bytes the digest is taken over: every section in the configuration's order, as the name, "{",
    // then "key=value\n" for each key in order, then "}". The configuration is used as it is held.
    static std::string serialise(const dun::Media::Config& config);

    // The checksum text of the configuration whatever its "Settings"/"checksum" holds: the digest bytes in
    // order, each in lowercase hexadecimal without leading zeros (16 to 32 characters). The configuration
    // is left unchanged.
    static String compute(const dun::Media::Config& config);

    // True when "Settings"/"checksum" exists and equals the computed checksum byte for byte.
    static bool matches(const dun::Media::Config& config);

    // Throws "Map may be corrupted! Invalid checksum [map=<mapName>]" unless the checksum matches.
    static void verify(const dun::Media::Config& config, const String& mapName);

    // Stores the computed checksum as "Settings"/"checksum".
    static void stamp(dun::Media::Config& config);
};
