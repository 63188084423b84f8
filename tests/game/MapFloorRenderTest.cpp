/*
 * Tests how MapFloor::render splits a floor into a flat background list and a sorted sprite list.
 * Each fixture builds a 4 x 4 floor with one void cell and a view rectangle that covers the whole
 * floor, then calls render. Tests then read the returned list, the floor's background, its draw
 * queue entries and each sprite's colour. Fog of war tints what is not visible. Reveal of war
 * drops what is not explored. The settings, cells and entities are changed between render calls
 * within a test.
 */
#include "Isometric.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "System/Window.h"
#include "support/FloorFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using dun::Graphics::Sprite;
using dun::Util::Vec2f;
using dun::Util::Vec4f;

namespace {

// The colour an untinted sprite keeps; also expected as the draw queue's tint after every render.
const Vec4f white(1.0f, 1.0f, 1.0f, 1.0f);
// Every channel differs from white, so a tinted sprite can never compare equal to an untinted one.
const Vec4f fogTint(0.5f, 0.25f, 0.75f, 1.0f);

class MapFloorRenderTest : public testing::Test, public test::FloorFixture {
protected:
    MapFloorRenderTest() {
        map.getSettings().fogTint = fogTint;
        // One string per row; the 'v' is the void cell (2, 2), which draws nothing.
        build({"....", "....", "..v.", "...."});
        // The whole 4 x 4 floor lies within x 0..256 and y -64..64.
        floor->getDrawQueue().setViewRectangle(Vec4f(-200.0f, -200.0f, 400.0f, 200.0f));
    }

    // Returns only the sorted list; the flat cells are read afterwards through getBackground.
    std::vector<const Sprite*> render() {
        std::vector<const Sprite*> list;
        floor->render(list);
        return list;
    }

    static bool contains(const std::vector<const Sprite*>& list, const Sprite* sprite) {
        return std::find(list.begin(), list.end(), sprite) != list.end();
    }
};

} // namespace

// The raised cell (1, 1) is fogged yet still drawn, tinted. Its queue pivot (1.75, 1.5) is (1.5,
// 1.5) shifted by the 0.25 x offset, then projected.
TEST_F(MapFloorRenderTest, FlatTilesGoToTheBackgroundRaisedOnesAreSortedAndFogTintsWhatIsNotVisible) {
    auto raised = ITile::getTileObject(ITile::SOLID);
    raised->heuristic = 1;
    raised->sortDepth = 2;
    raised->sortPivotOffset = Vec2f(0.25f, 0.0f);
    floor->getCell(1, 1).tile = raised.get();
    // With fog on and only (0, 0) visible, every other cell is tinted, including the raised one.
    map.getSettings().fogOfWar = true;
    floor->getCell(0, 0).visible = true;

    const std::vector<const Sprite*> list = render();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], &floor->getCell(1, 1).sprite);
    EXPECT_EQ(floor->getDrawQueue().getEntries()[0].pivot,
              isometricProjection(Vec2f(1.75f, 1.5f), worldScale));
    // Sixteen cells less the void one and the raised one.
    EXPECT_EQ(floor->getBackground().size(), 14u);
    EXPECT_FALSE(contains(floor->getBackground(), &floor->getCell(2, 2).sprite));
    EXPECT_EQ(floor->getCell(0, 0).sprite.colour, white);
    EXPECT_EQ(floor->getCell(3, 2).sprite.colour, fogTint);
    EXPECT_EQ(floor->getCell(1, 1).sprite.colour, fogTint);
    EXPECT_EQ(floor->getCell(3, 2).sprite.position, floor->getCell(3, 2).worldPosition);

    // With reveal of war only explored cells are drawn at all.
    map.getSettings().revealOfWar = true;
    // Only (0, 0) is explored, so the raised cell leaves the sorted list and the background
    // shrinks to that one cell.
    floor->getCell(0, 0).explored = true;
    EXPECT_TRUE(render().empty());
    ASSERT_EQ(floor->getBackground().size(), 1u);
    EXPECT_EQ(floor->getBackground()[0], &floor->getCell(0, 0).sprite);
}

TEST_F(MapFloorRenderTest, EntitiesFollowTheFogAndRevealRules) {
    Probe& walker = probe(IEntity::ENEMY, Vec2f(1.5f, 1.5f), Vec2f(0.5f, 0.5f), true);
    struct Case {
        bool fog;
        bool reveal;
        bool explored;
        bool visible;
        bool seeInFog;
        bool drawn;
        bool tinted;
    };
    // Fields in order: fog, reveal, explored, visible, seeInFog, then drawn and tinted. For
    // example, the third row has fog on, the cell unseen and the walker seen in fog, so it is
    // drawn with the fog tint. Under reveal an unexplored cell hides the walker even when visible.
    const Case cases[] = {
        {false, false, false, false, false, true, false}, {true, false, false, true, false, true, false},
        {true, false, false, false, true, true, true},    {true, false, true, false, false, false, false},
        {false, true, true, false, false, true, false},   {false, true, false, true, true, false, false},
        {true, true, true, true, false, true, false},     {true, true, true, false, true, true, true},
        {true, true, true, false, false, false, false},   {true, true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the loop reuses one walker and one cell.
        SCOPED_TRACE("fog " + std::to_string(c.fog) + ", reveal " + std::to_string(c.reveal) + ", explored " +
                     std::to_string(c.explored) + ", visible " + std::to_string(c.visible) + ", seeInFog " +
                     std::to_string(c.seeInFog));
        map.getSettings().fogOfWar = c.fog;
        map.getSettings().revealOfWar = c.reveal;
        floor->getCell(1, 1).explored = c.explored;
        floor->getCell(1, 1).visible = c.visible;
        walker.seeInFog = c.seeInFog;
        const std::vector<const Sprite*> list = render();
        EXPECT_EQ(contains(list, &walker.sprite), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(walker.sprite.colour, c.tinted ? fogTint : white);
        }
        // The queue's tint is back to white after each render, whatever the case tinted.
        EXPECT_EQ(floor->getDrawQueue().getTint(), white);
    }
}

TEST_F(MapFloorRenderTest, AnEntityIsVisibleOnlyWhenEveryCellUnderItIs) {
    // Centred at x 2.0 with width 1.0, the box spans x 1.5 to 2.5 and covers cells (1, 1) and (2,
    // 1).
    Probe& wide = probe(IEntity::ENEMY, Vec2f(2.0f, 1.5f), Vec2f(1.0f, 0.5f), true);
    wide.seeInFog = false;
    map.getSettings().fogOfWar = true;
    floor->getCell(1, 1).visible = true;
    EXPECT_FALSE(contains(render(), &wide.sprite));
    floor->getCell(2, 1).visible = true;
    EXPECT_TRUE(contains(render(), &wide.sprite));
}

// Only part of a 16 x 16 floor is visited. Nearby cells such as (0, 0) reach the background, far
// ones such as (10, 10) and (8, 0) do not, and fewer than 64 of 256 cells do in all. The entity
// near the view is drawn and the distant one is not.
TEST_F(MapFloorRenderTest, OnlyCellsAndEntitiesAroundTheViewAreVisited) {
    open(16, 16, 2);
    MapFloor& large = *map.findFloor(2);
    // A small view around the centre of cell (2, 2), which projects to (160, 0).
    large.getDrawQueue().setViewRectangle(Vec4f(150.0f, -10.0f, 170.0f, 10.0f));
    Probe& close = probe(IEntity::ENEMY, Vec2f(2.5f, 2.5f), Vec2f(0.5f, 0.5f), true, &large);
    Probe& away = probe(IEntity::ENEMY, Vec2f(12.5f, 12.5f), Vec2f(0.5f, 0.5f), true, &large);
    std::vector<const Sprite*> list;
    large.render(list);
    EXPECT_TRUE(contains(large.getBackground(), &large.getCell(2, 2).sprite));
    EXPECT_TRUE(contains(large.getBackground(), &large.getCell(0, 0).sprite));
    EXPECT_FALSE(contains(large.getBackground(), &large.getCell(10, 10).sprite));
    EXPECT_FALSE(contains(large.getBackground(), &large.getCell(8, 0).sprite));
    EXPECT_LT(large.getBackground().size(), 64u);
    EXPECT_TRUE(contains(list, &close.sprite));
    EXPECT_FALSE(contains(list, &away.sprite));
}

// With a zero scale and infinite inverse, render is expected to put no cell in the background.
TEST_F(MapFloorRenderTest, AViewThatDoesNotProjectShowsNoCells) {
    // A map may have a tile size of 0, whose inverse is infinite.
    worldScale = Vec2f(0.0f, 0.0f);
    worldScaleInverse = Vec2f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    render();
    EXPECT_TRUE(floor->getBackground().empty());
}

TEST_F(MapFloorRenderTest, DeveloperModeOutlinesEntitiesAndLabelsThemWithTheirNames) {
    // A window and the real data package are set up so the label gets a font and a positive width.
    const auto window = std::make_unique<dun::System::Window>(dun::Util::BasicString<char>("overlay"),
                                                              dun::Util::Vec2i(64, 64));
    // Kept to put the shared global back at the end, with the other globals reset there.
    const dun::Util::BasicString<char> savedPackage = dataPackage;
    dataPackage = dun::Util::BasicString<char>(DUN_RUNTIME_DIR "/dunmoor.dp:");
    developerMode = true;
    debugCanvas = std::make_unique<dun::Graphics::Canvas>();
    Probe& walker = probe(IEntity::ENEMY, Vec2f(1.5f, 1.5f), Vec2f(0.5f, 0.5f), true);

    render();
    using Kind = dun::Graphics::Canvas::Kind;
    // Four lines outline the entity's box, then one text labels it with its name.
    const std::vector<Kind> expected{Kind::Line, Kind::Line, Kind::Line, Kind::Line, Kind::Text};
    EXPECT_EQ(debugCanvas->getKinds(), expected);
    ASSERT_EQ(debugCanvas->getItems().size(), expected.size());
    const auto* label = static_cast<const dun::Graphics::Text*>(debugCanvas->getItems()[4]);
    EXPECT_EQ(label->text, walker.name);
    EXPECT_NE(label->font, nullptr);
    EXPECT_GT(label->width, 0.0f);
    const auto* edge = static_cast<const dun::Graphics::Shape*>(debugCanvas->getItems()[0]);
    // The first outline edge starts at the projected top-left corner of the entity.
    EXPECT_EQ(edge->first, isometricProjection(walker.topLeft, worldScale));

    // Resets the global state set above, so later tests render without the overlay.
    debugCanvas.reset();
    developerMode = false;
    fontManager.clear();
    dataPackage = savedPackage;
}
