// Image bytes through decoding and the conversion to RGBA.
#include "Media/ImageFactory.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Only the header reader, to look at the size an input claims before decoding it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

// A few bytes may claim thousands of pixels a side, which the decoders fill in from nothing; every such
// input costs tens of milliseconds of plain pixel copying and slows the search a hundredfold. The refusal
// of sizes over the limit has tests of its own, so inputs claiming more than this are left out here.
constexpr long long mostPixels = 256 * 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int width = 0;
    int height = 0;
    int components = 0;
    if (stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &components) != 0 &&
        static_cast<long long>(width) * height > mostPixels) {
        return -1;
    }
    try {
        const auto image = dun::Media::decodeImageData(std::vector<std::uint8_t>(data, data + size));
        if (image.pixels.size() != static_cast<std::size_t>(image.size.x()) * image.size.y() * 4) {
            __builtin_trap();
        }
    } catch (const dun::Util::Exception&) {
    }
    return 0;
}
