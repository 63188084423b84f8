/*
 * Encodes pixel buffers as PNG with stb_image_write, which is compiled into this file only
 * (static) with its unused-function and missing-initializer warnings silenced. encodePng collects
 * the encoder's output in a byte vector through appendBytes, and pngText copies those bytes into a
 * string.
 */
#include "support/PngWriter.h"

#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace test {

namespace {

// The stb callback: context is the output vector given to stbi_write_png_to_func, and each call
// appends one chunk of encoded bytes.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

} // namespace

std::vector<std::uint8_t> encodePng(int width, int height, int components,
                                    const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> out;
    // The stride of width * components means rows are tightly packed, e.g. 64 bytes per row for 16
    // × 16 RGBA. A zero return means stb failed.
    if (stbi_write_png_to_func(appendBytes, &out, width, height, components, pixels.data(),
                               width * components) == 0) {
        throw std::runtime_error("could not encode a PNG");
    }
    return out;
}

std::string pngText(int width, int height, int components, const std::vector<std::uint8_t>& pixels) {
    const auto bytes = encodePng(width, height, components, pixels);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace test
