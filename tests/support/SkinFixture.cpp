/*
 * Sets up skin tests: a small window whose context the texture manager's loader threads share,
 * with loader exceptions routed through setPendingWorkerException. Tests write solid-colour PNGs
 * into the temporary folder with image, build skins from configuration text with build or strip,
 * and wait for textures with loaded. The destructor stops the loaders before the window goes and
 * reports any loader failure.
 */
#include "support/SkinFixture.h"

#include "Pipeline.h"
#include "Utilities/Exception.h"
#include "support/PngWriter.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using String = dun::Util::BasicString<char>;

namespace test {

dun::Media::Config configFrom(const std::string& text) {
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    return config;
}

std::string pngOfColour(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t alpha) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        // Each pixel appends four RGBA bytes, which matches the four components pngText is given.
        pixels.insert(pixels.end(), {red, green, blue, alpha});
    }
    return pngText(width, height, 4, pixels);
}

bool waitForTexture(TextureManager::TextureAsset& asset) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 5 ms and gives false once ten seconds pass without the asset loading.
    while (!asset.isLoaded()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

SkinFixture::SkinFixture()
    : window(std::make_unique<dun::System::Window>(String("skins"), dun::Util::Vec2i(64, 64))),
      textures(std::make_unique<TextureManager>(setPendingWorkerException)) {
    // Loaders run only while the application does.
    running = true;
    // Any exception already pending is taken and dropped before the loaders start, so the
    // destructor's check concerns only this fixture.
    takePendingWorkerException();
    // The contexts are made from the window, so the window member has to be built before textures.
    textures->createContexts(*window);
}

SkinFixture::~SkinFixture() {
    // The loader threads and their contexts go before the window they share with.
    textures.reset();
    // The check comes after the reset, so failures reported by the loaders' last work are
    // included.
    EXPECT_FALSE(takePendingWorkerException()) << "a texture failed to load";
}

String SkinFixture::image(const std::string& name, int width, int height) {
    // Every image is filled with the same opaque colour (200, 100, 50).
    return String(folder.write(name, pngOfColour(width, height, 200, 100, 50)).string().c_str());
}

SkinSet::SkinAsset& SkinFixture::build(const std::string& configText, const std::string& skin) {
    config = configFrom(configText);
    // Indexing the set makes the asset on first use of a name. Each build overwrites the fixture's
    // config.
    SkinSet::SkinAsset& asset = set[String(skin.c_str())];
    asset.build(*textures, config, String("[test]"));
    return asset;
}

SkinSet::SkinAsset& SkinFixture::strip(const std::string& skin, int frames, int fps, bool loop) {
    const std::string sheet = image(skin + ".png", 16 * frames, 16).c_str();
    // Example: strip("walk", 4, 8, true) writes a 64 × 16 "walk.png" and configures frames 4, fps
    // 8, loop 1 and sheetDimensions { 4, 1 }.
    return build("[Skins]\n" + skin + " = 1\n[" + skin + "]\nframes = " + std::to_string(frames) +
                     "\nfps = " + std::to_string(fps) + "\nloop = " + (loop ? "1" : "0") +
                     "\nsheetImage = " + sheet + "\nsheetDimensions = { " + std::to_string(frames) +
                     ", 1 }\nframeDimensions = { 16, 16 }\n",
                 skin);
}

TextureManager::TextureAsset& SkinFixture::loaded(const String& address) {
    TextureManager::TextureAsset& asset = (*textures)[address];
    // A texture that does not load within ten seconds fails the test with its address, but the
    // asset is still returned.
    EXPECT_TRUE(waitForTexture(asset)) << address.c_str();
    return asset;
}

} // namespace test
