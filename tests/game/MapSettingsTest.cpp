/*
 * Tests the map settings reader: each case turns map text into a configuration, hands it to
 * Map::settingsFactory, and compares the first line of whatever it throws with the expected
 * message. The first test sweeps missing and malformed keys one at a time. Another shows that a
 * bad checksum is reported before any other fault and that reordering lines keeps it valid. A
 * third reads every value from a good map, and a fourth applies settings to the global world
 * scales. Tests that change globals put them back, so later tests start from the defaults.
 */
#include "Map.h"
#include "Pipeline.h"
#include "support/FirstLine.h"
#include "support/MapFixture.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>
#include <string>

using test::replaceLine;
using test::withChecksum;

namespace {

// Reads the settings of the map text, its checksum made right unless asked otherwise.
std::string settingsError(Map& map, const std::string& text, bool stamp = true,
                          const std::string& origin = "[File=src/Map") {
    // withChecksum restamps the checksum after the edit, so only the edited key is at fault; with
    // stamp false a stale or hand-written checksum stays in the text and fails.
    auto config = test::configFrom(stamp ? withChecksum(text) : text);
    // The result is the first line of the thrown message, with origin naming the source file it
    // should come from; a clean read yields "<no exception>", which the passing cases check for.
    return test::firstLine([&] { map.settingsFactory(config); }, origin);
}

} // namespace

TEST(MapSettings, EveryMessageNamesTheKeyAndTheMap) {
    const std::string plain = test::plainMapText;
    test::TempDir dir;
    // The file exists but holds no real audio; naming it as soundtrack0 lets the soundtrack case
    // get past the first entry and fail on the missing soundtrack1.
    const std::string track = dir.write("track0.mp3", "not really a sound").string();
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"tileDimensions = 64", "",
         "Could not find \"tileDimensions\" key in map settings configuration! [map=Test]"},
        {"checksum = unset", "", "Could not find \"checksum\" key in map settings configuration! [map=Test]"},
        {"fogOfWar = 1", "fogOfWar = on", "\"fogOfWar\" value is invalid! [map=Test][value=on]"},
        {"revealOfWar = 0", "revealOfWar =", "\"revealOfWar\" value is invalid! [map=Test][value=]"},
        {"fogTillLastWall = 0", "",
         "Could not find \"fogTillLastWall\" key in map settings configuration! [map=Test]"},
        {"tileDimensions = 64", "tileDimensions = -1",
         "\"tileDimensions\" value cannot be < 0! [map=Test][value=-1]"},
        {"tileDimensions = 64", "tileDimensions = wide",
         "\"tileDimensions\" value is invalid! [map=Test][value=wide]"},
        // No finite number: every later step would divide by it or fade by it.
        {"cameraScale = 1.5", "cameraScale = nan", "\"cameraScale\" value is invalid! [map=Test][value=nan]"},
        {"floorFadeTime = 0", "floorFadeTime = inf",
         "\"floorFadeTime\" value is invalid! [map=Test][value=inf]"},
        {"fogTint = { 0.5, 0.25, 0.125, 1 }", "fogTint = { red, 0, 0, 1 }",
         "Could not convert String to Vector, invalid number value! [String={ red, 0, 0, 1 }][value=]"},
        {"inventoryIconGap = { 8, 6 }", "inventoryIconGap = { x, y }",
         "\"inventoryIconGap\" value is invalid! [map=Test][value={ x, y }]"},
        {"inventoryTextSize = 20", "inventoryTextSize = big",
         "\"inventoryTextSize\" value is invalid! [map=Test][value=big]"},
        {"overlaySkinConfig = Overlay.txt", "",
         "Could not find \"overlaySkinConfig\" key in map settings configuration! [map=Test]"},
        {"soundtrackSize = 0", "soundtrackSize = 2\nsoundtrack0 = " + track,
         "Could not find \"soundtrack1\" key in map settings configuration! [map=Test]"},
        {"soundtrackSize = 0", "soundtrackSize = two",
         "\"soundtrackSize\" value is invalid! [map=Test][value=two]"},
        {"randomizeSoundtrack = 1", "randomizeSoundtrack = yes",
         "\"randomizeSoundtrack\" value is invalid! [map=Test][value=yes]"},
        // Keys are read in order, so the first faulty one is reported.
        {"fogOfWar = 1\nrevealOfWar = 0", "fogOfWar = on\nrevealOfWar = off",
         "\"fogOfWar\" value is invalid! [map=Test][value=on]"},
    };
    // Each case rewrites one line of the plain map; an empty replacement deletes the key, which is
    // why those cases expect "Could not find".
    for (const auto& c : cases) {
        // A fresh Map for each case, so no value read in an earlier case carries over.
        Map map;
        // A vector that does not convert is reported by the vector itself.
        const bool vector = c.message.rfind("Could not convert String to Vector", 0) == 0;
        // The fogTint case is raised by the vector conversion, so its expected origin is
        // BasicVector.h rather than src/Map.
        EXPECT_EQ(settingsError(map, replaceLine(plain, c.from, c.to), true,
                                vector ? "[File=include/utilities/BasicVector.h" : "[File=src/Map"),
                  c.message)
            << c.from << " -> " << c.to;
    }
}

TEST(MapSettings, TheChecksumIsCheckedBeforeAnyOtherKey) {
    const std::string plain = test::plainMapText;
    const std::string corrupted = "Map may be corrupted! Invalid checksum [map=Test]";
    Map map;
    // A stale checksum, and one written with two-digit bytes, fail alike.
    auto text = replaceLine(withChecksum(plain), "fogOfWar = 1", "fogOfWar = on");
    // fogOfWar = on would also fail, yet the checksum fault is the one reported, so the checksum
    // is checked first.
    EXPECT_EQ(settingsError(map, text, false), corrupted);
    EXPECT_EQ(settingsError(map, replaceLine(withChecksum(plain), "[Rock]", "[Stone]"), false), corrupted);
    EXPECT_EQ(settingsError(map, replaceLine(plain, "checksum = unset", "checksum = 0a0b0c0d"), false),
              corrupted);
    // Reordering lines keeps the digest: it is taken over the sorted configuration.
    const auto reordered = replaceLine(replaceLine(withChecksum(plain), "fogOfWar = 1", ""),
                                       "cameraScale = 1.5", "cameraScale = 1.5\nfogOfWar = 1");
    EXPECT_EQ(settingsError(map, reordered, false), "<no exception>");
}

TEST(MapSettings, ReadsEveryValue) {
    test::TempDir dir;
    const std::string first = dir.write("a.mp3", "a").string();
    const std::string second = dir.write("b.mp3", "b").string();
    Map map;
    auto text = replaceLine(test::plainMapText, "soundtrackSize = 0",
                            "soundtrackSize = 2\nsoundtrack0 = " + first + "\nsoundtrack1 = " + second);
    // Zero is accepted here, since only values below 0 are refused, as the first test shows.
    text = replaceLine(text, "tileDimensions = 64", "tileDimensions = 0");
    // ASSERT rather than EXPECT, because every later check reads settings that only exist after a
    // clean read.
    ASSERT_EQ(settingsError(map, text), "<no exception>");
    const MapSettings& settings = map.getSettings();
    EXPECT_EQ(settings.name.toStdString(), "Test");
    EXPECT_EQ(settings.tileSize, 0.0f);
    EXPECT_TRUE(settings.fogOfWar);
    EXPECT_FALSE(settings.revealOfWar);
    EXPECT_TRUE(settings.fogThroughWalls);
    EXPECT_FALSE(settings.fogTillLastWall);
    EXPECT_EQ(settings.fogTint, dun::Util::Vec4f(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_EQ(settings.floorFadeTime, 0.0f);
    EXPECT_EQ(settings.deathFadeTime, 1500.0f);
    EXPECT_EQ(settings.cameraScale, 1.5f);
    EXPECT_EQ(settings.overlaySkinConfig.toStdString(), "Overlay.txt");
    EXPECT_TRUE(settings.gameOverSkin.isEmpty());
    EXPECT_EQ(settings.inventoryTextSize, 20);
    EXPECT_EQ(settings.inventoryIconDimensions, dun::Util::Vec2f(48.0f, 40.0f));
    EXPECT_EQ(settings.inventoryIconGap, dun::Util::Vec2f(8.0f, 6.0f));
    EXPECT_TRUE(settings.randomizeSoundtrack);
    ASSERT_EQ(map.getSoundtrack().size(), 2U);
    // Entry 0 was loaded from a.mp3, whose content is the single byte "a".
    EXPECT_EQ(map.getSoundtrack()[0]->getBytes().size(), 1U);
    EXPECT_EQ(map.getSoundtrack()[1]->getAddress().toStdString(), second);
    EXPECT_EQ(map.getLoadProgress(), 1);
    // The two loaded tracks are dropped, so they do not stay in audioManager for later tests.
    audioManager.clear();
}

TEST(MapSettings, AppliedOnTheMainThreadTheyScaleTheWorld) {
    Map map;
    auto text = replaceLine(test::plainMapText, "tileDimensions = 64", "tileDimensions = 32");
    ASSERT_EQ(settingsError(map, text), "<no exception>");
    // applySettings writes the camera scale into worldCanvas's view, so a canvas must exist first.
    worldCanvas = std::make_unique<dun::Graphics::Canvas>();
    map.applySettings();
    // The view takes cameraScale 1.5 from the plain map, while worldScale takes tileDimensions 32.
    EXPECT_EQ(worldCanvas->view.scale, dun::Util::Vec2f(1.5f, 1.5f));
    EXPECT_EQ(worldScale, dun::Util::Vec2f(32.0f, 32.0f));
    EXPECT_EQ(worldScaleInverse, dun::Util::Vec2f(1.0f / 32.0f, 1.0f / 32.0f));
    // The half scale keeps x and halves y: 32 becomes { 32, 16 }.
    EXPECT_EQ(worldScaleHalf, dun::Util::Vec2f(32.0f, 16.0f));
    // The canvas and the four world scales go back to their defaults, so later tests do not
    // inherit this map's scale.
    worldCanvas.reset();
    worldScale = worldScaleInverse = {1.0f, 1.0f};
    worldScaleHalf = {1.0f, 0.5f};
    worldScaleHalfInverse = {1.0f, 1.0f};
}
