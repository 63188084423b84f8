#include "Entities/ChestEntity.h"

#include "Item.h"
#include "KindMap.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Loot: a static (3) and a text (4), which may not be dropped.
const std::string registrations = "Box = 1\nVase = 3\nNote = 4\n";
const std::string chestSection = "[Box]\ntype = chest\n"
                                 "stayOpened = 0\n"
                                 "openDelay = 10\n"
                                 "openingTime = 20\n"
                                 "unlockingTime = 30\n"
                                 "lockingTime = 40\n"
                                 "closeDelay = 50\n"
                                 "unlockDelay = 60\n"
                                 "closingTime = 70\n"
                                 "unlockItem =\n"
                                 "checkForItemRadius = 1.5\n"
                                 "directItems = 6, 5,6\n"
                                 "dropEntities = 3,4\n"
                                 "dropLocation = { 3, 2 }\n"
                                 "[Vase]\ntype = static\n[Note]\ntype = text\n";

} // namespace

TEST(ChestEntity, ReadsTheDoorKeysItsLootAndDropLocation) {
    test::KindMap crypt(registrations, chestSection);
    auto& box = crypt.init<ChestEntity>("Box");
    EXPECT_FALSE(box.stayOpened);
    EXPECT_EQ(box.openDelay, 10.0f);
    EXPECT_EQ(box.closingTime, 70.0f);
    EXPECT_EQ(box.viewDistance, 1.5f);
    EXPECT_EQ(box.fieldOfView, 360.0f);
    EXPECT_EQ(box.unlockItem, nullptr);
    EXPECT_EQ(box.state, ChestEntity::CLOSED);
    EXPECT_FALSE(box.looted);
    IItem* coin = crypt.map.getItem(6);
    IItem* key = crypt.map.getItem(5);
    EXPECT_EQ(box.directItems, (std::vector<IItem*>{coin, key, coin}));
    EXPECT_EQ(box.dropEntities, std::vector<IEntity*>{crypt.map.getEntity(3)}) << "the text is left out";
    EXPECT_EQ(box.dropLocation, dun::Util::Vec2i(3, 2));
    EXPECT_TRUE(box.lootSound.isEmpty());

    test::KindMap empty(
        registrations,
        test::replaceLine(test::replaceLine(chestSection, "directItems = 6, 5,6", "directItems = "),
                          "dropEntities = 3,4", "dropEntities ="));
    auto& bare = empty.init<ChestEntity>("Box");
    EXPECT_TRUE(bare.directItems.empty());
    EXPECT_TRUE(bare.dropEntities.empty());
}

TEST(ChestEntity, CopyKeepsLootListsAndWhetherItWasLooted) {
    test::KindMap crypt(registrations, test::replaceLine(chestSection, "unlockItem =", "unlockItem = 5"));
    auto& box = crypt.init<ChestEntity>("Box");
    EXPECT_TRUE(box.locked);
    box.looted = true;
    box.state = ChestEntity::OPENED;
    box.stateTimer = 12.0f;
    box.random.seed(7);
    box.random();

    ChestEntity copy;
    copyEntity(copy, box);
    EXPECT_EQ(copy.directItems, box.directItems);
    EXPECT_EQ(copy.dropEntities, box.dropEntities);
    EXPECT_EQ(copy.dropLocation, box.dropLocation);
    EXPECT_EQ(copy.unlockItem, box.unlockItem);
    EXPECT_EQ(copy.openingTime, 20.0f);
    EXPECT_EQ(copy.unlockDelay, 60.0f);
    EXPECT_TRUE(copy.looted) << "a restored checkpoint must not hand the loot out twice";
    EXPECT_TRUE(copy.locked);
    EXPECT_EQ(copy.state, ChestEntity::LOCKED);
    EXPECT_EQ(copy.stateTimer, 0.0f);
}

TEST(ChestEntity, Messages) {
    const std::string chest = "src/Entities/ChestEntity";
    const std::string config = "src/Managers/ConfigManager";
    const struct {
        std::string from, to, source, message;
    } cases[] = {
        {"unlockItem =", "unlockItem = 8", chest,
         "Item ID does not exist! [itemID=8][map=Crypt][entity=Box]"},
        {"directItems = 6, 5,6", "directItems = 6,coin", chest,
         "Item ID was not a valid integer! [ID=coin][map=Crypt][entity=Box]"},
        {"directItems = 6, 5,6", "directItems = 6,,5", chest,
         "Item ID was not a valid integer! [ID=][map=Crypt][entity=Box]"},
        {"directItems = 6, 5,6", "directItems = 7", chest,
         "Item ID does not exist! [itemID=7][map=Crypt][entity=Box]"},
        {"dropEntities = 3,4", "dropEntities = 3,vase", chest,
         "Entity ID was not a valid integer! [ID=vase][map=Crypt][entity=Box]"},
        {"dropEntities = 3,4", "dropEntities = 9", chest,
         "Entity ID does not exist! [entityID=9][map=Crypt][entity=Box]"},
        {"dropEntities = 3,4", "", config,
         "Could not find \"dropEntities\" key in configuration! [section=Box][map=Crypt][entity=Box]"},
        {"dropLocation = { 3, 2 }", "", config,
         "Could not find \"dropLocation\" key in configuration! [section=Box][map=Crypt][entity=Box]"},
    };
    for (const auto& c : cases) {
        test::KindMap crypt(registrations, test::replaceLine(chestSection, c.from, c.to));
        EXPECT_EQ(crypt.initError("Box", c.source), c.message) << c.to;
    }
}
