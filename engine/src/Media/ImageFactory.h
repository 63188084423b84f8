#pragma once

#include "Graphics/Texture.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <vector>

namespace dun::Media {

// An image decoded to 8-bit RGBA, 4 bytes per pixel, rows in the order the decoder delivers them (top
// first).
struct DecodedImage {
    std::vector<std::uint8_t> pixels;
    Util::Vec2i size;
};

// Decode PNG, BMP, TGA and GIF (the first frame) of at most 4096 pixels a side; grey, grey with alpha
// and RGB images come out as RGBA.
DecodedImage decodeImageFile(const Util::BasicString<char>& path);
DecodedImage decodeImageData(const std::vector<std::uint8_t>& bytes);

// The size decodeImageData would give, read from the header alone, with the same limits and messages for
// what the header shows; data cut short or broken past the header is not noticed. For tools and fuzzing,
// which need an image's size many times over and not its pixels.
Util::Vec2i measureImageData(const std::vector<std::uint8_t>& bytes);

// Decoded as above and uploaded into a new texture; needs a current GL context.
Graphics::Texture imageFileToTexture(const Util::BasicString<char>& path, bool mipmaps);
Graphics::Texture imageDataToTexture(const std::vector<std::uint8_t>& bytes, bool mipmaps);

} // namespace dun::Media
