/*
 * Tests a chest entity: loading its timings, unlock item, loot lists and drop location from a map
 * section, which fields copyEntity keeps, the errors for bad settings, and how it opens and hands
 * out loot. ChestScene sets a chest on an open floor with key and coin item prototypes and a vase
 * entity template. It drives the chest by sending events through from and advancing it with
 * update. In these tests only the player can open the chest, and a locked one opens only after its
 * key is handed over. Once the chest is open, a further touch by the player gives the direct items
 * in order and clones each drop template inside the drop location's cell, and a chest that was
 * looted gives nothing again.
 */
#include "Entities/ChestEntity.h"

#include "Item.h"
#include "KindMap.h"
#include "support/FloorFixture.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Loot: a static (3) and a text (4), which may not be dropped.
const std::string registrations = "Box = 1\nVase = 3\nNote = 4\n";
// Each key sits on its own line so replaceLine can swap or remove it, and the irregular spacing in
// the ID lists checks that spaces around commas are accepted.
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
    // checkForItemRadius loads as the view distance, and the field of view is a full circle.
    EXPECT_EQ(box.viewDistance, 1.5f);
    EXPECT_EQ(box.fieldOfView, 360.0f);
    EXPECT_EQ(box.unlockItem, nullptr);
    EXPECT_EQ(box.state, ChestEntity::CLOSED);
    EXPECT_FALSE(box.looted);
    IItem* coin = crypt.map.getItem(6);
    IItem* key = crypt.map.getItem(5);
    // Item 6 listed twice yields the same prototype pointer twice, so duplicates are kept in
    // order.
    EXPECT_EQ(box.directItems, (std::vector<IItem*>{coin, key, coin}));
    EXPECT_EQ(box.dropEntities, std::vector<IEntity*>{crypt.map.getEntity(3)}) << "the text is left out";
    EXPECT_EQ(box.dropLocation, dun::Util::Vec2i(3, 2));
    EXPECT_TRUE(box.lootSound.isEmpty());

    // Blank lists load as empty vectors, whereas a missing key is an error (see Messages).
    test::KindMap empty(
        registrations,
        test::replaceLine(test::replaceLine(chestSection, "directItems = 6, 5,6", "directItems = "),
                          "dropEntities = 3,4", "dropEntities ="));
    auto& bare = empty.init<ChestEntity>("Box");
    EXPECT_TRUE(bare.directItems.empty());
    EXPECT_TRUE(bare.dropEntities.empty());
}

TEST(ChestEntity, CopyKeepsLootListsAndWhetherItWasLooted) {
    // Naming an unlock item makes the loaded chest start locked.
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
    // The copy's state follows from locked (LOCKED) rather than the source's OPENED, and its timer
    // restarts at zero, while looted carries over.
    EXPECT_EQ(copy.state, ChestEntity::LOCKED);
    EXPECT_EQ(copy.stateTimer, 0.0f);
}

TEST(ChestEntity, Messages) {
    const std::string chest = "src/Entities/ChestEntity";
    const std::string config = "src/Managers/ConfigManager";
    // Each case names the source whose message it expects. An ID entry that is empty or not a
    // number is rejected as such, so "6,,5" reports an empty ID rather than a missing item.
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

namespace {

// A chest on an open floor with a key (5) and a coin (6) as prototypes and a static vase to drop.
struct ChestScene {
    // The scene owns the item prototypes and the vase template through unique_ptr, and the chest
    // keeps only raw pointers to them, so they live as long as the scene.
    ChestScene() {
        fixture.open(6, 4);
        key = IItem::getItemObject(IItem::KEY);
        key->id = 5;
        coin = IItem::getItemObject(IItem::LOOT);
        coin->id = 6;
        vase = IEntity::getEntityObject(IEntity::STATIC);
        vase->name = "vase";
        chest = &static_cast<ChestEntity&>(fixture.entity(IEntity::CHEST, {1.5f, 1.5f}, {0.8f, 0.8f}));
        chest->openDelay = 10.0f;
        chest->openingTime = 20.0f;
        chest->closeDelay = 50.0f;
        chest->closingTime = 70.0f;
        chest->unlockDelay = 0.0f;
        chest->unlockingTime = 30.0f;
        chest->directItems = {coin.get(), key.get()};
        // The same template listed twice drops two separate clones.
        chest->dropEntities = {vase.get(), vase.get()};
        chest->dropLocation = {3, 2};
        // A fixed seed makes the drop positions repeatable from run to run.
        chest->random.seed(7);
        player = &fixture.probe(IEntity::PLAYER, {2.5f, 1.5f}, {0.5f, 0.5f}, true);
        enemy = &fixture.probe(IEntity::ENEMY, {1.5f, 2.5f}, {0.5f, 0.5f}, true);
    }
    // Sets the unlock item, the locked flag and both state fields together, matching what a loaded
    // locked chest starts with.
    void lock() {
        chest->unlockItem = key.get();
        chest->locked = true;
        chest->state = chest->nextState = ChestEntity::LOCKED;
    }
    void from(IEntity* source, EntityEvent::Type type, std::int32_t itemID = 0) {
        EntityEvent event;
        event.type = type;
        event.source = source;
        event.itemID = itemID;
        chest->event(event);
    }
    // Updates until the chest rests opened.
    void openUp() {
        // Six updates of 20 ms (120 ms) cover openDelay + openingTime = 30 ms with room to spare,
        // and the assertion fails the test if the chest still has not opened.
        for (int i = 0; i < 6 && chest->state != ChestEntity::OPENED; ++i) {
            chest->update(20.0f);
        }
        ASSERT_EQ(chest->state, ChestEntity::OPENED);
    }
    // Clones are found by the name they receive, the template's name with "[CLONE] " before it.
    std::size_t vases() const {
        std::size_t count = 0;
        for (IEntity* entity : fixture.floor->getEntities()) {
            count += entity->name == "[CLONE] vase" ? 1 : 0;
        }
        return count;
    }

    test::FloorFixture fixture;
    std::unique_ptr<IItem> key;
    std::unique_ptr<IItem> coin;
    std::unique_ptr<IEntity> vase;
    ChestEntity* chest = nullptr;
    test::FloorFixture::Probe* player = nullptr;
    test::FloorFixture::Probe* enemy = nullptr;
};

} // namespace

TEST(ChestEntity, OnlyThePlayerOpensItAndTheLockedOneOnlyWithItsKey) {
    const struct {
        const char* name;
        bool locked;
        // Who touches, then who hands over which item.
        bool playerTouches;
        bool playerGives;
        std::int32_t given;
        std::int32_t expected;
        // The visitor was asked for the key (again on every visit while locked).
        bool asked;
    } cases[] = {
        {"the player opens an unlocked chest", false, true, false, 0, ChestEntity::OPENED, false},
        {"an enemy does not", false, false, false, 0, ChestEntity::CLOSED, false},
        {"locked: the player is asked and its key unlocks it", true, true, true, 5, ChestEntity::OPENED,
         true},
        {"locked: the wrong item leaves it locked", true, true, true, 6, ChestEntity::LOCKED, true},
        {"locked: nobody asks an enemy, and its key counts for nothing", true, false, false, 5,
         ChestEntity::LOCKED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChestScene scene;
        if (c.locked) {
            scene.lock();
        }
        IEntity* visitor = c.playerTouches ? scene.player : scene.enemy;
        scene.from(visitor, EntityEvent::TOUCHED);
        if (c.locked) {
            // When the enemy is the giver, it offers the item twice, which shows that a repeated
            // offer from it still does not unlock the chest.
            scene.from(c.playerGives ? scene.player : scene.enemy, EntityEvent::ITEM_GIVEN, c.given);
            if (!c.playerGives) {
                scene.from(scene.enemy, EntityEvent::ITEM_GIVEN, c.given);
            }
        }
        // Twelve 20 ms updates, with a sighting after each, keep the visitor in view while the
        // chest works through its delays.
        for (int i = 0; i < 12; ++i) {
            scene.chest->update(20.0f);
            scene.from(visitor, EntityEvent::SEEN);
        }
        EXPECT_EQ(scene.chest->state, c.expected);
        // The player's count(9, chest) must match asked in every case, and the enemy's must stay
        // zero.
        EXPECT_EQ(scene.player->count(9, scene.chest) > 0, c.asked);
        EXPECT_EQ(scene.enemy->count(9, scene.chest), 0);
    }
}

TEST(ChestEntity, GivesItsItemsAndDropsItsTemplatesOnce) {
    ChestScene scene;
    scene.from(scene.player, EntityEvent::TOUCHED);
    scene.openUp();
    // The first touch only starts the opening; the loot is handed out only on a touch that arrives
    // while the chest is OPENED.
    EXPECT_EQ(scene.player->count(10), 0) << "nothing is given before the player meets the opened chest";

    scene.from(scene.player, EntityEvent::TOUCHED);
    // One event per direct item, coin then key, and the drops are cloned at the same moment.
    ASSERT_EQ(scene.player->count(10, scene.chest), 2);
    EXPECT_EQ(scene.player->events[0].item, scene.coin.get()) << "the direct items go in order";
    EXPECT_EQ(scene.player->events[1].item, scene.key.get());
    EXPECT_TRUE(scene.chest->looted);
    EXPECT_EQ(scene.vases(), 2u);
    // dropLocation (3,2) is a cell, so each clone lands inside [3,4) × [2,3).
    for (IEntity* entity : scene.fixture.floor->getEntities()) {
        if (entity->name == "[CLONE] vase") {
            EXPECT_GE(entity->position[0], 3.0f);
            EXPECT_LT(entity->position[0], 4.0f);
            EXPECT_GE(entity->position[1], 2.0f);
            EXPECT_LT(entity->position[1], 3.0f);
        }
    }

    // Seen again, closed and opened again: nothing more.
    scene.from(scene.player, EntityEvent::SEEN);
    // Ten 20 ms updates (200 ms) exceed closeDelay + closingTime = 120 ms, so the touch that
    // follows reopens the chest. Because looted is set, no items or clones are added.
    for (int i = 0; i < 10; ++i) {
        scene.chest->update(20.0f);
    }
    scene.from(scene.player, EntityEvent::TOUCHED);
    scene.openUp();
    scene.from(scene.player, EntityEvent::TOUCHED);
    EXPECT_EQ(scene.player->count(10), 2);
    EXPECT_EQ(scene.vases(), 2u);
}
