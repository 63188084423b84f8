/*
 * Tests ItemEntity, an entity lying on a floor that gives its item to the first toucher whose
 * group is in its targetGroups. Handling a TOUCHED event adds a copy of the item to that toucher's
 * inventory and queues the entity for removal from its floor. Later touches give nothing. The
 * fixture builds the map from a text config and places the coin by hand as a static entity on a 4
 * x 4 floor. The second test runs init on the coin's section and checks each message for a missing
 * or bad key. Because init loads a skin, that test needs a window and texture contexts.
 */
#include "Entities/ItemEntity.h"

#include "Inventory.h"
#include "Item.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "System/Window.h"
#include "support/FirstLine.h"
#include "support/SkinFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A map "Vault" with the loot "Gold" (ID 2), two players (entities 1 and 2, group 0 unless a test changes
// it) and the item entity "Coin" (entity 5), registered but not initialised, on one 4 x 4 floor.
class ItemEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        config = test::configFrom("[Settings]\nname = Vault\n[Tiles]\n[Floors]\n"
                                  "[Items]\nGold = 2\n"
                                  "[Gold]\ntype = loot\ninventoryName = Gold\nshowInInventory = 1\n"
                                  "[Entities]\nAda = 1\nBo = 2\nCoin = 5\n"
                                  "[Ada]\ntype = player\n[Bo]\ntype = player\n[Coin]\ntype = item\n");
        map = std::make_unique<Map>();
        map->populateManagers(config);
        map->itemFactory(config);
        floor = &map->getFloor(0);
        floor->create(0, {4, 4});
        coin = static_cast<ItemEntity*>(map->getEntity(5));
        ada = map->getEntity(1);
        bo = map->getEntity(2);
        floor->addStaticEntity(coin);
        // Since init is not run here, the coin's floor is set by hand, and the pickup queues the
        // coin's removal on that floor.
        coin->currentFloor = floor;
    }

    // A touch carries only its type and the entity that touched.
    EntityEvent touchBy(IEntity* who) {
        EntityEvent touch;
        touch.type = EntityEvent::TOUCHED;
        touch.source = who;
        return touch;
    }

    dun::Media::Config config;
    std::unique_ptr<Map> map;
    MapFloor* floor = nullptr;
    ItemEntity* coin = nullptr;
    IEntity* ada = nullptr;
    IEntity* bo = nullptr;
};

} // namespace

TEST_F(ItemEntityTest, OnlyTheFirstTouchOfATargetGroupTakesTheItem) {
    coin->item = map->getItem(2);
    coin->targetGroups = {1, 3};
    // Ada joins group 3, one of the targets. Bo stays in group 0 for the first touch.
    ada->group = 3;

    // Group 0 is not listed: the coin stays where it lies.
    coin->event(touchBy(bo));
    EXPECT_TRUE(bo->inventory->getItems().empty());
    EXPECT_TRUE(floor->getRemovalQueue().empty());

    // Bo is moved into a target group before his later touch, so that touch is refused because the
    // coin is already taken, not because of his group.
    bo->group = 1;
    coin->event(touchBy(ada));
    ASSERT_EQ(ada->inventory->getItems().size(), 1u);
    EXPECT_EQ(ada->inventory->getItems()[0]->id, 2);
    EXPECT_EQ(ada->inventory->getItems()[0]->count, 1);
    ASSERT_EQ(floor->getRemovalQueue().size(), 1u);
    EXPECT_EQ(floor->getRemovalQueue()[0], coin);

    // Another touch before the coin leaves the floor (the same update) gives nothing more.
    coin->event(touchBy(bo));
    coin->event(touchBy(ada));
    EXPECT_TRUE(bo->inventory->getItems().empty());
    EXPECT_EQ(ada->inventory->getItems()[0]->count, 1);
    // The copy held by Ada is the only item copy in the map.
    EXPECT_EQ(map->getItemCopyCount(), 1u);

    // A copy of the coin (a checkpoint's) lies there again, to be picked up once more.
    ItemEntity copy;
    // The copy keeps the item and the target groups but not the picked-up state.
    copy.copyFrom(*coin);
    EXPECT_FALSE(copy.pickedUp);
    EXPECT_EQ(copy.item, coin->item);
    EXPECT_EQ(copy.targetGroups, coin->targetGroups);
}

TEST_F(ItemEntityTest, InitReadsItsKeys) {
    test::TempDir folder;
    running = true;
    auto window = std::make_unique<dun::System::Window>(dun::Util::BasicString<char>("items"),
                                                        dun::Util::Vec2i(64, 64));
    // The map's textures get their contexts from a real window, so init can load the skin's sheet
    // image.
    map->getTextures().createContexts(*window);
    // The sheet is 32 x 16, two 16 x 16 frames side by side, which matches sheetDimensions { 2, 1
    // }.
    const std::string sheet = folder.write("sheet.png", test::pngOfColour(32, 16, 200, 180, 20)).string();
    const std::string skins =
        folder
            .write("Skins.txt", "[Skins]\ncoin0 = 1\n[coin0]\nframes = 2\nfps = 10\nloop = 1\nsheetImage = " +
                                    sheet + "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 16, 16 }\n")
            .string();
    // One direction matches the single skin, coin0, that the skins file lists for the idle name
    // coin.
    coin->directions = 1;
    const std::string keys = "skinConfig = " + skins + "\nskinIdle = coin\n";
    const auto initWith = [&](const std::string& section) {
        auto cfg = test::configFrom("[Coin]\ntype = item\n" + section);
        // Each call builds a fresh config holding only the Coin section and returns the first line
        // of what init throws, or "<no exception>".
        return test::firstLine([&] { coin->init(cfg, "Coin"); }, "[File=src/");
    };

    EXPECT_EQ(initWith(keys + "targetGroups = 1, 3\nitem = 2\n"), "<no exception>");
    EXPECT_EQ(coin->item, map->getItem(2));
    EXPECT_EQ(coin->targetGroups, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(coin->idle.count, 1);
    EXPECT_TRUE(coin->idleSound.isEmpty());
    EXPECT_EQ(coin->idleSoundAsset, nullptr);
    EXPECT_EQ(coin->pickupSoundAsset, nullptr);
    // An empty targetGroups value is accepted and leaves the list empty.
    EXPECT_EQ(initWith(keys + "targetGroups =\nitem = 2\n"), "<no exception>");
    EXPECT_TRUE(coin->targetGroups.empty());

    // Each case leaves out or spoils one key. The messages name the section or the bad value, then
    // the map and the entity.
    const struct {
        std::string section, message;
    } cases[] = {
        {keys + "item = 2\n",
         "Could not find \"targetGroups\" key in configuration! [section=Coin][map=Vault][entity=Coin]"},
        {keys + "targetGroups = 1, x\nitem = 2\n",
         "Group ID was not a valid integer! [ID=x][map=Vault][entity=Coin]"},
        {"skinIdle = coin\ntargetGroups = 1\nitem = 2\n",
         "Could not find \"skinConfig\" key in configuration! [section=Coin][map=Vault][entity=Coin]"},
        {keys + "targetGroups = 1\n",
         "Could not find \"item\" key in configuration! [section=Coin][map=Vault][entity=Coin]"},
        {keys + "targetGroups = 1\nitem = 7\n",
         "Item for item entity doesn't exist! [itemID=7][map=Vault][entity=Coin]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initWith(c.section), c.message) << c.section;
    }
    // The map is reset before the window whose contexts its textures were created from.
    map.reset();
    window.reset();
}
