/*
 * Checks map loading from configuration text. populateManagers registers tiles, items, entities
 * and floors under their IDs, then the settings, tile and floor factories read the floor layout
 * files. Each case edits test::plainMapText with replaceLine, where an empty replacement deletes a
 * line. It parses the text with configFrom, runs the steps in the order the game needs, and
 * compares the first line of the first thrown message with an expected string. When nothing
 * throws, that string is "<no exception>".
 */
#include "Entity.h"
#include "Item.h"
#include "Map.h"
#include "MapCell.h"
#include "MapFloor.h"
#include "Tile.h"
#include "support/FirstLine.h"
#include "support/MapFixture.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>
#include <string>

using test::replaceLine;

namespace {

// Runs the registration pass and the settings, tile and floor factories on the map text, with the floor
// file "ground.txt" holding the bytes; the first line of the first failure, or "<no exception>".
class FloorLoad {
public:
    explicit FloorLoad(const std::string& ground, std::string text = test::plainMapText) {
        // The ground file is written into a temporary directory, and its full path replaces the
        // floorBinary line, so the floor factory reads exactly the bytes passed in.
        const std::string file = dir.write("ground.txt", ground).string();
        text = replaceLine(text, "floorBinary = ground.txt", "floorBinary = " + file);
        // Only the floor loads pass the text through withChecksum; registrationError parses the
        // text as it is.
        auto config = test::configFrom(test::withChecksum(text));
        // All four steps run in one lambda, so a throw in an earlier step keeps the later ones
        // from running, and error holds the earliest failure.
        error = test::firstLine(
            [&] {
                map.populateManagers(config);
                map.settingsFactory(config);
                map.tileFactory(config);
                map.floorFactory(config);
            },
            "[File=src/");
    }

    // The directory is a member so that the ground file exists for the whole life of the load, not
    // just during the constructor.
    test::TempDir dir;
    Map map;
    std::string error;
};

// A fresh Map for each call keeps one case's registrations from turning into duplicate-ID errors
// in the next case.
std::string registrationError(const std::string& text) {
    Map map;
    auto config = test::configFrom(text);
    return test::firstLine([&] { map.populateManagers(config); }, "[File=src/");
}

} // namespace

// Each case swaps one line for another and expects one exact first line. For example, changing
// "Rock = 1" to "Rock = 0" gives Pit and Rock the same ID 0, and the message names [ID=0].
TEST(MapFactory, RegistrationMessages) {
    const std::string plain = test::plainMapText;
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"name = Test", "", "Could not find \"name\" key in map settings configuration!"},
        {"[Items]", "", "Could not find \"Items\" section in map configuration! [map=Test]"},
        {"[Floors]\nGround = 0\n[Ground]", "[Ground]",
         "Could not find \"Floors\" section in map configuration! [map=Test]"},
        {"[Tiles]\nPit = 0\nRock = 1", "[Tiles]\nPit = 0\nRock = 1\nLava = 2",
         "Could not find a tile section in map configuration! [map=Test][tile=Lava]"},
        {"Rock = 1", "Rock = one", "Tile in map configuration is not a valid ID! [map=Test][tile=Rock]"},
        {"Rock = 1", "Rock = 0", "Tile value (ID) duplicate in map configuration! [map=Test][ID=0]"},
        {"[Rock]\ntype = void", "[Rock]\nskin = rock",
         "Could not find \"type\" key in tile configuration! [map=Test][tile=Rock]"},
        {"[Rock]\ntype = void", "[Rock]\ntype = Wall", "Unknown tile type object requested! [type=Wall]"},
        {"[Rock]\ntype = void", "[Rock]\ntype =", "Empty tile type object requested!"},
        {"[Items]", "[Items]\nGold = 4",
         "Could not find an item section in map configuration! [map=Test][item=Gold]"},
        {"[Items]", "[Items]\nGold = x\n[Gold]\ntype = loot",
         "Item in map configuration is not a valid ID! [map=Test][item=Gold]"},
        {"[Items]", "[Items]\nGold = 4\nSilver = 4\n[Gold]\ntype = loot\n[Silver]\ntype = loot",
         "Item value (ID) duplicate in map configuration! [map=Test][ID=4]"},
        {"[Items]", "[Items]\nGold = 4\n[Gold]\ncount = 1",
         "Could not find \"type\" key in item configuration! [map=Test][item=Gold]"},
        {"[Items]", "[Items]\nGold = 4\n[Gold]\ntype = coin",
         "Unknown item type object requested! [type=coin]"},
        {"[Entities]", "[Entities]\nRat = 1",
         "Could not find an entity section in map configuration! [map=Test][entity=Rat]"},
        {"[Entities]", "[Entities]\nRat = r\n[Rat]\ntype = static",
         "Entity in map configuration does not have a valid ID! [map=Test][entity=Rat]"},
        {"[Entities]", "[Entities]\nRat = 1\nBat = 1\n[Rat]\ntype = static\n[Bat]\ntype = static",
         "Entity value (ID) duplicate in map configuration! [map=Test][ID=1]"},
        {"[Entities]", "[Entities]\nRat = 1\n[Rat]\nname = rat",
         "Could not find \"type\" key in entity configuration! [map=Test][entity=Rat]"},
        // Items are registered before tiles, tiles before entities.
        {"[Items]\n[Entities]", "[Items]\nGold = 4\n[Entities]\nRat = 1\n[Rat]\nname = rat",
         "Could not find an item section in map configuration! [map=Test][item=Gold]"},
    };
    // Streaming c.to labels a failing case by the replacement text that caused it.
    for (const auto& c : cases) {
        EXPECT_EQ(registrationError(replaceLine(plain, c.from, c.to)), c.message) << c.to;
    }
}

// Adds items 4 (loot) and 9 (weapon) and entity 3 (static) to the plain map, then checks that each
// kind is made under its own ID and points back to this map.
TEST(MapFactory, RegistrationMakesEveryKindUnderItsId) {
    Map map;
    auto config =
        test::configFrom(replaceLine(test::plainMapText, "[Items]\n[Entities]",
                                     "[Items]\nGold = 4\nSword = 9\n[Gold]\ntype = loot\n[Sword]\n"
                                     "type = weapon\n[Entities]\nPillar = 3\n[Pillar]\ntype = static"));
    map.populateManagers(config);
    ASSERT_NE(map.getTile(1), nullptr);
    // Rock is listed as ID 1 with type void in the plain map text.
    EXPECT_EQ(map.getTile(1)->getType(), ITile::VOID);
    EXPECT_EQ(map.getTile(1)->getMap(), &map);
    ASSERT_NE(map.getItem(4), nullptr);
    EXPECT_EQ(map.getItem(4)->type, IItem::LOOT);
    EXPECT_EQ(map.getItem(4)->id, 4);
    EXPECT_EQ(map.getItem(9)->type, IItem::WEAPON);
    ASSERT_NE(map.getEntity(3), nullptr);
    EXPECT_EQ(map.getEntity(3)->id, 3);
    EXPECT_EQ(map.getEntity(3)->map, &map);
    // No entity was listed under 2, so the lookup gives nullptr instead of throwing.
    EXPECT_EQ(map.getEntity(2), nullptr);
}

// Each case is a floor file's bytes and the dimensions line written for it. A doubled space counts
// as an extra column ("0  1" gives 3), and a blank line counts as a row of one column. A location
// reads { column, row }, so the bad "x" in the second row, first column, is { 0, 1 }.
TEST(MapFactory, FloorLayoutFiles) {
    const struct {
        std::string bytes;
        std::string dimensions;
        std::string message;
    } cases[] = {
        {"0 1\n1 0", "{ 2, 2 }", "<no exception>"},
        // A final line feed, Windows line ends, NUL bytes between rows and a leading space read the same.
        {"0 1\n1 0\n", "{ 2, 2 }", "<no exception>"},
        {"0 1\r\n1 0\r\n", "{ 2, 2 }", "<no exception>"},
        {std::string("0 1\0"
                     "1 0",
                     7),
         "{ 2, 2 }", "<no exception>"},
        {" 0 1\n 1 0\n", "{ 2, 2 }", "<no exception>"},
        {"1", "{ 1, 1 }", "<no exception>"},
        {"0  1\n1 0\n", "{ 2, 2 }",
         "Floor file columns does not match specified number of columns in floor configuration! "
         "[map=Test][floor=Ground][file cols=3][floor cols=2]"},
        {"0 1\n\n1 0\n", "{ 2, 3 }",
         "Floor file columns does not match specified number of columns in floor configuration! "
         "[map=Test][floor=Ground][file cols=1][floor cols=2]"},
        {"\n0 1\n1 0\n", "{ 2, 2 }",
         "Floor file rows does not match specified number of rows in floor configuration! "
         "[map=Test][floor=Ground][file rows=3][floor rows=2]"},
        {"0 1\n1 0\n", "{ 2, 3 }",
         "Floor file rows does not match specified number of rows in floor configuration! "
         "[map=Test][floor=Ground][file rows=2][floor rows=3]"},
        {"0 1 0\n1 0\n", "{ 2, 2 }",
         "Floor file columns does not match specified number of columns in floor configuration! "
         "[map=Test][floor=Ground][file cols=3][floor cols=2]"},
        {"0 1\n1 7\n", "{ 2, 2 }",
         "Could not find tile (ID) used in floor file! [map=Test][floor=Ground][tile=7][location={ 1, 1 }]"},
        {"0 1\r\nx 0\r\n", "{ 2, 2 }",
         "Tile in floor file not a valid ID! [map=Test][floor=Ground][tile=x][location={ 0, 1 }]"},
        {"", "{ 0, 0 }", "<no exception>"},
    };
    // Every case builds its own FloorLoad, which means its own temporary directory and its own
    // Map.
    for (const auto& c : cases) {
        const FloorLoad load(c.bytes, replaceLine(test::plainMapText, "dimensions = { 2, 2 }",
                                                  "dimensions = " + c.dimensions));
        EXPECT_EQ(load.error, c.message) << "[" << c.bytes << "]";
    }
}

// The expected centres fit x = 32 * (column + row + 1) and y = 16 * (row - column). For example,
// column 1, row 0 gives (32 * 2, 16 * -1) = (64, -16).
TEST(MapFactory, FloorCellsHoldTheirTileCoordinateAndProjectedCentre) {
    FloorLoad load("0 1\r\n1 0\r\n");
    ASSERT_EQ(load.error, "<no exception>");
    // The plain map lists Ground as floor 0.
    MapFloor* floor = load.map.findFloor(0);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getId(), 0);
    EXPECT_EQ(floor->getMap(), &load.map);
    EXPECT_EQ(floor->getDimensions(), dun::Util::Vec2i(2, 2));
    const struct {
        int column, row, tile;
        dun::Util::Vec2f world;
    } cells[] = {
        {0, 0, 0, {32.0f, 0.0f}},
        {1, 0, 1, {64.0f, -16.0f}},
        {0, 1, 1, {64.0f, 16.0f}},
        {1, 1, 0, {96.0f, 0.0f}},
    };
    for (const auto& c : cells) {
        const MapCell& cell = floor->getCell(c.column, c.row);
        // A cell holds a pointer to the tile the map registered for that ID, so the pointers are
        // compared directly.
        EXPECT_EQ(cell.tile, load.map.getTile(c.tile));
        EXPECT_EQ(cell.coordinate, dun::Util::Vec2i(c.column, c.row));
        EXPECT_EQ(cell.worldPosition, c.world) << c.column << ", " << c.row;
    }
    // Five steps plus one per tile and floor: the settings, tile and floor factories here.
    EXPECT_EQ(load.map.getLoadProgress(), 1 + 3 + 2);
}

// Runs registration, settings and the floor factory, without the tile factory. The cases cover a
// missing floor section, a non-numeric floor ID, a missing dimensions or floorBinary key, and two
// floors sharing ID 0.
TEST(MapFactory, FloorSectionMessages) {
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"Ground = 0", "Ground = 0\nCave = 1",
         "Could not find a floor section in map configuration! [map=Test][floor=Cave]"},
        {"Ground = 0", "Ground = g",
         "Floor in map configuration is not a valid ID! [map=Test][floor=Ground]"},
        {"dimensions = { 2, 2 }", "",
         "Could not find \"dimensions\" key in floor configuration! [map=Test][floor=Ground]"},
        {"floorBinary = ground.txt", "",
         "Could not find \"floorBinary\" key in floor configuration! [map=Test][floor=Ground]"},
        {"Ground = 0", "Ground = 0\nUpper = 0\n[Upper]\ndimensions = { 2, 2 }\nfloorBinary = ground.txt",
         "Floor value (ID) duplicate in map configuration! [map=Test][ID=0]"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string file = dir.write("ground.txt", "0 1\n1 0\n").string();
        std::string text = replaceLine(test::plainMapText, c.from, c.to);
        // Every floor reads the same file.
        while (text.find("floorBinary = ground.txt\n") != std::string::npos) {
            // The loop repeats until no line still names the bare file, so the Upper floor added
            // by the duplicate case also gets the full path.
            text = replaceLine(text, "floorBinary = ground.txt", "floorBinary = " + file);
        }
        auto config = test::configFrom(test::withChecksum(text));
        Map map;
        EXPECT_EQ(test::firstLine(
                      [&] {
                          map.populateManagers(config);
                          map.settingsFactory(config);
                          map.floorFactory(config);
                      },
                      "[File=src/Map"),
                  c.message)
            << c.to;
    }
}
