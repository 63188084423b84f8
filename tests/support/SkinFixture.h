#pragma once

#include "Managers/TextureManager.h"
#include "Media/Config.h"
#include "SkinSet.h"
#include "System/Window.h"
#include "support/FirstLine.h"
#include "support/TempDir.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace test {

// A configuration parsed from text, as a file of that content would be.
dun::Media::Config configFrom(const std::string& text);

// PNG bytes of a width × height image of one colour.
std::string pngOfColour(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t alpha = 255);

// Waits (at most ten seconds) until a loader thread has filled the texture in.
bool waitForTexture(TextureManager::TextureAsset& asset);

// A window whose context the loader threads share, a texture manager loading through it, a folder of
// images and a skin set to build skins into.
class SkinFixture {
public:
    SkinFixture();
    ~SkinFixture();

    // Writes the image into the folder and returns its address.
    dun::Util::BasicString<char> image(const std::string& name, int width, int height);
    // Builds the skin from the configuration text with the context "[test]".
    SkinSet::SkinAsset& build(const std::string& configText, const std::string& skin);
    // A skin of `frames` 16 × 16 frames in one row of its own image "<skin>.png", played at `fps`, looping
    // or not, built under the skin's name.
    SkinSet::SkinAsset& strip(const std::string& skin, int frames, int fps, bool loop);
    // The texture the manager holds for an address, once it has loaded.
    TextureManager::TextureAsset& loaded(const dun::Util::BasicString<char>& address);

    TempDir folder;
    std::unique_ptr<dun::System::Window> window;
    std::unique_ptr<TextureManager> textures;
    SkinSet set;
    dun::Media::Config config;
};

} // namespace test
