#include "Media/ImageFactory.h"

#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>

// Images come from packages made by strangers. The system's stb_image writes out of bounds on malformed
// JPEG data, so only the lossless formats map makers use are decoded: PNG, BMP, TGA and GIF. Anything
// else gets the decoder's "unknown image type". A header may not claim more than 4096 pixels a side, so
// a few bytes cannot ask for gigabytes.
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace dun::Media {

namespace {

using String = Util::BasicString<char>;

struct StbFree {
    void operator()(stbi_uc* data) const { stbi_image_free(data); }
};
using StbPixels = std::unique_ptr<stbi_uc, StbFree>;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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

// Walks a PNG's chunks before the decoder does, for two things the decoder gets wrong:
// - an IDAT chunk that claims more bytes than the file holds makes it grow its buffer to the claimed
//   size before finding the data missing, so a hundred bytes can ask for gigabytes; it is refused with
//   the decoder's own reason for missing image data;
// - an IDAT chunk of length zero is valid, but when it comes first the decoder copies its zero bytes into
//   a buffer it has not allocated yet, a copy to a null pointer the language leaves undefined; such
//   chunks carry no data and are dropped.
// Anything else that is not a well-formed chunk sequence is left for the decoder to judge.
const std::vector<std::uint8_t>& preparePng(const std::vector<std::uint8_t>& bytes,
                                            std::vector<std::uint8_t>& scratch, const String* path) {
    static const std::uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
        return bytes;
    }
    const auto isType = [&bytes](std::size_t at, const char* type) {
        return std::equal(type, type + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
    };
    const auto isIdat = [&isType](std::size_t at) { return isType(at, "IDAT"); };
    // Chunk: 4-byte big-endian length, 4-byte type, the data, a 4-byte CRC.
    std::size_t at = 8;
    std::size_t copiedUpTo = 0;
    while (bytes.size() - at >= 8) {
        const std::size_t length = (std::size_t{bytes[at]} << 24) | (std::size_t{bytes[at + 1]} << 16) |
                                   (std::size_t{bytes[at + 2]} << 8) | std::size_t{bytes[at + 3]};
        if (isType(at, "IEND")) {
            // The decoder reads no further.
            break;
        }
        if (length > bytes.size() - at - 8) {
            if (isIdat(at)) {
                throwDecoderError(path, "outofdata");
            }
            break;
        }
        const std::size_t next = at + std::min(bytes.size() - at, 12 + length);
        if (length == 0 && isIdat(at)) {
            // Its CRC may be cut short too: the chunk goes all the same.
            scratch.insert(scratch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copiedUpTo),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at));
            copiedUpTo = next;
        }
        at = next;
    }
    if (copiedUpTo == 0) {
        return bytes;
    }
    scratch.insert(scratch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copiedUpTo), bytes.end());
    return scratch;
}

DecodedImage decode(const std::vector<std::uint8_t>& input, const String* path) {
    // stb_image takes the length as an int.
    if (input.size() > static_cast<std::size_t>(INT_MAX)) {
        throwDecoderError(path, "too large");
    }
    std::vector<std::uint8_t> scratch;
    const std::vector<std::uint8_t>& bytes = preparePng(input, scratch, path);
    static const stbi_uc none = 0;
    int width = 0;
    int height = 0;
    int components = 0;
    StbPixels data(stbi_load_from_memory(bytes.empty() ? &none : bytes.data(), static_cast<int>(bytes.size()),
                                         &width, &height, &components, 0));
    return toRGBA(std::move(data), width, height, components, path);
}

Util::Vec2i measure(const std::vector<std::uint8_t>& input) {
    if (input.size() > static_cast<std::size_t>(INT_MAX)) {
        throwDecoderError(nullptr, "too large");
    }
    std::vector<std::uint8_t> scratch;
    const std::vector<std::uint8_t>& bytes = preparePng(input, scratch, nullptr);
    static const stbi_uc none = 0;
    int width = 0;
    int height = 0;
    int components = 0;
    if (stbi_info_from_memory(bytes.empty() ? &none : bytes.data(), static_cast<int>(bytes.size()), &width,
                              &height, &components) == 0 ||
        width < 0 || height < 0) {
        // The header reader tries each format in turn and keeps only the last one's reason; the decoder
        // gives the reason of the format the bytes are, so a broken image reads the same measured or
        // decoded. Should it decode after all, its size is the answer.
        return decode(input, nullptr).size;
    }
    // The decoder refuses these when it meets the pixels; a header alone must not pass them.
    if (width > STBI_MAX_DIMENSIONS || height > STBI_MAX_DIMENSIONS) {
        throwDecoderError(nullptr, "too large");
    }
    if (components < 1 || components > 4) {
        DUN_THROW("Cannot handle components required! [components=" + Util::toString(components) + "]");
    }
    return Util::Vec2i(width, height);
}

} // namespace

Util::Vec2i measureImageData(const std::vector<std::uint8_t>& bytes) {
    return measure(bytes);
}

DecodedImage decodeImageFile(const String& path) {
    // Read whole, so files and package entries take the same guarded road through the decoder.
    const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throwDecoderError(&path, "can't fopen");
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk;
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        if (bytes.size() + got > static_cast<std::size_t>(INT_MAX)) {
            throwDecoderError(&path, "too large");
        }
        bytes.insert(bytes.end(), chunk.data(), chunk.data() + got);
    }
    return decode(bytes, &path);
}

DecodedImage decodeImageData(const std::vector<std::uint8_t>& bytes) {
    return decode(bytes, nullptr);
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
