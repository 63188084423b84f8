/*
 * Tests how Animator picks frames from elapsed time and hands sprites to the draw queue or a flat
 * list. Each test writes a skin configuration and builds it through SkinFixture's build, then
 * selects a skin with setSkin. It steps the animator with update in milliseconds and reads the
 * current frame, the accumulator, the chain or the sprites that come out. The fixture sets the
 * global world scale to 64 × 64 for the isometric projection and restores the earlier value when
 * it is destroyed.
 */
#include "Animator.h"

#include "Isometric.h"
#include "Pipeline.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Graphics::Sprite;
using dun::Util::Vec2f;
using dun::Util::Vec4f;
using String = dun::Util::BasicString<char>;

namespace {

class AnimatorTest : public testing::Test, public test::SkinFixture {
protected:
    // The scale is saved before it is overwritten, so later tests see the value they had before
    // this one.
    AnimatorTest() : savedScale(worldScale) {
        worldScale = Vec2f(64.0f, 64.0f);
        // A 64 × 16 sheet holds the four 16 × 16 frames that sheetDimensions { 4, 1 } describes.
        sheetAddress = image("sheet.png", 64, 16).c_str();
    }
    ~AnimatorTest() override { worldScale = savedScale; }

    // Four 16 × 16 frames in a row at 10 fps (100 ms a frame).
    std::string walk(const std::string& extra) const {
        return "[Skins]\nwalk = 1\n[walk]\nframes = 4\nfps = 10\nsheetImage = " + sheetAddress +
               "\nsheetDimensions = { 4, 1 }\nframeDimensions = { 16, 16 }\n" + extra;
    }

    // The frame after each update of the given length.
    std::vector<int> framesAfter(Animator& animator, float elapsed, int updates) {
        std::vector<int> frames;
        for (int i = 0; i < updates; ++i) {
            animator.update(elapsed);
            frames.push_back(animator.getCurrentFrame());
        }
        return frames;
    }

    Vec2f savedScale;
    std::string sheetAddress;
    Animator animator;
};

} // namespace

TEST_F(AnimatorTest, LoopingSkinStepsWithItsFrameTimeAndWrapsAround) {
    build(walk("loop = 1\n"), "walk");
    animator.setSkin(set, String("walk"));
    EXPECT_EQ(animator.getFrameCount(), 4);
    // At 100 ms a frame, 250 ms moves two frames and leaves 50 ms in the accumulator. The next 50
    // ms completes frame 3, and a further 100 ms wraps back to 0.
    animator.update(250.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 2);
    EXPECT_FLOAT_EQ(animator.getAccumulator(), 50.0f);
    animator.update(50.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 3);
    animator.update(100.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 0);
    // Many turns in one long step land where the short steps would.
    animator.update(100.0f * 4001.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 1);
}

TEST_F(AnimatorTest, SkinWithoutLoopStaysOnItsLastFrame) {
    build(walk("loop = 0\n"), "walk");
    animator.setSkin(set, String("walk"));
    // Without a loop, the frame stops at 3 however much time is added, even 1e9 ms in one step.
    animator.update(250.0f);
    animator.update(50.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 3);
    EXPECT_TRUE(animator.isLastFrame());
    EXPECT_EQ(framesAfter(animator, 100.0f, 3), (std::vector<int>{3, 3, 3}));
    animator.update(1.0e9f);
    EXPECT_EQ(animator.getCurrentFrame(), 3);
}

TEST_F(AnimatorTest, DelayedFrameIsHeldAfterItIsReached) {
    build(walk("loop = 1\n[walk: 1]\ndelay = 500\n"), "walk");
    animator.setSkin(set, String("walk"));
    // Reached on the first update, kept through the next four, left on the fifth.
    EXPECT_EQ(framesAfter(animator, 100.0f, 7), (std::vector<int>{1, 1, 1, 1, 1, 2, 3}));
}

TEST_F(AnimatorTest, ZeroLengthUpdatesNeverChangeTheFrame) {
    // Frame 1 has its own section, "walk: 1", with a 500 ms delay.
    build(walk("loop = 1\n[walk: 1]\ndelay = 500\n"), "walk");
    animator.setSkin(set, String("walk"));
    EXPECT_EQ(framesAfter(animator, 0.0f, 100), std::vector<int>(100, 0));
    // 99 ms is one short of the 100 ms frame time, so the frame stays at 0 until the single extra
    // millisecond arrives.
    animator.update(99.0f);
    EXPECT_EQ(framesAfter(animator, 0.0f, 100), std::vector<int>(100, 0));
    animator.update(1.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 1);
    EXPECT_EQ(framesAfter(animator, 0.0f, 100), std::vector<int>(100, 1));
}

TEST_F(AnimatorTest, FpsOfZeroNeverAdvancesAndNegativeFpsStepsEveryMillisecond) {
    build("[Skins]\nstill = 1\nrush = 1\n"
          "[still]\nframes = 4\nfps = 0\nloop = 1\nsheetImage = " +
              sheetAddress +
              "\nsheetDimensions = { 4, 1 }\n"
              "[rush]\nframes = 4\nfps = -2\nloop = 1\nsheetImage = " +
              sheetAddress + "\nsheetDimensions = { 4, 1 }\n",
          "still");
    // build prepared only "still", so "rush" is built into the same set with the fixture's
    // textures and config before setSkin selects it.
    set[String("rush")].build(*textures, config, String("[test]"));
    animator.setSkin(set, String("still"));
    animator.update(1.0e6f);
    EXPECT_EQ(animator.getCurrentFrame(), 0);
    animator.setSkin(set, String("rush"));
    // With fps of -2, each millisecond is one frame, so 3 ms moves from 0 to 3.
    animator.update(3.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 3);
}

TEST_F(AnimatorTest, SetFrameClampsAndRestartsTheTiming) {
    build(walk("loop = 1\n"), "walk");
    animator.setSkin(set, String("walk"));
    animator.update(50.0f);
    // The frame index is clamped to the four frames: 10 becomes 3 and -2 becomes 0. The 50 ms
    // gathered before is dropped.
    animator.setFrame(10);
    EXPECT_EQ(animator.getCurrentFrame(), 3);
    EXPECT_FLOAT_EQ(animator.getAccumulator(), 0.0f);
    animator.setFrame(-2);
    EXPECT_EQ(animator.getCurrentFrame(), 0);
    animator.setFrame(2);
    // The timing restarts at 0 after setFrame(2), so 99 ms stays below the 100 ms frame time and
    // the frame is still 2.
    animator.update(99.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 2);
}

TEST_F(AnimatorTest, UnknownSkinIsRefused) {
    EXPECT_EQ(test::firstLine([&] { animator.setSkin(set, String("run")); }),
              "Animator skin doesn't exist! [skinName=run]");
}

TEST_F(AnimatorTest, AnimatorWithoutSkinDrawsNothing) {
    DrawQueue queue;
    std::vector<const Sprite*> flat;
    animator.update(100.0f);
    animator.render(queue, Vec2f(1.0f, 1.0f));
    animator.renderFlat(flat);
    EXPECT_TRUE(queue.getEntries().empty());
    EXPECT_TRUE(flat.empty());
    // With no skin, getSprite gives a sprite with no texture, zero size and white colour.
    const Sprite sprite = animator.getSprite();
    EXPECT_EQ(sprite.texture, nullptr);
    EXPECT_EQ(sprite.size, Vec2f(0.0f, 0.0f));
    EXPECT_EQ(sprite.colour, Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(AnimatorTest, RenderPlacesTheFrameInTheWorldWithItsSortData) {
    build(walk("framePivot = { -8, -16 }\nframeSortDepth = 2\nframeSortPivotOffset = { 0.5, 0.25 }\n"
               "frameRGBA = { 1, 1, 1, 0.5 }\n"),
          "walk");
    animator.setSkin(set, String("walk"));
    DrawQueue queue;
    animator.render(queue, Vec2f(1.0f, 2.0f));
    ASSERT_EQ(queue.getEntries().size(), 1u);
    const DrawQueue::Entry& entry = queue.getEntries()[0];
    // The sprite position is the projected world point plus the frame pivot { -8, -16 }. The sort
    // pivot is the point moved by frameSortPivotOffset and then projected: (1, 2) plus (0.5, 0.25)
    // gives (1.5, 2.25).
    const Vec2f world = isometricProjection(Vec2f(1.0f, 2.0f), worldScale);
    EXPECT_EQ(entry.sprite->position, world + Vec2f(-8.0f, -16.0f));
    EXPECT_EQ(entry.sprite->size, Vec2f(16.0f, 16.0f));
    EXPECT_EQ(entry.sortDepth, 2);
    EXPECT_EQ(entry.pivot, isometricProjection(Vec2f(1.5f, 2.25f), worldScale));

    // Overrides: offset added, size replaced, colour multiplied; the flat sprite is not projected.
    animator.setOffset(3.0f, 4.0f);
    animator.setDimensions(40.0f, 20.0f);
    animator.setColour(0.5f, 1.0f, 1.0f, 1.0f);
    const Sprite flat = animator.getSprite();
    // The flat sprite is not projected: the pivot { -8, -16 } plus the offset (3, 4) gives (-5,
    // -12). The alpha 0.5 comes from frameRGBA times the set colour's 1, and red is 0.5 times 1.
    EXPECT_EQ(flat.position, Vec2f(-5.0f, -12.0f));
    EXPECT_EQ(flat.size, Vec2f(40.0f, 20.0f));
    EXPECT_EQ(flat.colour, Vec4f(0.5f, 1.0f, 1.0f, 0.5f));
    std::vector<const Sprite*> list;
    animator.renderFlat(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->position, flat.position);
}

TEST_F(AnimatorTest, RenderCompletesFramesOnceTheSheetHasLoaded) {
    build(walk("loop = 1\n"), "walk");
    animator.setSkin(set, String("walk"));
    // Once the sheet asset is loaded, the frame gets the sheet's texture. Frame 2 of four across
    // the 64 px sheet spans u from 2/4 = 0.5 to 3/4 = 0.75, with v reaching 1.
    TextureManager::TextureAsset& sheet = loaded(String(sheetAddress.c_str()));
    animator.setFrame(2);
    std::vector<const Sprite*> list;
    animator.renderFlat(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->texture, &sheet.getTexture());
    EXPECT_FLOAT_EQ(list[0]->textureCoordinates[0][0], 0.5f);
    EXPECT_FLOAT_EQ(list[0]->textureCoordinates[2][0], 0.75f);
    EXPECT_FLOAT_EQ(list[0]->textureCoordinates[2][1], 1.0f);
}

TEST_F(AnimatorTest, ChainedSkinIsDrawnAfterItsBaseAtTheSamePlace) {
    const std::string armour = image("armour.png", 64, 16).c_str();
    build("[Skins]\nbody = 1\narmour = 1\n"
          "[body]\nframes = 4\nfps = 10\nloop = 1\nsheetImage = " +
              sheetAddress +
              "\nsheetDimensions = { 4, 1 }\nframeDimensions = { 16, 16 }\nnextSkin = armour\n"
              "[armour]\nframes = 2\nfps = 20\nloop = 1\nsheetImage = " +
              armour + "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 32, 16 }\n",
          "body");
    animator.setSkin(set, String("body"));
    ASSERT_EQ(animator.getChain().size(), 1u);
    EXPECT_EQ(animator.getChain()[0].getSkinName(), String("armour"));

    animator.setOffset(5.0f, 6.0f);
    DrawQueue queue;
    // A sprite queued earlier at the same place and depth stays first.
    Sprite ground;
    // The ground sprite is queued first with sort depth 1 at the point the animator renders at.
    queue.add(&ground, 1, Vec2f(2.0f, 3.0f));
    animator.render(queue, Vec2f(2.0f, 3.0f));
    std::vector<const Sprite*> drawn;
    queue.output(drawn);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], &ground);
    EXPECT_EQ(drawn[1]->size, Vec2f(16.0f, 16.0f));
    EXPECT_EQ(drawn[2]->size, Vec2f(32.0f, 16.0f));
    const Vec2f place = isometricProjection(Vec2f(2.0f, 3.0f), worldScale) + Vec2f(5.0f, 6.0f);
    EXPECT_EQ(drawn[1]->position, place);
    EXPECT_EQ(drawn[2]->position, place);

    // The chain plays its own skin's timing.
    animator.update(50.0f);
    EXPECT_EQ(animator.getCurrentFrame(), 0);
    EXPECT_EQ(animator.getChain()[0].getCurrentFrame(), 1);
    std::vector<const Sprite*> flat;
    animator.renderFlat(flat);
    EXPECT_EQ(flat.size(), 2u);
}
