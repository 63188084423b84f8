/*
 * Maps the Format enum to a display name and to an OpenAL format value. The four mono and stereo
 * formats use core constants. The quad and multichannel formats are looked up by extension name at
 * run time, and -1 stands for no format.
 */
#include "Audio/Format.h"

#include "Audio/CallLock.h"

#include <AL/al.h>

namespace dun::Audio {

Util::BasicString<char> getFormatName(Format format) {
    // There is no default case, so values outside the enum fall out of the switch and reach
    // "UNKNOWN".
    switch (format) {
    case Format::MONO_8:
        return "MONO_8";
    case Format::MONO_16:
        return "MONO_16";
    case Format::STEREO_8:
        return "STEREO_8";
    case Format::STEREO_16:
        return "STEREO_16";
    case Format::QUAD_16:
        return "QUAD_16";
    case Format::CHANNEL_51_16:
        return "CHANNEL_51_16";
    case Format::CHANNEL_61_16:
        return "CHANNEL_61_16";
    case Format::CHANNEL_71_16:
        return "CHANNEL_71_16";
    }
    return "UNKNOWN";
}

std::int32_t getALFormat(Format format) {
    const char* extension = nullptr;
    switch (format) {
    case Format::MONO_8:
        return AL_FORMAT_MONO8;
    case Format::MONO_16:
        return AL_FORMAT_MONO16;
    case Format::STEREO_8:
        return AL_FORMAT_STEREO8;
    case Format::STEREO_16:
        return AL_FORMAT_STEREO16;
    case Format::QUAD_16:
        extension = "AL_FORMAT_QUAD16";
        break;
    case Format::CHANNEL_51_16:
        extension = "AL_FORMAT_51CHN16";
        break;
    case Format::CHANNEL_61_16:
        extension = "AL_FORMAT_61CHN16";
        break;
    case Format::CHANNEL_71_16:
        extension = "AL_FORMAT_71CHN16";
        break;
    }
    // The name is still null only for values outside the enum.
    if (extension == nullptr) {
        return -1;
    }
    // An unknown enumeration name gives 0 (AL_NONE) here; some implementations answer -1.
    const CallLock lock;
    const ALenum value = alGetEnumValue(extension);
    return value == 0 ? -1 : value;
}

} // namespace dun::Audio
