/*
 * Tests the queue that orders sprites for drawing. add stores a sprite with its depth and a pivot
 * given in tiles, projected with the global worldScale; output appends the sprites sorted by
 * depth, then projected y, then projected x, with ties kept in insertion order. A tint set on the
 * queue multiplies the colour of each sprite added while it is set.
 */
#include "DrawQueue.h"

#include "Pipeline.h"

#include <gtest/gtest.h>

using dun::Graphics::Sprite;
using dun::Util::Vec2f;
using dun::Util::Vec4f;

namespace {

// The queue projects with the map's tile size; T = 64 here, put back afterwards.
class DrawQueueTest : public testing::Test {
protected:
    // worldScale is global state, so the fixture saves it and puts it back after each test.
    DrawQueueTest() : savedScale(worldScale) { worldScale = Vec2f(64.0f, 64.0f); }
    ~DrawQueueTest() override { worldScale = savedScale; }

    std::vector<const Sprite*> drawn() {
        std::vector<const Sprite*> list;
        queue.output(list);
        return list;
    }

    DrawQueue queue;
    Vec2f savedScale;
};

} // namespace

TEST_F(DrawQueueTest, PivotsAreProjectedFromTileUnits) {
    Sprite a, b, c;
    queue.add(&a, 1, Vec2f(0.5f, 0.5f));
    queue.add(&b, 1, Vec2f(1.5f, 0.5f));
    queue.add(&c, 1, Vec2f(0.5f, 1.5f));
    // With T = 64 a tile position (x, y) projects to ((x + y) * 32, (y - x) * 16): (1.5, 0.5)
    // gives (64, -16).
    const Vec2f expected[] = {Vec2f(32.0f, 0.0f), Vec2f(64.0f, -16.0f), Vec2f(64.0f, 16.0f)};
    ASSERT_EQ(queue.getEntries().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(queue.getEntries()[i].pivot[0], expected[i][0], 1e-4f) << i;
        EXPECT_NEAR(queue.getEntries()[i].pivot[1], expected[i][1], 1e-4f) << i;
    }
}

TEST_F(DrawQueueTest, SortsByDepthThenWorldYThenWorldX) {
    Sprite deep, front, back, right, left, shallow;
    // Added in an order that no key alone would fix.
    queue.add(&deep, 3, Vec2f(0.0f, 0.0f));
    queue.add(&front, 1, Vec2f(0.0f, 2.0f));    // world (64, 32): lower on screen, drawn later
    queue.add(&right, 1, Vec2f(2.0f, 2.0f));    // world (128, 0)
    queue.add(&back, 1, Vec2f(2.0f, 0.0f));     // world (64, -32)
    queue.add(&left, 1, Vec2f(1.0f, 1.0f));     // world (64, 0): same y as right, further left
    queue.add(&shallow, -2, Vec2f(9.0f, 9.0f)); // lowest depth goes first whatever its place
    // back (y -32) comes before left and right (y 0, ordered by x 64 then 128), then front (y 32),
    // all between shallow at depth -2 and deep at depth 3.
    const std::vector<const Sprite*> expected = {&shallow, &back, &left, &right, &front, &deep};
    EXPECT_EQ(drawn(), expected);
}

TEST_F(DrawQueueTest, EqualEntriesKeepTheirInsertionOrder) {
    std::vector<Sprite> sprites(40);
    for (Sprite& sprite : sprites) {
        queue.add(&sprite, 1, Vec2f(3.0f, 4.0f));
    }
    const std::vector<const Sprite*> list = drawn();
    ASSERT_EQ(list.size(), sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        EXPECT_EQ(list[i], &sprites[i]) << i;
    }
}

TEST_F(DrawQueueTest, OutputAppendsAndClearEmpties) {
    Sprite earlier, queued;
    queue.add(&queued, 1, Vec2f(0.0f, 0.0f));
    // A null sprite never reaches the output.
    queue.add(nullptr, 1, Vec2f(0.0f, 0.0f));
    std::vector<const Sprite*> list = {&earlier};
    // output appends after what the list already holds.
    queue.output(list);
    EXPECT_EQ(list, (std::vector<const Sprite*>{&earlier, &queued}));
    queue.clear();
    EXPECT_TRUE(queue.getEntries().empty());
    EXPECT_TRUE(drawn().empty());
}

TEST_F(DrawQueueTest, TintColoursOnlySpritesAddedWhileItIsSet) {
    Sprite before, fogged, after;
    before.colour = Vec4f(0.5f, 1.0f, 1.0f, 1.0f);
    fogged.colour = Vec4f(0.5f, 1.0f, 1.0f, 0.5f);
    queue.add(&before, 1, Vec2f(0.0f, 0.0f));
    queue.setTint(Vec4f(0.5f, 0.25f, 1.0f, 1.0f));
    queue.add(&fogged, 1, Vec2f(0.0f, 0.0f));
    queue.resetTint();
    queue.add(&after, 1, Vec2f(0.0f, 0.0f));
    EXPECT_EQ(before.colour, Vec4f(0.5f, 1.0f, 1.0f, 1.0f));
    // The tint multiplies component by component: (0.5, 1, 1, 0.5) times (0.5, 0.25, 1, 1) gives
    // (0.25, 0.25, 1, 0.5).
    EXPECT_EQ(fogged.colour, Vec4f(0.25f, 0.25f, 1.0f, 0.5f));
    // A sprite added after resetTint keeps its default white colour, and the tint itself is white
    // again.
    EXPECT_EQ(after.colour, Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(queue.getTint(), Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
}
