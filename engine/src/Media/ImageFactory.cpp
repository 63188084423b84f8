#include "Media/ImageFactory.h"

#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <climits>
#include <memory>
#include <new>

// Images come from packages made by strangers. The system's stb_image writes out of bounds on malformed
// JPEG data, so only the lossless formats map makers use are decoded: PNG, BMP, TGA and GIF. Anything
// else gets the decoder's "unknown image type". A header may not claim more than 8192 pixels a side, so
// a few bytes cannot ask for gigabytes.
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace dun::Media {

namespace {

using String = Util::BasicString<char>;

struct StbFree {
    void operator()(stbi_uc* data) const { stbi_image_free(data); }
};
using StbPixels = std::unique_ptr<stbi_uc, StbFree>;

// Empty for images from memory, ", " included otherwise, so both message forms come from one place.
String fileContext(const String* path) {
    return path ? "file=" + *path + ", " : String();
}

[[noreturn]] void throwDecoderError(const String* path, const String& reason) {
    DUN_THROW("Image decoder error! [" + fileContext(path) + "error=" + reason + "]");
}

String failureReason() {
    const char* reason = stbi_failure_reason();
    return reason ? String(reason) : String("unknown");
}

DecodedImage toRGBA(StbPixels data, int width, int height, int components, const String* path) {
    if (!data || width < 0 || height < 0) {
        throwDecoderError(path, failureReason());
    }
    if (components < 1 || components > 4) {
        DUN_THROW("Cannot handle components required! [" + fileContext(path) +
                  "components=" + Util::toString(components) + "]");
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    DecodedImage image;
    image.size = Util::Vec2i(width, height);
    try {
        image.pixels.resize(count * 4);
    } catch (const std::bad_alloc&) {
        data.reset();
        throwDecoderError(path, "outofmem");
    }
    const stbi_uc* in = data.get();
    std::uint8_t* out = image.pixels.data();
    for (std::size_t i = 0; i < count; ++i, in += components, out += 4) {
        switch (components) {
        case 1:
            out[0] = out[1] = out[2] = in[0];
            out[3] = 255;
            break;
        case 2:
            out[0] = out[1] = out[2] = in[0];
            out[3] = in[1];
            break;
        case 3:
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
            break;
        default:
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = in[3];
            break;
        }
    }
    return image;
}

} // namespace

DecodedImage decodeImageFile(const String& path) {
    int width = 0;
    int height = 0;
    int components = 0;
    StbPixels data(stbi_load(path.c_str(), &width, &height, &components, 0));
    return toRGBA(std::move(data), width, height, components, &path);
}

DecodedImage decodeImageData(const std::vector<std::uint8_t>& bytes) {
    // stb_image takes the length as an int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        throwDecoderError(nullptr, "too large");
    }
    static const stbi_uc none = 0;
    int width = 0;
    int height = 0;
    int components = 0;
    StbPixels data(stbi_load_from_memory(bytes.empty() ? &none : bytes.data(), static_cast<int>(bytes.size()),
                                         &width, &height, &components, 0));
    return toRGBA(std::move(data), width, height, components, nullptr);
}

namespace {

Graphics::Texture toTexture(const DecodedImage& image, bool mipmaps) {
    Graphics::Texture texture;
    texture.loadRGBA(image.pixels, image.size, mipmaps);
    return texture;
}

} // namespace

Graphics::Texture imageFileToTexture(const String& path, bool mipmaps) {
    return toTexture(decodeImageFile(path), mipmaps);
}

Graphics::Texture imageDataToTexture(const std::vector<std::uint8_t>& bytes, bool mipmaps) {
    return toTexture(decodeImageData(bytes), mipmaps);
}

} // namespace dun::Media
