/*
 * Checks the texture manager, which loads images on two loader threads whose GL contexts share one
 * real window. The suite opens that window once, and each test makes the loader contexts from it.
 * A request returns its cached asset at once and the texture fills in later, so tests poll
 * `isLoaded` with `eventually`. Loader failures reach the test through
 * `setPendingWorkerException`, the handler given to the manager; the test collects them with
 * `takePendingWorkerException`, and `updatePipeline` rethrows them on the main thread. The tests
 * cover caching by exact address, alternating loaders, package prefixes, pixel readback on the
 * main context, what a texture looks like while it loads, and reloading after `clear`.
 */
#include "Managers/TextureManager.h"

#include "Pipeline.h"
#include "System/Window.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <GL/glew.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using Bytes = std::vector<std::uint8_t>;
using Size = dun::Util::Vector<int, 2>;

namespace {

// True once the condition holds, false after ten seconds.
bool eventually(const std::function<bool()>& condition) {
    // The condition is polled every 2 ms until it holds or a 10 s deadline passes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Builds an RGBA PNG of one colour, four bytes per pixel; the size and the red value let tests
// tell images apart.
std::string solidPng(int width, int height, std::uint8_t red) {
    Bytes pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {red, 20, 30, 255});
    }
    return test::pngText(width, height, 4, pixels);
}

// A real window whose context the loaders share; the manager's files live in a fresh folder.
class TextureManagerTest : public ::testing::Test {
protected:
    // The window is made once per suite; its context is the one the loader contexts share, so it
    // must outlive every test's manager.
    static void SetUpTestSuite() { window = std::make_unique<dun::System::Window>("Loaders", Size{64, 64}); }
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        running = true;
        // Any exception still pending from an earlier test is taken here, so it is not seen as
        // this test's failure.
        takePendingWorkerException();
        // The loader contexts are made from the window in each test, after the shared window
        // exists.
        manager.createContexts(*window);
    }
    void TearDown() override {
        // Textures are cleared first, then any exception raised while clearing is taken; the
        // package manager's cached archives are dropped as well.
        manager.clear();
        packageManager.clear();
        takePendingWorkerException();
    }

    std::string file(const std::string& name, const std::string& bytes) const {
        return dir.write(name, bytes).string();
    }

    static inline std::unique_ptr<dun::System::Window> window;
    test::TempDir dir;
    // The manager reports loader failures through this handler, and the tests read them back with
    // `takePendingWorkerException`.
    TextureManager manager{setPendingWorkerException};
};

} // namespace

TEST_F(TextureManagerTest, SameAddressTwiceIsOneAssetLoadedOnce) {
    const auto path = file("a.png", solidPng(4, 2, 10));
    auto& first = manager[path.c_str()];
    auto& second = manager[path.c_str()];
    EXPECT_EQ(&first, &second);
    // Loading runs on a loader thread, so the texture is polled for rather than ready on return.
    ASSERT_TRUE(eventually([&] { return first.isLoaded(); }));
    const auto id = first.getTexture().getId();
    // A second load would replace the texture with the new file.
    file("a.png", solidPng(8, 8, 10));
    EXPECT_EQ(&manager[path.c_str()], &first);
    // The 300 ms pause gives any reload time to happen; the asset keeps its first name and its 4 ×
    // 2 size.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(first.getTexture().getId(), id);
    EXPECT_EQ(first.getTexture().getSize(), (Size{4, 2}));
}

TEST_F(TextureManagerTest, KeysAreCaseSensitive) {
    const auto upper = file("A.png", solidPng(2, 2, 10));
    const auto lower = file("a.png", solidPng(3, 3, 10));
    auto& a = manager[upper.c_str()];
    auto& b = manager[lower.c_str()];
    EXPECT_NE(&a, &b);
    ASSERT_TRUE(eventually([&] { return a.isLoaded() && b.isLoaded(); }));
    EXPECT_EQ(a.getTexture().getSize(), (Size{2, 2}));
    EXPECT_EQ(b.getTexture().getSize(), (Size{3, 3}));
}

TEST_F(TextureManagerTest, RequestsAlternateBetweenTheTwoLoaders) {
    std::vector<TextureManager::TextureAsset*> assets;
    for (int i = 0; i < 6; ++i) {
        assets.push_back(&manager[file("t" + std::to_string(i) + ".png", solidPng(2, 2, 10)).c_str()]);
    }
    for (std::size_t i = 0; i < assets.size(); ++i) {
        ASSERT_TRUE(eventually([&] { return assets[i]->isLoaded(); }));
        // Loaders are chosen by request order: requests 0, 2 and 4 go to loader 0, and requests 1,
        // 3 and 5 go to loader 1.
        EXPECT_EQ(assets[i]->getLoader(), static_cast<int>(i % 2)) << i;
    }
}

TEST_F(TextureManagerTest, PrefixNamesFilesInsideAPackage) {
    test::writeZip(dir.path() / "Crypt.dmap", {{"walls/a.png", solidPng(5, 3, 10)}});
    // With the prefix "<archive>:" the name "walls/a.png" becomes the address
    // "<archive>:walls/a.png", read from inside the zip.
    manager.setPrefix(((dir.path() / "Crypt.dmap").string() + ":").c_str());
    auto& asset = manager["walls/a.png"];
    EXPECT_EQ(asset.getAddress().toStdString(), (dir.path() / "Crypt.dmap").string() + ":walls/a.png");
    ASSERT_TRUE(eventually([&] { return asset.isLoaded(); }));
    EXPECT_EQ(asset.getTexture().getSize(), (Size{5, 3}));
}

TEST_F(TextureManagerTest, TheMainContextDrawsWhatALoaderUploaded) {
    // Two RGBA pixels, the second with partial alpha; the readback must match every byte.
    Bytes pixels{255, 0, 0, 255, 0, 0, 255, 128};
    auto& asset = manager[file("rb.png", test::pngText(2, 1, 4, pixels)).c_str()];
    ASSERT_TRUE(eventually([&] { return asset.isLoaded(); }));
    EXPECT_TRUE(asset.getTexture().isMipmapped());
    Bytes read(8, 0);
    // The texture was made on a loader context but is read on the main one, which works because
    // the contexts share objects.
    glBindTexture(GL_TEXTURE_2D, asset.getTexture().getId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(read, pixels);
}

TEST_F(TextureManagerTest, TexturesReadWhileTheyLoadAreEmptyOrComplete) {
    std::vector<TextureManager::TextureAsset*> assets;
    for (int i = 0; i < 24; ++i) {
        // Each image is 16 + i pixels wide, so a texture carrying another image's size would show
        // up as a wrong width.
        assets.push_back(&manager[file("t" + std::to_string(i) + ".png", solidPng(16 + i, 8, 10)).c_str()]);
    }
    // What a renderer and a skin do each frame: read the name, the size and the flags, copy the handle.
    std::size_t loaded = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (loaded < assets.size() && std::chrono::steady_clock::now() < end) {
        loaded = 0;
        for (std::size_t i = 0; i < assets.size(); ++i) {
            // A copy is taken before the live texture is read, so the loop can compare a snapshot
            // with a later state.
            const dun::Graphics::Texture copy = assets[i]->getTexture();
            const auto& texture = assets[i]->getTexture();
            if (texture.getId() != 0) {
                ++loaded;
                EXPECT_EQ(texture.getSize(), (Size{16 + static_cast<int>(i), 8}));
                EXPECT_TRUE(texture.isMipmapped());
            } else {
                // The name is published last, so a loader may finish between reading it and the size:
                // an unpublished texture reads as empty or already whole, never as another size.
                const Size size = texture.getSize();
                EXPECT_TRUE(size == (Size{0, 0}) || size == (Size{16 + static_cast<int>(i), 8}));
            }
            // A snapshot taken earlier may be empty while the live texture has since loaded, but a
            // snapshot that has a name must hold that same name.
            EXPECT_TRUE(copy.getId() == 0 || copy.getId() == texture.getId());
        }
    }
    // The loop stops when every texture has a name or when 10 s have passed; this checks that all
    // of them finished.
    EXPECT_EQ(loaded, assets.size());
}

TEST_F(TextureManagerTest, ARequestAfterClearStartsTheLoadersAgain) {
    const auto path = file("a.png", solidPng(2, 2, 10));
    ASSERT_TRUE(eventually([&] { return manager[path.c_str()].isLoaded(); }));
    // After `clear` the 6 × 6 file is requested again; a new load must pick it up, not the old 2 ×
    // 2 texture.
    manager.clear();
    file("a.png", solidPng(6, 6, 10));
    auto& again = manager[path.c_str()];
    ASSERT_TRUE(eventually([&] { return again.isLoaded(); }));
    EXPECT_EQ(again.getTexture().getSize(), (Size{6, 6}));
}

TEST_F(TextureManagerTest, ABrokenImageSurfacesOnTheMainThread) {
    const auto path = file("broken.png", "not an image");
    auto& asset = manager[path.c_str()];
    std::exception_ptr failure;
    // The decode failure is raised on a loader thread, so the test polls until the handler has
    // received it.
    ASSERT_TRUE(eventually([&] { return (failure = takePendingWorkerException()) != nullptr; }));
    EXPECT_FALSE(asset.isLoaded());
    // The next pass of the main loop rethrows it.
    setPendingWorkerException(failure);
    std::string text;
    try {
        updatePipeline();
    } catch (const std::exception& e) {
        text = e.what();
    }
    // The message wraps the decoder's error in the manager's address line, and each layer adds its
    // own "[File=...]" line below it.
    EXPECT_EQ(text.rfind("Could not load image in texture manager! [address=" + path +
                             "][exception=Image decoder error! [file=" + path +
                             ", error=unknown image type]\n" + "[File=src/Media/ImageFactory.cpp]\n",
                         0),
              0U)
        << text;
    EXPECT_NE(text.find("[File=src/Managers/TextureManager.cpp]"), std::string::npos) << text;
    EXPECT_NE(text.find("[File=src/Pipeline.cpp]"), std::string::npos) << text;
}

TEST_F(TextureManagerTest, AMissingFileSurfacesWithItsAddress) {
    const std::string path = (dir.path() / "none.png").string();
    manager[path.c_str()];
    std::exception_ptr failure;
    ASSERT_TRUE(eventually([&] { return (failure = takePendingWorkerException()) != nullptr; }));
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // A missing file fails with the "Could not find image" text and the full path, wrapped
        // like a decode failure.
        EXPECT_EQ(std::string(e.what()).rfind("Could not load image in texture manager! [address=" + path +
                                                  "][exception=Could not find image! [filepath=" + path +
                                                  "]\n",
                                              0),
                  0U)
            << e.what();
    }
}
