/*
 * Exercises Map loading end to end: a test calls load with a folder, a package address ending in
 * ':' or a bare configuration file, then polls getState while the load proceeds in the background.
 * Failures reach the reporter given to the Map, or without one come out of a later update. The
 * tests share process-wide state (packageManager, dataPackage, worldScale) and reset it at their
 * end so later tests start clean. The window fixture supplies texture contexts for tests whose
 * tiles load images.
 */
#include "Map.h"
#include "MapCell.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "System/Window.h"
#include "Tiles/Solid.h"
#include "Tiles/Wall.h"
#include "support/FirstLine.h"
#include "support/MapFixture.h"
#include "support/SkinFixture.h"
#include "support/ZipWriter.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using test::replaceLine;

namespace {

// Polls every 2 ms until the map reaches Playing, and returns false once the limit passes so a
// stuck load fails the assertion instead of hanging the suite.
bool playsWithin(Map& map, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (map.getState() != Map::Playing) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A window whose context the map's loaders share, as the program has one.
class MapLoadWithWindow : public testing::Test {
protected:
    // takePendingWorkerException is called both here and in the destructor, so each fixture test
    // starts and ends with the same pending state.
    MapLoadWithWindow() {
        running = true;
        takePendingWorkerException();
        window = std::make_unique<dun::System::Window>("MapLoad", dun::Util::Vec2i(64, 64));
        // The loading screen's images come through the process-wide manager, from the real data package.
        textureManager.createContexts(*window);
        // The trailing ':' marks a package address rather than a folder; the destructor puts back
        // the plain "dunmoor.dp:".
        dataPackage = (std::string(DUN_RUNTIME_DIR) + "/dunmoor.dp:").c_str();
    }
    // Textures and their contexts go before the window they were created from is reset.
    ~MapLoadWithWindow() override {
        textureManager.clear();
        textureManager.deleteContexts();
        dataPackage = "dunmoor.dp:";
        window.reset();
        packageManager.clear();
        takePendingWorkerException();
    }
};

// Tiles that draw: a flagstone and a wall, the wall over the flagstone unless the test says otherwise.
std::string drawnTiles(const std::string& wallExtra) {
    // Flag keeps ID 0 and Wall ID 1, the IDs the plain map's Pit and Rock had, so the ground
    // layout still resolves; wallExtra lands at the end of the Wall section, e.g. "floorTile =
    // 0\n".
    return "[Tiles]\nFlag = 0\nWall = 1\n"
           "[Flag]\ntype = solid\nskinConfig = Skins.txt\nskin = stone\nheuristic = 1\nsortDepth = 0\n"
           "sortPivotOffset = { 0, 0 }\n"
           "[Wall]\ntype = wall\nskinConfig = Skins.txt\nskin = stone\nheuristic = 0\nsortDepth = 1\n"
           "sortPivotOffset = { 0.5, 0 }\n" +
           wallExtra;
}

// A 4x2 frame drawn at 64x32 is scaled by 16 each way, so the pivot { -2, -1 } becomes the (-32,
// -16) sprite offset checked in the drawing test.
const char* const skins = "[Skins]\nstone =\n[stone]\nframes = 1\nfps = 1\nsheetImage = stone.png\n"
                          "frameDimensions = { 4, 2 }\ndimensions = { 64, 32 }\nframePivot = { -2, -1 }\n";

std::string drawnMapText(const std::string& wallExtra) {
    // Swaps the plain map's two void tiles for the drawn ones, leaving the rest of the map text
    // unchanged.
    return replaceLine(test::plainMapText,
                       "[Tiles]\nPit = 0\nRock = 1\n[Pit]\ntype = void\n[Rock]\ntype = void",
                       drawnTiles(wallExtra));
}

// The skin and its image beside the map.
void addArt(const test::MapFolder& folder) {
    folder.write("Skins.txt", skins);
    // The image is 4x2, the same size as the skin's frameDimensions.
    folder.write("stone.png", test::pngOfColour(4, 2, 200, 100, 50));
}

} // namespace

// The player's skins need the window's context for their textures.
TEST_F(MapLoadWithWindow, AFolderMapLoadsOnItsThreadAndPlays) {
    test::FailureCatcher failures;
    const test::MapFolder folder;
    Map map(failures.reporter());
    map.load(folder.address().c_str());
    // A folder address comes back with a '/' appended.
    EXPECT_EQ(map.getAddress().toStdString(), folder.address() + "/");
    ASSERT_TRUE(playsWithin(map)) << failures.waitForFirstLine();
    // Five steps, two tiles, one floor, no items, one entity: all done.
    EXPECT_EQ(map.getLoadTotal(), 5 + 2 + 1 + 1);
    // Progress equal to the total means every counted step finished.
    EXPECT_EQ(map.getLoadProgress(), map.getLoadTotal());
    EXPECT_EQ(map.getName().toStdString(), "Test");
    // The current floor is only checked after one update has run on the playing map.
    map.update(16.0f);
    ASSERT_NE(map.getCurrentFloor(), nullptr);
    EXPECT_EQ(map.getCurrentFloor(), map.findFloor(0));
    EXPECT_EQ(map.getState(), Map::Playing);
    EXPECT_EQ(worldScale, dun::Util::Vec2f(64.0f, 64.0f));
    EXPECT_FALSE(failures.hasFailure()) << failures.waitForFirstLine();
    // worldScale is global and is set by the load, so it is reset here for the tests that follow.
    worldScale = worldScaleInverse = {1.0f, 1.0f};
}

TEST(MapLoad, LoadingWhileALoadRunsIsRefused) {
    test::TempDir dir;
    const auto package = dir.path() / "Test.dmap";
    test::writeZip(package, test::plainMapPackage(test::withChecksum(test::plainMapText), "0 0\n0 0\n"));
    test::FailureCatcher failures;
    Map map(failures.reporter());
    {
        // The loader waits for the package while the test holds it.
        const auto held = packageManager.lock();
        // With the package locked the loader blocks, so the map is certain to still be Loading
        // when the second load arrives.
        map.load((package.string() + ":").c_str());
        EXPECT_EQ(test::firstLine([&] { map.load((package.string() + ":").c_str()); }, "[File=src/Map"),
                  "Cannot load a map while already loading another!");
        EXPECT_EQ(map.getState(), Map::Loading);
    }
    // The lock was released when the block ended, so the first load can now finish.
    ASSERT_TRUE(playsWithin(map)) << failures.waitForFirstLine();
    EXPECT_EQ(map.getAddress().toStdString(), package.string() + ":");
    // A finished load may be followed by another.
    map.update(16.0f);
    map.load((package.string() + ":").c_str());
    EXPECT_TRUE(playsWithin(map));
    // Drops cached packages so the next test opens its own.
    packageManager.clear();
}

TEST(MapLoad, AMapDestroyedWhileLoadingWaitsForItsLoader) {
    test::TempDir dir;
    const auto package = dir.path() / "Test.dmap";
    test::writeZip(package, test::plainMapPackage(test::withChecksum(test::plainMapText), "0 0\n0 0\n"));
    test::FailureCatcher failures;
    auto map = std::make_unique<Map>(failures.reporter());
    // Another thread holds the package a moment, so the loader is still waiting for it when the map goes.
    std::promise<void> holding;
    // The promise guarantees the lock is taken before load starts, and the 50 ms sleep keeps it
    // held while the map is destroyed.
    std::thread holder([&] {
        const auto held = packageManager.lock();
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    holding.get_future().wait();
    map->load((package.string() + ":").c_str());
    // Destroying the map mid-load must wait for the blocked loader; the test then expects no
    // failure to have been reported.
    map.reset();
    holder.join();
    EXPECT_FALSE(failures.hasFailure());
    packageManager.clear();
}

// Whatever keeps Map.txt from being read (a package that is no zip, one without the file, a folder
// without it), the map ends with the configuration loader's message naming the address.
TEST(MapLoad, AMapTxtThatCannotBeReadIsReportedByTheConfigurationLoader) {
    test::TempDir dir;
    dir.write("Broken.dmap", "this is not a zip archive");
    test::writeZip(dir.path() / "Empty.dmap", {{"Other.txt", "[Settings]\nname = Other\n"}});
    std::filesystem::create_directory(dir.path() / "Folder");
    for (const auto& address :
         {(dir.path() / "Broken.dmap").string() + ":", (dir.path() / "Empty.dmap").string() + ":",
          (dir.path() / "Folder").string()}) {
        test::FailureCatcher failures;
        Map map(failures.reporter());
        map.load(address.c_str());
        // Package addresses take the file name directly after ':', folders after '/'.
        const std::string file = address.back() == ':' ? address + "Map.txt" : address + "/Map.txt";
        EXPECT_EQ(failures.waitForFirstLine(),
                  "Could not load configuration in config manager! [address=" + file + "]");
        // Each address gets a fresh map, and the package cache is emptied so one broken archive is
        // not reused for the next.
        map.clear();
        packageManager.clear();
    }
}

TEST(MapLoad, FailuresOnTheLoaderAreReportedWithTheMapsMessage) {
    const std::string plain = test::plainMapText;
    const struct {
        std::string text, ground, message;
    } cases[] = {
        {plain, "0 1\n1 0\n", "<no failure>"},
        {replaceLine(plain, "Rock = 1", "Rock = 7"), "0 1\n1 0\n",
         "Could not find tile (ID) used in floor file! [map=Test][floor=Ground][tile=1][location={ 1, 0 }]"},
        {replaceLine(plain, "floorBinary = ground.txt", "floorBinary = missing.txt"), "", ""},
    };
    for (const auto& c : cases) {
        test::FailureCatcher failures;
        const test::MapFolder folder(c.text, c.ground);
        Map map(failures.reporter());
        map.load(folder.address().c_str());
        if (c.message == "<no failure>") {
            EXPECT_TRUE(playsWithin(map));
            continue;
        }
        const std::string expected =
            c.message.empty() ? "Could not load file! [filepath=" + folder.address() + "/missing.txt]"
                              : c.message;
        EXPECT_EQ(failures.waitForFirstLine(), expected);
        // After a failure the state stays Loading and no floor becomes current, even after an
        // update.
        EXPECT_EQ(map.getState(), Map::Loading);
        // Nothing plays while the failure is on its way to the main loop.
        map.update(16.0f);
        EXPECT_EQ(map.getCurrentFloor(), nullptr);
    }
}

TEST(MapLoad, WithoutAReporterTheFailureIsRaisedByTheNextUpdate) {
    test::MapFolder folder;
    // Map.txt is written without withChecksum, so the checksum check fails; with no reporter,
    // update is retried until it throws or 10 seconds pass.
    folder.write("Map.txt", test::plainMapText);
    Map map;
    map.load(folder.address().c_str());
    std::string error = "<no exception>";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (error == "<no exception>" && std::chrono::steady_clock::now() < end) {
        error = test::firstLine([&] { map.update(16.0f); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(error, "Map may be corrupted! Invalid checksum [map=Test]");
}

TEST(MapLoad, ABareConfigurationFileTakesItsResourcesFromTheDefaultPackage) {
    // The layout is in the default package only, not beside the configuration.
    test::TempDir dir;
    const auto data = dir.path() / "data.dp";
    auto entries = test::plainMapFiles();
    // The default package's layout is all 1s, so cell (0, 0) holding tile 1 proves the layout came
    // from there.
    entries.emplace_back("ground.txt", "1 1\n1 1\n");
    test::writeZip(data, entries);
    const auto defaultPackage = dataPackage;
    dataPackage = (data.string() + ":").c_str();
    const std::string configuration = dir.write("Bare.txt", test::withChecksum(test::plainMapText)).string();

    test::FailureCatcher failures;
    Map map(failures.reporter());
    map.load(configuration.c_str());
    // A bare configuration file gives the map an empty address.
    EXPECT_EQ(map.getAddress().toStdString(), "");
    EXPECT_TRUE(playsWithin(map)) << failures.waitForFirstLine();
    map.update(16.0f);
    ASSERT_NE(map.getCurrentFloor(), nullptr);
    EXPECT_EQ(map.getCurrentFloor()->getCell(0, 0).tile, map.getTile(1));
    // dataPackage is global; restore it before other tests read it.
    dataPackage = defaultPackage;
    packageManager.clear();
    worldScale = worldScaleInverse = {1.0f, 1.0f};
}

TEST_F(MapLoadWithWindow, ABrokenMapEndsTheMainLoopWithItsMessage) {
    test::MapFolder folder;
    // The name is replaced after the checksum is computed, so the text no longer matches its
    // checksum.
    folder.write("Map.txt",
                 replaceLine(test::withChecksum(test::plainMapText), "name = Test", "name = Broken"));
    // Failures go to setPendingWorkerException, and the loop calls updatePipeline and update until
    // one of them throws the checksum message.
    auto map = std::make_unique<Map>(setPendingWorkerException);
    map->load(folder.address().c_str());
    std::string error = "<no exception>";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (error == "<no exception>" && std::chrono::steady_clock::now() < end) {
        error = test::firstLine(
            [&] {
                updatePipeline();
                map->update(16.0f);
            },
            "[File=src/MapChecksum");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(error, "Map may be corrupted! Invalid checksum [map=Broken]");
    map.reset();
}

TEST_F(MapLoadWithWindow, TilesDrawTheirSkinAndWallsTheirFloorTile) {
    test::FailureCatcher failures;
    const test::MapFolder folder(drawnMapText("floorTile = 0\n"));
    addArt(folder);
    Map map(failures.reporter());
    map.load(folder.address().c_str());
    ASSERT_TRUE(playsWithin(map)) << failures.waitForFirstLine();
    auto* flag = dynamic_cast<SolidTile*>(map.getTile(0));
    auto* wall = dynamic_cast<WallTile*>(map.getTile(1));
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(flag->heuristic, 1);
    EXPECT_EQ(wall->heuristic, 0);
    EXPECT_EQ(wall->sortDepth, 1);
    EXPECT_EQ(wall->sortPivotOffset, dun::Util::Vec2f(0.5f, 0.0f));
    EXPECT_EQ(wall->getFloorTile(), flag);
    EXPECT_EQ(flag->getSkinConfig().toStdString(), "Skins.txt");
    // The sprite's texture is only checked once the image has loaded.
    ASSERT_TRUE(test::waitForTexture(map.getTextures()["stone.png"]));
    map.update(16.0f);

    MapCell& cell = map.getCurrentFloor()->getCell(1, 0);
    ASSERT_EQ(cell.tile, wall);
    // prepare fills the sprite from the skin and links a layer cell in cell.next that holds the
    // floor tile at the same coordinate and position.
    wall->prepare(cell);
    EXPECT_EQ(cell.sprite.size, dun::Util::Vec2f(64.0f, 32.0f));
    EXPECT_EQ(cell.sprite.position, cell.worldPosition + dun::Util::Vec2f(-32.0f, -16.0f));
    EXPECT_NE(cell.sprite.texture, nullptr);
    ASSERT_NE(cell.next, nullptr);
    EXPECT_EQ(cell.next->tile, flag);
    EXPECT_EQ(cell.next->coordinate, cell.coordinate);
    EXPECT_EQ(cell.next->sprite.position, cell.sprite.position);
    // The layer is made once per cell, by the load: two wall cells, two layers.
    MapCell* layer = cell.next;
    // A second prepare reuses the existing layer rather than adding another.
    wall->prepare(cell);
    EXPECT_EQ(cell.next, layer);
    EXPECT_EQ(wall->getLayerCount(), 2U);
    EXPECT_FALSE(failures.hasFailure());
}

TEST_F(MapLoadWithWindow, AWallsFloorTileMustExistAndMustNotLeadBack) {
    const struct {
        std::string extra, message;
    } cases[] = {
        {"floorTile = 7\n",
         "Tile's \"floorTile\" could not be found (doesn't exist, or hasn't loaded before this "
         "tile)! [map=Test][tile=Wall][floorTile=7]"},
        {"floorTile = 1\n",
         "Tile's \"floorTile\" leads back to the tile itself! [map=Test][tile=Wall][floorTile=1]"},
        {"floorTile = 0\n", "<no failure>"},
    };
    for (const auto& c : cases) {
        test::FailureCatcher failures;
        const test::MapFolder folder(drawnMapText(c.extra));
        addArt(folder);
        Map map(failures.reporter());
        map.load(folder.address().c_str());
        if (c.message == "<no failure>") {
            EXPECT_TRUE(playsWithin(map));
            continue;
        }
        EXPECT_EQ(failures.waitForFirstLine(), c.message);
    }
    // Two walls over one another are refused at the second, whichever comes first.
    test::FailureCatcher failures;
    // Flag becomes a wall resting on Wall while Wall rests on Flag, a two-tile loop; the error
    // names Wall with floorTile=0.
    const test::MapFolder folder(replaceLine(drawnMapText("floorTile = 0\n"), "[Flag]\ntype = solid",
                                             "[Flag]\ntype = wall\nfloorTile = 1"));
    addArt(folder);
    Map map(failures.reporter());
    map.load(folder.address().c_str());
    EXPECT_EQ(failures.waitForFirstLine(),
              "Tile's \"floorTile\" leads back to the tile itself! [map=Test][tile=Wall][floorTile=0]");
}
