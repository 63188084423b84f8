#include "Inventory.h"

#include "Entity.h"
#include "Item.h"
#include "Map.h"
#include "support/FirstLine.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A map holding a key (ID 1), a loot (ID 2) and a second loot (ID 3), made by the real item factory,
// and the player "Hero" (entity 7), registered but not initialised: its inventory is all a test needs.
class InventoryTest : public ::testing::Test {
protected:
    InventoryTest() {
        config = test::configFrom("[Settings]\nname = Vault\n[Tiles]\n[Floors]\n"
                                  "[Items]\nBrass = 1\nGold = 2\nSilver = 3\n"
                                  "[Brass]\ntype = key\ninventoryName = Brass key\nshowInInventory = 1\n"
                                  "[Gold]\ntype = loot\ninventoryName = Gold\nshowInInventory = 1\n"
                                  "[Silver]\ntype = loot\ninventoryName = Silver\nshowInInventory = 0\n"
                                  "[Entities]\nHero = 7\n[Hero]\ntype = player\n");
        map.populateManagers(config);
        map.itemFactory(config);
        hero = map.getEntity(7);
        key = map.getItem(1);
        gold = map.getItem(2);
        silver = map.getItem(3);
    }

    Inventory& bag() { return *hero->inventory; }

    dun::Media::Config config;
    Map map;
    IEntity* hero = nullptr;
    IItem* key = nullptr;
    IItem* gold = nullptr;
    IItem* silver = nullptr;
};

std::string nameOf(const IItem* item) {
    return item->name.toStdString();
}

} // namespace

TEST_F(InventoryTest, ACopyStandsForTheItemAndTheMapOwnsIt) {
    ASSERT_NE(hero->inventory, nullptr);
    EXPECT_FALSE(bag().hasItem(1));
    IItem* held = bag().addItem(key);
    ASSERT_NE(held, key);
    EXPECT_EQ(held->id, 1);
    EXPECT_EQ(held->type, IItem::KEY);
    EXPECT_EQ(held->owner, hero);
    EXPECT_EQ(nameOf(held), "[CLONE] " + nameOf(key));
    EXPECT_EQ(held->inventoryName.toStdString(), "Brass key");
    EXPECT_EQ(key->owner, nullptr);
    EXPECT_TRUE(bag().hasItem(1));
    EXPECT_FALSE(bag().hasItem(2));
    EXPECT_EQ(map.getItemCopyCount(), 1u);
    // The copy is no prototype: the item table still gives the original under its ID.
    EXPECT_EQ(map.getItem(1), key);
}

TEST_F(InventoryTest, LootStacksOnTheHeldCopyAndKeysDoNot) {
    IItem* firstGold = bag().addItem(gold);
    EXPECT_EQ(firstGold->count, 1);
    EXPECT_EQ(bag().addItem(gold), firstGold);
    EXPECT_EQ(firstGold->count, 2);
    // Another loot stacks on its own copy, never on a loot of another ID.
    IItem* firstSilver = bag().addItem(silver);
    EXPECT_NE(firstSilver, firstGold);
    EXPECT_EQ(firstSilver->count, 1);
    EXPECT_EQ(firstGold->count, 2);
    // A held copy given on (from one inventory to another) stacks like its prototype.
    EXPECT_EQ(bag().addItem(firstGold), firstGold);
    EXPECT_EQ(firstGold->count, 3);

    IItem* firstKey = bag().addItem(key);
    IItem* secondKey = bag().addItem(key);
    EXPECT_NE(firstKey, secondKey);
    const auto items = bag().getItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], firstGold);
    EXPECT_EQ(items[1], firstSilver);
    EXPECT_EQ(items[2], firstKey);
    EXPECT_EQ(items[3], secondKey);
    EXPECT_EQ(map.getItemCopyCount(), 4u);
    // The prototypes never count.
    EXPECT_EQ(gold->count, 0);
}

TEST_F(InventoryTest, CopyFromGivesOwnCopiesAndReleaseHandsThemBack) {
    bag().addItem(gold);
    bag().addItem(gold);
    bag().addItem(key);
    auto saved = IEntity::getEntityObject(IEntity::PLAYER);
    saved->map = &map;
    saved->inventory->copyFrom(bag());
    const auto originals = bag().getItems();
    const auto copies = saved->inventory->getItems();
    ASSERT_EQ(copies.size(), originals.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_NE(copies[i], originals[i]);
        EXPECT_EQ(copies[i]->id, originals[i]->id);
        EXPECT_EQ(copies[i]->count, originals[i]->count);
        EXPECT_EQ(nameOf(copies[i]), nameOf(originals[i]));
        EXPECT_EQ(copies[i]->owner, saved.get());
    }
    EXPECT_EQ(map.getItemCopyCount(), 4u);

    // Copying again replaces the copies instead of piling more up.
    saved->inventory->copyFrom(bag());
    EXPECT_EQ(map.getItemCopyCount(), 4u);
    // A stack raised on the original leaves the saved copy as it was.
    bag().addItem(gold);
    EXPECT_EQ(originals[0]->count, 3);
    EXPECT_EQ(saved->inventory->getItems()[0]->count, 2);

    saved->inventory->release();
    EXPECT_TRUE(saved->inventory->getItems().empty());
    EXPECT_EQ(map.getItemCopyCount(), 2u);
    EXPECT_FALSE(map.removeItemCopy(copies[0]));
}

// Under AddressSanitizer this is the check that matters: every copy is freed once, by its map.
TEST_F(InventoryTest, ACheckpointRestoredTwiceGivesBackTheHeldItemsAndClearingFreesThem) {
    bag().addItem(gold);
    bag().addItem(key);
    map.saveCheckpoint();

    bag().addItem(gold);
    bag().addItem(silver);
    bag().addItem(key);
    for (int round = 0; round < 2; ++round) {
        map.restoreCheckpoint();
        const auto items = bag().getItems();
        ASSERT_EQ(items.size(), 2u) << "round " << round;
        EXPECT_EQ(items[0]->id, 2);
        EXPECT_EQ(items[0]->count, 1);
        EXPECT_EQ(items[0]->owner, hero);
        EXPECT_EQ(items[1]->id, 1);
        EXPECT_FALSE(bag().hasItem(3));
        // The live copies and the checkpoint's own copies: nothing more piles up.
        EXPECT_EQ(map.getItemCopyCount(), 4u) << "round " << round;
    }
    // The restored stack is the live one: it counts on.
    bag().addItem(gold);
    EXPECT_EQ(bag().getItems()[0]->count, 2);

    map.clearItems();
    EXPECT_EQ(map.getItemCopyCount(), 0u);
    EXPECT_EQ(map.getItem(1), nullptr);
}

TEST_F(InventoryTest, AMapClearedOrGoneWithHeldCopiesFreesThem) {
    auto other = std::make_unique<Map>();
    auto cfg = config;
    other->populateManagers(cfg);
    other->itemFactory(cfg);
    IEntity* owner = other->getEntity(7);
    owner->inventory->addItem(other->getItem(2));
    owner->inventory->addItem(other->getItem(1));
    other->clear();
    EXPECT_EQ(other->getItemCopyCount(), 0u);
    // And loading the same items again registers them afresh.
    auto again = config;
    other->populateManagers(again);
    other->itemFactory(again);
    other->getEntity(7)->inventory->addItem(other->getItem(3));
    other.reset();
}

TEST_F(InventoryTest, FaultsAreReported) {
    Inventory ownerless;
    EXPECT_EQ(test::firstLine([&] { ownerless.update(16.0f); }, "[File=src/Inventory"),
              "Inventory owner is null!");
    EXPECT_EQ(test::firstLine([&] { ownerless.addItem(key); }, "[File=src/Inventory"),
              "Inventory owner is null!");
    EXPECT_EQ(test::firstLine([&] { bag().addItem(nullptr); }, "[File=src/Inventory"),
              "Cannot add a null item to an inventory!");
    auto stray = IEntity::getEntityObject(IEntity::PLAYER);
    stray->name = "[PLAYER] stray";
    EXPECT_EQ(test::firstLine([&] { stray->inventory->addItem(key); }, "[File=src/Inventory"),
              "Inventory owner has no map to keep its items! [entity=[PLAYER] stray]");
    EXPECT_TRUE(stray->inventory->getItems().empty());
    EXPECT_EQ(map.getItemCopyCount(), 0u);
}
