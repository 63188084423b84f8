// Image bytes through decoding and the conversion to RGBA.
#include "Media/ImageFactory.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto image = dun::Media::decodeImageData(std::vector<std::uint8_t>(data, data + size));
        if (image.pixels.size() != static_cast<std::size_t>(image.size.x()) * image.size.y() * 4) {
            __builtin_trap();
        }
    } catch (const dun::Util::Exception&) {
    }
    return 0;
}
