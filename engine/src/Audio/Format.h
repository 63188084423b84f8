#pragma once

#include "utilities/BasicString.h"

#include <cstdint>

namespace dun::Audio {

// Sample layout of a buffer. Values outside the list are possible (a format read from elsewhere) and have
// no OpenAL format.
enum class Format : std::int32_t {
    MONO_8 = 0,
    MONO_16 = 1,
    STEREO_8 = 2,
    STEREO_16 = 3,
    QUAD_16 = 4,
    CHANNEL_51_16 = 5,
    CHANNEL_61_16 = 6,
    CHANNEL_71_16 = 7,
};

// "MONO_8" ... "CHANNEL_71_16", or "UNKNOWN"; used in messages.
Util::BasicString<char> getFormatName(Format format);

// The OpenAL format value, or -1 when the format has none (unknown value, or an extension format the
// OpenAL implementation does not offer). Needs a current context for the extension formats.
std::int32_t getALFormat(Format format);

} // namespace dun::Audio
