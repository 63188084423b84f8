/*
 * Checks the skin manager, which builds named skins from a skin configuration file. It reaches
 * that file through a config manager and the skin's sheet images through a texture manager, and
 * both managers share one path prefix. `prepareSkin` builds a skin once and keeps it, even when
 * the configuration changes afterwards. On failure it wraps the inner error with the config
 * address and the caller's context, and a failed skin is tried again on the next request. The last
 * test loads the real menu skin from the runtime package and plays it through an `Animator`.
 */
#include "Managers/SkinManager.h"

#include "Animator.h"
#include "Managers/ConfigManager.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2f;
using String = dun::Util::BasicString<char>;

namespace {

// Skins of a configuration file in a temporary folder, reached through the folder as the managers' prefix.
class SkinManagerTest : public testing::Test, public test::SkinFixture {
protected:
    // `configs` is declared before `skins`, so it is constructed before the skin manager takes a
    // reference to it; `textures` comes from the fixture base, which is built before both.
    SkinManagerTest() : skins(*textures, configs) {
        // The sheet is 32 × 32 pixels, so frames of 16 × 16 in a 2 × 1 grid split it into a left
        // half and a right half.
        image("sheet.png", 32, 32);
        // The prefix ends in a slash, so a name such as "skins.txt" becomes a path inside the
        // temporary folder.
        const std::string prefix = folder.path().string() + "/";
        textures->setPrefix(String(prefix.c_str()));
        configs.setPrefix(String(prefix.c_str()));
    }

    void writeSkins(const std::string& text) { folder.write("skins.txt", text); }

    // Runs `prepareSkin` with the context "[map=Crypt]" and returns only the first line of the
    // thrown message.
    std::string prepareError(const std::string& address, const std::string& skin) {
        return test::firstLine(
            [&] { skins.prepareSkin(String(address.c_str()), String(skin.c_str()), String("[map=Crypt]")); });
    }

    ConfigManager configs;
    SkinManager skins;
};

// "[Skins]" lists both walk and body, but only walk has a section here; one test appends a body
// section that chains to a missing skin.
const std::string walkSkin =
    "[Skins]\nwalk = 1\nbody = 1\n"
    "[walk]\nframes = 2\nfps = 10\nsheetImage = sheet.png\nsheetDimensions = { 2, 1 }\n"
    "frameDimensions = { 16, 16 }\n";

} // namespace

TEST_F(SkinManagerTest, PreparedSkinIsBuiltThroughTheOwnersManagers) {
    writeSkins(walkSkin);
    skins.prepareSkin(String("skins.txt"), String("walk"), String("[map=Crypt]"));
    ASSERT_TRUE(skins.hasSkinSet(String("skins.txt")));
    SkinSet& set = skins[String("skins.txt")];
    ASSERT_TRUE(set.hasSkin(String("walk")));
    SkinSet::SkinAsset& walk = set[String("walk")];
    EXPECT_EQ(walk.getFrameCount(), 2u);
    // The context puts the config address in front of the caller's context.
    EXPECT_EQ(walk.getContext(), String("[skinConfig=skins.txt][map=Crypt]"));
    // The sheet is named relative to the prefix, like a map's files.
    TextureManager::TextureAsset& sheet = loaded(String("sheet.png"));
    EXPECT_EQ(walk.getFrame(1).sprite.texture, &sheet.getTexture());
    // Frame 1 is the second column: it starts at x = 16 of 32 pixels, so its left texture
    // coordinate is 16 / 32 = 0.5.
    EXPECT_FLOAT_EQ(walk.getFrame(1).sprite.textureCoordinates[0][0], 0.5f);
}

TEST_F(SkinManagerTest, BuiltSkinIsNotBuiltAgain) {
    writeSkins(walkSkin);
    skins.prepareSkin(String("skins.txt"), String("walk"), String(""));
    // A changed configuration would show in a second build.
    configs[String("skins.txt")].getConfig()[String("walk")][String("frames")] = String("1");
    skins.prepareSkin(String("skins.txt"), String("walk"), String(""));
    // The frame count is still 2 because the skin was not built a second time.
    EXPECT_EQ(skins[String("skins.txt")][String("walk")].getFrameCount(), 2u);
}

TEST_F(SkinManagerTest, EmptyAddressOrNameFailsBeforeAnyLookup) {
    EXPECT_EQ(prepareError("skins.txt", ""),
              "Prepare skin was given an empty address or skin name! [address=skins.txt][skin=][map=Crypt]");
    EXPECT_EQ(prepareError("", "walk"),
              "Prepare skin was given an empty address or skin name! [address=][skin=walk][map=Crypt]");
    // The empty name fails before any set is made, so no set exists for either address.
    EXPECT_FALSE(skins.hasSkinSet(String("skins.txt")));
    EXPECT_FALSE(skins.hasSkinSet(String("")));
}

TEST_F(SkinManagerTest, BuildFailureIsWrappedWithTheConfigAddress) {
    writeSkins(walkSkin);
    // "run" is not a section of the file, so the inner "Could not find a skin" error comes wrapped
    // with the config address.
    EXPECT_EQ(prepareError("skins.txt", "run"), "Could not load a skin config! [address=skins.txt][map=Crypt]"
                                                "[exception=Could not find a skin! [skin=run]"
                                                "[skinConfig=skins.txt][map=Crypt]");
    // A failed skin is tried again, and fails again, on the next request.
    EXPECT_EQ(prepareError("skins.txt", "run"), "Could not load a skin config! [address=skins.txt][map=Crypt]"
                                                "[exception=Could not find a skin! [skin=run]"
                                                "[skinConfig=skins.txt][map=Crypt]");
    // Only the prefix is checked, because the inner text comes from the config manager's own
    // failure.
    const std::string missing = prepareError("missing.txt", "walk");
    EXPECT_EQ(missing.rfind("Could not load a skin config! [address=missing.txt][map=Crypt][exception=", 0),
              0u)
        << missing;
}

TEST_F(SkinManagerTest, ASkinWhoseChainedSkinFailedFailsAgainOnARetry) {
    // body names cloak as its next skin, and the file has no cloak section, so building body fails
    // on the chained skin.
    writeSkins(walkSkin + "[body]\nframes = 1\nfps = 1\nsheetImage = sheet.png\nnextSkin = cloak\n");
    const std::string failure =
        "Could not load a skin config! [address=skins.txt][map=Crypt]"
        "[exception=Could not find a skin! [skin=cloak][skinConfig=skins.txt][map=Crypt]";
    EXPECT_EQ(prepareError("skins.txt", "body"), failure);
    EXPECT_EQ(prepareError("skins.txt", "body"), failure);
    // The set still holds an entry for body after both failures, but that entry is not built.
    EXPECT_FALSE(skins[String("skins.txt")][String("body")].isBuilt());
}

TEST_F(SkinManagerTest, ClearDropsEverySet) {
    writeSkins(walkSkin);
    skins.prepareSkin(String("skins.txt"), String("walk"), String(""));
    skins.clear();
    EXPECT_FALSE(skins.hasSkinSet(String("skins.txt")));
    skins.prepareSkin(String("skins.txt"), String("walk"), String(""));
    EXPECT_EQ(skins[String("skins.txt")][String("walk")].getFrameCount(), 2u);
}

TEST(SkinManagerData, TitleButtonOfTheDataPackagePlaysFromItsSheet) {
    test::SkinFixture fixture;
    ConfigManager configs;
    // A package path followed by ':' is the prefix that names files inside the package.
    const std::string package = std::string(DUN_RUNTIME_DIR) + "/dunmoor.dp:";
    fixture.textures->setPrefix(String(package.c_str()));
    configs.setPrefix(String(package.c_str()));
    SkinManager skins(*fixture.textures, configs);
    skins.prepareSkin(String("MenuSkins.txt"), String("titleButton"), String("[room=menu]"));

    SkinSet::SkinAsset& button = skins[String("MenuSkins.txt")][String("titleButton")];
    // The title button has 24 frames.
    ASSERT_EQ(button.getFrameCount(), 24u);
    EXPECT_TRUE(button.getLoop());
    TextureManager::TextureAsset& sheet = fixture.loaded(String("images/titleButton.png"));
    const Vec2f sheetSize(sheet.getTexture().getSize());
    for (std::size_t i = 0; i < button.getFrameCount(); ++i) {
        const SkinSet::Frame frame = button.getFrame(i);
        ASSERT_TRUE(frame.textureReady) << i;
        EXPECT_EQ(frame.sprite.size, Vec2f(375.0f, 211.0f)) << i;
        // Column and row of a 4 × 6 grid, every frame inside the sheet.
        EXPECT_EQ(frame.uvPosition,
                  Vec2f(375.0f * static_cast<float>(i % 4), 211.0f * static_cast<float>(i / 4)))
            << i;
        EXPECT_LE(frame.uvPosition[0] + frame.uvDimensions[0], sheetSize[0]) << i;
        EXPECT_LE(frame.uvPosition[1] + frame.uvDimensions[1], sheetSize[1]) << i;
        EXPECT_LE(frame.sprite.textureCoordinates[2][0], 1.0f) << i;
        EXPECT_LE(frame.sprite.textureCoordinates[2][1], 1.0f) << i;
    }

    Animator animator;
    animator.setSkin(skins[String("MenuSkins.txt")], String("titleButton"));
    // 24 frames at 24 fps: a frame time at a time, one turn comes back to the first frame.
    std::vector<int> frames;
    // Each update advances by exactly one frame time, so the first update shows frame 1, the 23rd
    // shows frame 23, and the 24th wraps back to frame 0.
    for (int i = 0; i < 24; ++i) {
        animator.update(button.getFrameTime());
        frames.push_back(animator.getCurrentFrame());
    }
    EXPECT_EQ(frames.front(), 1);
    EXPECT_EQ(frames[22], 23);
    EXPECT_EQ(frames.back(), 0);
}
