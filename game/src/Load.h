#pragma once

#include "Graphics/Font.h"
#include "Graphics/Texture.h"
#include "Media/Config.h"
#include "Media/ImageFactory.h"
#include "Media/Zip.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <vector>

// A resource address is a disk path, or a package's disk path, ':' and a path inside the package
// ('dunmoor.dp:fonts/lucon.ttf'). Only '/' separates directories inside a package.
struct ResourceAddress {
    // The text before the first ':'; empty for a disk path.
    dun::Util::BasicString<char> package;
    // After the first ':' (or from the start) through the last '/'; empty when there is no '/' there.
    dun::Util::BasicString<char> directory;
    // From the later of just after the first ':' and just after the last '/' to the end.
    dun::Util::BasicString<char> file;

    static ResourceAddress split(const dun::Util::BasicString<char>& address);
};

// Each loader reads the resource at the address into the object given second. Files inside packages are
// found through the process-wide package manager, which loads each package on its first use.

// Merges the configuration into the given one.
void loadConfig(const dun::Util::BasicString<char>& address, dun::Media::Config& config);
// Decodes the image at the address to RGBA pixels; needs no GL context.
dun::Media::DecodedImage loadImage(const dun::Util::BasicString<char>& address);
// The size loadImage would give, from the image's header alone.
dun::Util::Vec2i measureImage(const dun::Util::BasicString<char>& address);
// Replaces the texture with the decoded image (mipmapped as mipmapTextures says); needs a GL context.
void loadTexture(const dun::Util::BasicString<char>& address, dun::Graphics::Texture& texture);
// Replaces the bytes with the file's.
void loadBinary(const dun::Util::BasicString<char>& address, std::vector<std::uint8_t>& bytes);
// Rasterises the font at the pixel size; needs a GL context.
void loadFont(const dun::Util::BasicString<char>& address, dun::Graphics::Font& font, int size, bool flag);
// Reads the package at a disk path; packages do not nest.
void loadPackage(const dun::Util::BasicString<char>& address, dun::Media::Zip& zip);
