#include "Entities/DoorEntity.h"

#include "Item.h"
#include "KindMap.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string doorSection = "[Gate]\ntype = door\n"
                                "stayOpened = 1\n"
                                "openDelay = 100\n"
                                "openingTime = 200\n"
                                "unlockingTime = 300\n"
                                "lockingTime = 400\n"
                                "closeDelay = 500\n"
                                "unlockDelay = 600\n"
                                "closingTime = 700\n"
                                "unlockItem = 5\n"
                                "checkForItemRadius = 2.5\n";

} // namespace

TEST(DoorEntity, ReadsItsKeysAndStartsLockedOnlyWithAKey) {
    test::KindMap crypt("Gate = 1\nArch = 2\n",
                        doorSection + test::replaceLine(test::replaceLine(doorSection, "[Gate]", "[Arch]"),
                                                        "unlockItem = 5", "unlockItem =   "));
    auto& gate = crypt.init<DoorEntity>("Gate");
    EXPECT_TRUE(gate.stayOpened);
    EXPECT_EQ(gate.openDelay, 100.0f);
    EXPECT_EQ(gate.openingTime, 200.0f);
    EXPECT_EQ(gate.unlockingTime, 300.0f);
    EXPECT_EQ(gate.lockingTime, 400.0f);
    EXPECT_EQ(gate.closeDelay, 500.0f);
    EXPECT_EQ(gate.unlockDelay, 600.0f);
    EXPECT_EQ(gate.closingTime, 700.0f);
    EXPECT_EQ(gate.unlockItem, crypt.map.getItem(5));
    EXPECT_EQ(gate.viewDistance, 2.5f);
    EXPECT_EQ(gate.fieldOfView, 360.0f) << "it looks all around for visitors";
    EXPECT_TRUE(gate.locked);
    EXPECT_EQ(gate.state, DoorEntity::LOCKED);
    EXPECT_EQ(gate.nextState, DoorEntity::LOCKED);
    for (const auto& name : gate.soundNames) {
        EXPECT_TRUE(name.isEmpty()) << "sounds are optional";
    }
    EXPECT_EQ(gate.stateAnimators[DoorEntity::CLOSED].count, 0) << "skins are taken only when given";

    auto& arch = crypt.init<DoorEntity>("Arch");
    EXPECT_EQ(arch.unlockItem, nullptr);
    EXPECT_FALSE(arch.locked);
    EXPECT_EQ(arch.state, DoorEntity::CLOSED);
}

TEST(DoorEntity, CopyKeepsConfigurationAndLockButStartsItsStatesAfresh) {
    test::KindMap crypt("Gate = 1\n", doorSection);
    auto& gate = crypt.init<DoorEntity>("Gate");
    gate.state = gate.nextState = DoorEntity::OPENING;
    gate.requested = true;
    gate.stateTimer = 50.0f;

    DoorEntity copy;
    copyEntity(copy, gate);
    EXPECT_TRUE(copy.stayOpened);
    EXPECT_EQ(copy.openDelay, 100.0f);
    EXPECT_EQ(copy.closingTime, 700.0f);
    EXPECT_EQ(copy.unlockDelay, 600.0f);
    EXPECT_EQ(copy.unlockItem, gate.unlockItem);
    EXPECT_EQ(copy.viewDistance, 2.5f);
    EXPECT_TRUE(copy.locked);
    EXPECT_EQ(copy.state, DoorEntity::LOCKED);
    EXPECT_FALSE(copy.requested);
    EXPECT_EQ(copy.stateTimer, 0.0f);

    // Once unlocked, a copy (a restored checkpoint) must not ask for the key again.
    gate.locked = false;
    copyEntity(copy, gate);
    EXPECT_FALSE(copy.locked);
    EXPECT_EQ(copy.state, DoorEntity::CLOSED);
}

TEST(DoorEntity, Messages) {
    const std::string door = "src/Entities/DoorEntity";
    const std::string config = "src/Managers/ConfigManager";
    const struct {
        std::string from, to, source, message;
    } cases[] = {
        {"stayOpened = 1", "", config,
         "Could not find \"stayOpened\" key in configuration! [section=Gate][map=Crypt][entity=Gate]"},
        {"closingTime = 700", "closingTime = soon", config,
         "\"closingTime\" is not a valid number! [section=Gate][value=soon][map=Crypt][entity=Gate]"},
        {"unlockItem = 5", "", config,
         "Could not find \"unlockItem\" key in configuration! [section=Gate][map=Crypt][entity=Gate]"},
        {"unlockItem = 5", "unlockItem = key", door,
         "Item ID was not a valid integer! [ID=key][map=Crypt][entity=Gate]"},
        {"unlockItem = 5", "unlockItem = 9", door,
         "Item ID does not exist! [itemID=9][map=Crypt][entity=Gate]"},
        {"unlockItem = 5", "unlockItem = 99999999999", door,
         "Item ID was not a valid integer! [ID=99999999999][map=Crypt][entity=Gate]"},
        {"checkForItemRadius = 2.5", "", config,
         "Could not find \"checkForItemRadius\" key in configuration! "
         "[section=Gate][map=Crypt][entity=Gate]"},
    };
    for (const auto& c : cases) {
        test::KindMap crypt("Gate = 1\n", test::replaceLine(doorSection, c.from, c.to));
        EXPECT_EQ(crypt.initError("Gate", c.source), c.message) << c.to;
    }
}
