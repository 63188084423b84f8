// MP3 bytes fed to the decoder the way a stream feeds them: in pieces of 1024, all PCM taken each time.
#include "Audio/Format.h"
#include "Media/AudioFactory.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        dun::Media::mp3Instance instance;
        dun::Audio::Format format = dun::Audio::Format::MONO_16;
        std::uint32_t frequency = 0;
        for (std::size_t offset = 0; offset < size; offset += 1024) {
            const std::size_t piece = size - offset < 1024 ? size - offset : 1024;
            const auto pcm = dun::Media::mp3BufferPCM(instance, data + offset, piece, format, frequency);
            (void)pcm;
        }
    } catch (const dun::Util::Exception&) {
    }
    return 0;
}
