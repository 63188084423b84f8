/*
 * Tests the tile kinds: looking a tile object up by type name or by enum, the messages for unknown
 * or empty names, and what prepare does to a map cell for solid, void and wall tiles.
 */
#include "Tile.h"

#include "MapCell.h"
#include "Tiles/Solid.h"
#include "Tiles/Void.h"
#include "Tiles/Wall.h"
#include "support/FirstLine.h"

#include <gtest/gtest.h>
#include <string>

TEST(Tile, KindsByTypeName) {
    const struct {
        const char* name;
        int type;
    } kinds[] = {{"void", ITile::VOID}, {"solid", ITile::SOLID}, {"wall", ITile::WALL}};
    // Each of the three names gives a tile whose type, read through getType and through the field,
    // matches, with zero heuristic and sort depth.
    for (const auto& kind : kinds) {
        const auto tile = ITile::getTileObject(kind.name);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getType(), kind.type) << kind.name;
        EXPECT_EQ(tile->type, kind.type);
        // Blocks until its section says otherwise; drawn flat.
        EXPECT_EQ(tile->heuristic, 0);
        EXPECT_EQ(tile->sortDepth, 0);
    }
    // Lookup is case-sensitive: "Wall" is refused, and an empty name has its own message.
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"Wall", "Unknown tile type object requested! [type=Wall]"},
        {"floor", "Unknown tile type object requested! [type=floor]"},
        {"", "Empty tile type object requested!"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(test::firstLine([&] { ITile::getTileObject(r.name); }, "[File=src/Tile"), r.message);
    }
    // A cast enum value that names none of the three kinds gets the enum lookup's own message.
    EXPECT_EQ(
        test::firstLine([] { ITile::getTileObject(static_cast<ITile::TileType>(3)); }, "[File=src/Tile"),
        "Unknown tile type enum object requested!");
}

TEST(Tile, PreparingPlacesTheFrameAtTheCell) {
    MapCell cell;
    cell.worldPosition = {96.0f, -16.0f};
    // The colour is zeroed first, so the later check shows that prepare sets it to opaque white.
    cell.sprite.colour = {0.0f, 0.0f, 0.0f, 0.0f};
    // Never initialised: an empty frame, placed at the cell.
    SolidTile solid;
    solid.prepare(cell);
    EXPECT_EQ(cell.sprite.position, dun::Util::Vec2f(96.0f, -16.0f));
    EXPECT_EQ(cell.sprite.texture, nullptr);
    EXPECT_EQ(cell.sprite.colour, dun::Util::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    // A void cell is left alone; a wall without a floor tile adds no layer.
    MapCell empty;
    VoidTile().prepare(empty);
    EXPECT_EQ(empty.sprite.position, dun::Util::Vec2f(0.0f, 0.0f));
    WallTile wall;
    wall.prepare(cell);
    EXPECT_EQ(cell.next, nullptr);
    EXPECT_EQ(wall.getLayerCount(), 0U);
}
