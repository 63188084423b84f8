/*
 * Tests how SkinSet turns skin configuration text into frames, checked through the SkinFixture
 * helpers that write images, build a named skin and load textures. A frame's place and size come
 * from the sheet keys, its shared look from the skin's "frame…" keys, and a "[skin: n]" section
 * overrides frame n. Texture coordinates and texture-sized frames are finished only once the
 * texture has loaded, so several tests load it before reading a frame. Bad configurations and
 * chains of "nextSkin" that come back are refused as exceptions, compared by the first line of
 * their text.
 */
#include "SkinSet.h"

#include "Utilities/Exception.h"
#include "support/SkinFixture.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using dun::Util::Vec2f;
using dun::Util::Vec4f;
using String = dun::Util::BasicString<char>;

namespace {

class SkinSetTest : public testing::Test, public test::SkinFixture {
protected:
    // Writes "sheet.png" at the given pixel size and returns its path for use as "sheetImage"; the
    // default is 32 × 64.
    std::string sheet(int width = 32, int height = 64) { return image("sheet.png", width, height).c_str(); }

    // The first line of the exception text a build throws; a build that throws nothing gives "<no
    // exception>", as the late-image test relies on.
    std::string buildError(const std::string& text, const std::string& skin = "walk") {
        return test::firstLine([&] { build(text, skin); });
    }
};

// Corners are expected as left-top, left-bottom, right-bottom, right-top, each as a fraction of
// the texture's width and height.
void expectCorners(const SkinSet::Frame& frame, float left, float top, float right, float bottom) {
    const Vec2f expected[] = {Vec2f(left, top), Vec2f(left, bottom), Vec2f(right, bottom), Vec2f(right, top)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(frame.sprite.textureCoordinates[i][0], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(frame.sprite.textureCoordinates[i][1], expected[i][1]) << i;
    }
}

} // namespace

// Frame i sits at column i % 2 and row i / 2, counted from sheetPosition. Frame 3 lands at (0 +
// 16, 32 + 16) = (16, 48), so on the 32 × 64 image its corners are 16/32 = 0.5, 48/64 = 0.75,
// 32/32 = 1 and 64/64 = 1.
TEST_F(SkinSetTest, SheetFramesTakeTheirPlaceRowByRow) {
    const std::string image = sheet(32, 64);
    SkinSet::SkinAsset& skin =
        build("[Skins]\nwalk = walking\n[walk]\nframes = 4\nfps = 10\nsheetImage = " + image +
                  "\nsheetDimensions = { 2, 2 }\nframeDimensions = { 16, 16 }\n"
                  "sheetPosition = { 0, 32 }\n",
              "walk");
    ASSERT_EQ(skin.getFrameCount(), 4u);
    const Vec2f positions[] = {Vec2f(0.0f, 32.0f), Vec2f(16.0f, 32.0f), Vec2f(0.0f, 48.0f),
                               Vec2f(16.0f, 48.0f)};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(skin.getFrames()[i].uvPosition, positions[i]) << i;
        EXPECT_EQ(skin.getFrames()[i].uvDimensions, Vec2f(16.0f, 16.0f)) << i;
        EXPECT_EQ(skin.getFrames()[i].sprite.size, Vec2f(16.0f, 16.0f)) << i;
    }

    // The frames' texture coordinates can only be set from the loaded texture's size, so the
    // texture is loaded before getFrame is read.
    TextureManager::TextureAsset& texture = loaded(String(image.c_str()));
    const SkinSet::Frame last = skin.getFrame(3);
    EXPECT_TRUE(last.textureReady);
    EXPECT_EQ(last.sprite.texture, &texture.getTexture());
    EXPECT_EQ(last.sprite.size, Vec2f(16.0f, 16.0f));
    expectCorners(last, 0.5f, 0.75f, 1.0f, 1.0f);
    expectCorners(skin.getFrame(0), 0.0f, 0.5f, 0.5f, 0.75f);
}

// The frame's x is 2,000,000,000 + 1 × 2,000,000,000 = 4.0e9, held as a float; no error is raised,
// and the frame still becomes ready once the image loads.
TEST_F(SkinSetTest, SheetPlacesPastTheIntegerRangeAreOnlyFramesOffTheImage) {
    // 2,000,000,000 + 1 x 2,000,000,000 does not fit an int; the frame just lies off its sheet.
    const std::string image = sheet(32, 64);
    SkinSet::SkinAsset& skin =
        build("[Skins]\nwalk = 1\n[walk]\nframes = 2\nfps = 10\nsheetImage = " + image +
                  "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 2000000000, 16 }\n"
                  "sheetPosition = { 2000000000, 0 }\n",
              "walk");
    ASSERT_EQ(skin.getFrameCount(), 2u);
    EXPECT_FLOAT_EQ(skin.getFrames()[1].uvPosition[0], 4.0e9f);
    loaded(String(image.c_str()));
    EXPECT_TRUE(skin.getFrame(1).textureReady);
}

// Without sheetDimensions or frameDimensions the single frame is sized from the texture: 24 × 40
// pixels, with coordinates running from 0 to 1.
TEST_F(SkinSetTest, OneFrameSkinTakesTheWholeTextureOnceItHasLoaded) {
    const std::string image = sheet(24, 40);
    SkinSet::SkinAsset& skin =
        build("[Skins]\nidle = 1\n[idle]\nframes = 1\nfps = 5\nsheetImage = " + image + "\n", "idle");
    TextureManager::TextureAsset& texture = loaded(String(image.c_str()));
    const SkinSet::Frame frame = skin.getFrame(0);
    EXPECT_TRUE(frame.dimensionsFromTexture);
    EXPECT_TRUE(frame.uvDimensionsFromTexture);
    EXPECT_EQ(frame.uvPosition, Vec2f(0.0f, 0.0f));
    EXPECT_EQ(frame.uvDimensions, Vec2f(24.0f, 40.0f));
    EXPECT_EQ(frame.sprite.size, Vec2f(24.0f, 40.0f));
    EXPECT_EQ(frame.sprite.texture, &texture.getTexture());
    expectCorners(frame, 0.0f, 0.0f, 1.0f, 1.0f);
    // The completion is kept: the stored frame is ready too.
    EXPECT_TRUE(skin.getFrames()[0].textureReady);
}

// The skin-level "frame…" keys apply to every frame, and "[walk: 1]" replaces them for frame 1
// alone. A frame time of 100 ms comes from 1000 / fps = 1000 / 10. Frame 0's pivot (8, 4) on a 16
// × 16 frame drawn at 32 × 48 becomes (8 × 32/16, 4 × 48/16) = (16, 12). Frame 1's pivot (2, 2) on
// its 8 × 8 UV, drawn at 10 × 10, becomes 2.5.
TEST_F(SkinSetTest, SkinAndFrameKeysShapeEachFrame) {
    const std::string image = sheet(64, 64);
    SkinSet::SkinAsset& skin =
        build("[Skins]\nwalk = 1\n[walk]\nframes = 2\nfps = 10\nloop = 1\nsheetImage = " + image +
                  "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 16, 16 }\n"
                  "dimensions = { 32, 48 }\nframePivot = { 8, 4 }\n"
                  "frameRGBA = { 1, 0.5, 1, 1 }\nframeSortDepth = 3\n"
                  "frameSortPivotOffset = { 0.25, 0.5 }\nframeLinearFilter = 0\n"
                  "frameRotation = 90\n"
                  "[walk: 1]\ndelay = 500\nRGBA = { 0, 0, 1, 1 }\nsortDepth = -1\n"
                  "pivot = { 2, 2 }\nrotation = 45\nlinearFilter = 1\n"
                  "sortPivotOffset = { 1, 1 }\nUVposition = { 4, 4 }\n"
                  "UVdimensions = { 8, 8 }\ndimensions = { 10, 10 }\n",
              "walk");
    EXPECT_TRUE(skin.getLoop());
    EXPECT_FLOAT_EQ(skin.getFrameTime(), 100.0f);
    const SkinSet::Frame& first = skin.getFrames()[0];
    EXPECT_EQ(first.sprite.size, Vec2f(32.0f, 48.0f));
    // Pivots are image pixels, scaled to the drawn size.
    EXPECT_EQ(first.sprite.position, Vec2f(16.0f, 12.0f));
    EXPECT_EQ(first.sprite.colour, Vec4f(1.0f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(first.sortDepth, 3);
    EXPECT_EQ(first.sortPivotOffset, Vec2f(0.25f, 0.5f));
    EXPECT_FALSE(first.sprite.linearFilter);
    EXPECT_FLOAT_EQ(first.sprite.rotation, 90.0f);
    EXPECT_FLOAT_EQ(first.delay, 0.0f);

    const SkinSet::Frame& second = skin.getFrames()[1];
    EXPECT_FLOAT_EQ(second.delay, 500.0f);
    EXPECT_EQ(second.sprite.colour, Vec4f(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(second.sortDepth, -1);
    EXPECT_EQ(second.sortPivotOffset, Vec2f(1.0f, 1.0f));
    EXPECT_TRUE(second.sprite.linearFilter);
    EXPECT_FLOAT_EQ(second.sprite.rotation, 45.0f);
    EXPECT_EQ(second.uvPosition, Vec2f(4.0f, 4.0f));
    EXPECT_EQ(second.uvDimensions, Vec2f(8.0f, 8.0f));
    EXPECT_EQ(second.sprite.size, Vec2f(10.0f, 10.0f));
    EXPECT_EQ(second.sprite.position, Vec2f(2.5f, 2.5f));

    loaded(String(image.c_str()));
    expectCorners(skin.getFrame(1), 4.0f / 64.0f, 4.0f / 64.0f, 12.0f / 64.0f, 12.0f / 64.0f);
}

// The frame time is 1000 / fps in milliseconds, so fps 4 gives 250. An fps of 0 gives infinity,
// and the negative cases, -3 and -0.5, both give 1. EXPECT_EQ can compare infinity because inf ==
// inf.
TEST_F(SkinSetTest, FrameTimeFollowsFps) {
    const std::string image = sheet();
    const struct {
        const char* fps;
        float frameTime;
    } cases[] = {{"10", 100.0f}, {"4", 250.0f}, {"0", INFINITY}, {"-3", 1.0f}, {"-0.5", 1.0f}};
    for (const auto& c : cases) {
        SkinSet::SkinAsset& skin =
            build("[Skins]\nidle = 1\n[idle]\nframes = 1\nfps = " + std::string(c.fps) +
                      "\nsheetImage = " + image + "\n",
                  "idle");
        EXPECT_EQ(skin.getFrameTime(), c.frameTime) << c.fps;
    }
}

// With sheetDimensions { 2, 1 } only frames 0 and 1 fit on the sheet. Frame 2 is refused unless
// its own section names an image and a UV for it.
TEST_F(SkinSetTest, FrameWithItsOwnImageMayLieBeyondTheSheetRows) {
    const std::string image = sheet(32, 16);
    const String own = test::SkinFixture::image("own.png", 8, 8);
    const std::string skinText = "[Skins]\nwalk = 1\n[walk]\nframes = 3\nfps = 10\nsheetImage = " + image +
                                 "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 16, 16 }\n";
    EXPECT_EQ(
        buildError(skinText),
        "Frame UV moved beyond the sheetDimensions, and is not overloaded! [frame=2][section=walk][test]");

    // The own image is loaded before the builds below, so the build itself can check a frame
    // against that image's 8 × 8 size.
    TextureManager::TextureAsset& ownTexture = loaded(own);
    SkinSet::SkinAsset& skin = build(skinText + "[walk: 2]\nimage = " + own.c_str() +
                                         "\nUVposition = { 0, 0 }\nUVdimensions = { 8, 8 }\n",
                                     "walk");
    ASSERT_EQ(skin.getFrameCount(), 3u);
    const SkinSet::Frame frame = skin.getFrame(2);
    EXPECT_EQ(frame.sprite.texture, &ownTexture.getTexture());
    expectCorners(frame, 0.0f, 0.0f, 1.0f, 1.0f);

    // The sheet's place for frame 1 does not fit on an 8 × 8 image of its own.
    EXPECT_EQ(buildError(skinText + "[walk: 1]\nimage = " + own.c_str() + "\n"),
              "Frame UV moved beyond the texture dimensions! The skin is not configured properly. "
              "[frame=1][section=walk][test]");
}

// The image is a named pipe. The loader blocks reading it, so the build finds the frame's texture
// unloaded and cannot check the UV against it yet. The check has to happen later, when the frame
// is read.
TEST_F(SkinSetTest, AFrameImageTooSmallForItsUVIsRefusedAlsoWhenItArrivesAfterTheBuild) {
    const std::string image = sheet(32, 16);
    // An image that reaches the loader only when the test writes it: a named pipe in place of the file.
    const std::string late = (folder.path() / "late.png").string();
    // mkfifo creates the pipe but writes nothing. Opening it for writing succeeds only once the
    // loader has opened it for reading.
    ASSERT_EQ(mkfifo(late.c_str(), 0600), 0);
    const std::string text =
        "[Skins]\nwalk = 1\n[walk]\nframes = 2\nfps = 10\nsheetImage = " + image +
        "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 16, 16 }\n[walk: 1]\nimage = " + late + "\n";
    SkinSet::SkinAsset* skin = nullptr;
    const std::string buildFailure = test::firstLine([&] { skin = &build(text, "walk"); });
    TextureManager::TextureAsset& lateTexture = (*textures)[String(late.c_str())];
    // Written whatever the build did, so the loader waiting on the pipe is never left there.
    const int pipe = [&] {
        // A non-blocking open for writing fails with ENXIO while no reader has the pipe open. The
        // loop retries every 10 ms for up to 1000 tries, about 10 seconds, and returns any other
        // failure at once.
        for (int tries = 0; tries < 1000; ++tries) {
            const int fd = open(late.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0 || errno != ENXIO) {
                return fd;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }();
    ASSERT_GE(pipe, 0);
    EXPECT_FALSE(lateTexture.isLoaded());
    // The build succeeded even though its frame 1 cannot fit: the image was not there to check
    // against.
    EXPECT_EQ(buildFailure, "<no exception>");
    const std::string png = test::pngOfColour(8, 8, 1, 2, 3);
    // Clearing O_NONBLOCK makes the write below block until the whole PNG has gone into the pipe,
    // rather than stop short when the pipe is full.
    fcntl(pipe, F_SETFL, 0);
    EXPECT_EQ(write(pipe, png.data(), png.size()), static_cast<ssize_t>(png.size()));
    close(pipe);
    ASSERT_TRUE(test::waitForTexture(lateTexture));
    ASSERT_NE(skin, nullptr);

    // The sheet's place for frame 1, (16, 0) to (32, 16), does not fit on an 8 × 8 image: refused as a
    // build that found the image loaded refuses it (FrameWithItsOwnImageMayLieBeyondTheSheetRows).
    const std::string refused = "Frame UV moved beyond the texture dimensions! The skin is not configured "
                                "properly. [frame=1][section=walk][test]";
    // The frame is read twice: the refusal is raised on each read, and is not stored as a finished
    // frame after the first one.
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(test::firstLine([&] { skin->getFrame(1); }), refused) << read;
    }
    // Now that the image is loaded, a new build refuses the frame straight away, with the same
    // message.
    EXPECT_EQ(buildError(text), refused);
}

// Each case pins which message wins when several keys are missing or wrong. Without
// sheetDimensions, a skin of two frames is refused at frame 0, while { 0, 2 } gives the "moved
// beyond" message instead. With "frames = 0" and no image at all, the missing image is reported
// before the frame count.
TEST_F(SkinSetTest, BadConfigurationsAreNamed) {
    const std::string image = sheet();
    const std::string skins = "[Skins]\nwalk = 1\n";
    const std::string head = skins + "[walk]\nfps = 10\nsheetImage = " + image + "\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[walk]\nframes = 1\nfps = 1\n", "Could not find \"Skins\" section in skin configuration! [test]"},
        {"[Skins]\nrun = 1\n[walk]\nframes = 1\nfps = 1\n", "Could not find a skin! [skin=walk][test]"},
        {skins, "Could not find a skin section! [section=walk][test]"},
        {skins + "[walk]\nfps = 1\n", "Could not find \"frames\" key in skin! [section=walk][test]"},
        {skins + "[walk]\nframes = 1\n", "Could not find \"fps\" key in skin! [section=walk][test]"},
        {head + "frames = many\n",
         "\"frames\" in skin configuration is not a valid integer value! [skin=walk][frames=many][test]"},
        {skins + "[walk]\nframes = 1\nfps = fast\n",
         "\"fps\" in skin configuration is not a valid decimal value! [skin=walk][fps=fast][test]"},
        {head + "frames = 1\nframeSortDepth = deep\n", "\"frameSortDepth\" in skin configuration is not a "
                                                       "valid integer value! [skin=walk][frameSortDepth=deep]"
                                                       "[test]"},
        {head + "frames = 1\n[walk: 0]\ndelay = long\n",
         "\"delay\" in skin configuration is not a valid decimal value! [skin=walk][delay=long][test]"},
        {head + "frames = 2\n", "Frame sheetDimensions is less than or equal to { 0, 0 }, and is not "
                                "overloaded! [frame=0][section=walk]"
                                "[test]"},
        {head + "frames = 2\nsheetDimensions = { 2, -1 }\n",
         "Frame sheetDimensions is less than or equal to { 0, 0 }, and is not overloaded! "
         "[frame=0][section=walk]"
         "[test]"},
        {head + "frames = 2\nsheetDimensions = { 0, 2 }\n",
         "Frame UV moved beyond the sheetDimensions, and is not overloaded! [frame=0][section=walk][test]"},
        {head + "frames = 0\n", "\"frames\" value for skin has to be greater than 0! [section=walk][test]"},
        {head + "frames = -4\n", "\"frames\" value for skin has to be greater than 0! [section=walk][test]"},
        {skins + "[walk]\nframes = 0\nfps = 1\n", "Skin requires an image! [section=walk][test]"},
        {skins + "[walk]\nframes = 1\nfps = 1\n",
         "Could not find \"sheetImage\", and frame \"image\" is not overloaded! [section=walk][test]"},
        {skins + "[walk]\nframes = 1\nfps = 1\n[walk: 0]\nrotation = 5\n",
         "There is no default sheet image in skin, and frame image is not overloaded! "
         "[frame=0][section=walk][test]"},
    };
    // The case text is printed on failure, so a broken case can be told from its configuration.
    for (const auto& c : cases) {
        EXPECT_EQ(buildError(c.text), c.message) << c.text;
    }
}

// A skin with no section is refused, and the exception text also carries the source file it came
// from, as a "[File=…]" line.
TEST_F(SkinSetTest, MessagesNameTheSkinSource) {
    try {
        build("[Skins]\nwalk = 1\n", "walk");
        FAIL() << "no exception";
    } catch (const dun::Util::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("[File=src/SkinSet.cpp]"), std::string::npos) << e.what();
    }
}

// Building "body" also builds each skin named by "nextSkin", and each one is the same entry held
// in the set. Plume's frame time is 1000 / 4 = 250, and the last skin in the chain has no next.
TEST_F(SkinSetTest, NextSkinBuildsTheChainedSkinFromTheSameFile) {
    const std::string image = sheet();
    SkinSet::SkinAsset& body =
        build("[Skins]\nbody = 1\narmour = 1\nplume = 1\n"
              "[body]\nframes = 1\nfps = 1\nsheetImage = " +
                  image + "\nnextSkin = armour\n[armour]\nframes = 1\nfps = 2\nsheetImage = " + image +
                  "\nnextSkin = plume\n[plume]\nframes = 1\nfps = 4\nsheetImage = " + image + "\n",
              "body");
    ASSERT_NE(body.getNext(), nullptr);
    EXPECT_EQ(body.getNext(), &set[String("armour")]);
    EXPECT_TRUE(body.getNext()->isBuilt());
    ASSERT_NE(body.getNext()->getNext(), nullptr);
    EXPECT_EQ(body.getNext()->getNext()->getName(), String("plume"));
    EXPECT_FLOAT_EQ(body.getNext()->getNext()->getFrameTime(), 250.0f);
    EXPECT_EQ(body.getNext()->getNext()->getNext(), nullptr);
}

// The chain in the message runs from the skin whose "nextSkin" closes the loop. A skin chained to
// itself gives "a" -> "a".
TEST_F(SkinSetTest, ChainsThatComeBackAreRefused) {
    const std::string image = sheet();
    const std::string skin = "frames = 1\nfps = 1\nsheetImage = " + image + "\n";
    EXPECT_EQ(buildError("[Skins]\na = 1\n[a]\n" + skin + "nextSkin = a\n", "a"),
              "Cannot have an infinite loop of skin chaining! [chain=\"a\" -> \"a\"][test]");

    // Building "a" builds "b" on the way, and "b" closes the loop.
    const std::string pair =
        "[Skins]\na = 1\nb = 1\n[a]\n" + skin + "nextSkin = b\n[b]\n" + skin + "nextSkin = a\n";
    EXPECT_EQ(buildError(pair, "a"),
              "Cannot have an infinite loop of skin chaining! [chain=\"b\" -> \"a\" -> \"b\"][test]");
    // A failed build leaves both skins unbuilt, so each later build goes round the loop as a first one
    // would, and the skin it chains to closes it.
    EXPECT_EQ(buildError(pair, "b"),
              "Cannot have an infinite loop of skin chaining! [chain=\"a\" -> \"b\" -> \"a\"][test]");
    EXPECT_EQ(buildError(pair, "a"),
              "Cannot have an infinite loop of skin chaining! [chain=\"b\" -> \"a\" -> \"b\"][test]");
}

// b -> c -> b is a loop that a does not belong to. Building a enters that loop through b and is
// refused with b and c's chain, and a is not built either.
TEST_F(SkinSetTest, ChainIntoALoopLeftByAFailedBuildIsRefusedNotFollowedForever) {
    const std::string image = sheet();
    const std::string skin = "frames = 1\nfps = 1\nsheetImage = " + image + "\n";
    const std::string text = "[Skins]\na = 1\nb = 1\nc = 1\n[a]\n" + skin + "nextSkin = b\n[b]\n" + skin +
                             "nextSkin = c\n[c]\n" + skin + "nextSkin = b\n";
    EXPECT_EQ(buildError(text, "b"),
              "Cannot have an infinite loop of skin chaining! [chain=\"c\" -> \"b\" -> \"c\"][test]");
    EXPECT_FALSE(set[String("b")].isBuilt());
    // "a" builds "b" and "c" again on its way, and "c" closes their loop again.
    EXPECT_EQ(buildError(text, "a"),
              "Cannot have an infinite loop of skin chaining! [chain=\"c\" -> \"b\" -> \"c\"][test]");
    EXPECT_FALSE(set[String("a")].isBuilt());
}

// The armour section is last in the text, so appending "fps = 2" completes it. Its frame time is
// then 1000 / 2 = 500.
TEST_F(SkinSetTest, ARetryBuildsAChainedSkinWhoseBuildFailedAgain) {
    const std::string image = sheet();
    const std::string text =
        "[Skins]\nbody = 1\narmour = 1\n[body]\nframes = 1\nfps = 1\nsheetImage = " + image +
        "\nnextSkin = armour\n[armour]\nframes = 1\nsheetImage = " + image + "\n";
    // Without its "fps" the armour fails, and the body with it, on every try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The armour's failure fails the body built through it. The second attempt shows that the
        // failed first build left nothing behind that changes the outcome.
        EXPECT_EQ(buildError(text, "body"), "Could not find \"fps\" key in skin! [section=armour][test]")
            << attempt;
        EXPECT_FALSE(set[String("body")].isBuilt()) << attempt;
    }
    // Mended, the next try builds the whole chain.
    SkinSet::SkinAsset& body = build(text + "fps = 2\n", "body");
    ASSERT_NE(body.getNext(), nullptr);
    EXPECT_TRUE(body.getNext()->isBuilt());
    EXPECT_EQ(body.getNext()->getFrameCount(), 1u);
    EXPECT_FLOAT_EQ(body.getNext()->getFrameTime(), 500.0f);
}
