/*
 * Tests the door entity from its configuration section to its behaviour in play. Loading fills the
 * timing fields, the key and the lock; copyEntity carries the configuration and lock into another
 * door but restarts its state; bad or missing keys produce messages attributed either to the
 * config manager or to the door; a table of event and update steps drives the state machine while
 * checking the floor's passability; and path searches treat a locked door as a wall except for the
 * key's holder.
 */
#include "Entities/DoorEntity.h"

#include "Entities/PlayerEntity.h"
#include "Item.h"
#include "KindMap.h"
#include "support/FloorFixture.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each timing gets its own value from 100 to 700, so a field read from the wrong key shows up;
// checkForItemRadius is the one that lands in viewDistance.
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
    // Arch is Gate's section renamed, with unlockItem left holding only spaces: a blank value
    // means no key, whereas a removed line is an error, as the Messages test shows.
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
    // The number 5 is resolved to the map's item of that ID, not kept as a number.
    EXPECT_EQ(gate.unlockItem, crypt.map.getItem(5));
    EXPECT_EQ(gate.viewDistance, 2.5f);
    EXPECT_EQ(gate.fieldOfView, 360.0f) << "it looks all around for visitors";
    // A door with a key starts locked, with state and nextState both LOCKED.
    EXPECT_TRUE(gate.locked);
    EXPECT_EQ(gate.state, DoorEntity::LOCKED);
    EXPECT_EQ(gate.nextState, DoorEntity::LOCKED);
    for (const auto& name : gate.soundNames) {
        EXPECT_TRUE(name.isEmpty()) << "sounds are optional";
    }
    EXPECT_EQ(gate.stateAnimators[DoorEntity::CLOSED].count, 0) << "skins are taken only when given";

    auto& arch = crypt.init<DoorEntity>("Arch");
    // Without a key the door is unlocked and starts CLOSED.
    EXPECT_EQ(arch.unlockItem, nullptr);
    EXPECT_FALSE(arch.locked);
    EXPECT_EQ(arch.state, DoorEntity::CLOSED);
}

TEST(DoorEntity, CopyKeepsConfigurationAndLockButStartsItsStatesAfresh) {
    test::KindMap crypt("Gate = 1\n", doorSection);
    auto& gate = crypt.init<DoorEntity>("Gate");
    // Runtime fields get non-initial values so the copy can show it does not take them over.
    gate.state = gate.nextState = DoorEntity::OPENING;
    gate.requested = true;
    gate.stateTimer = 50.0f;

    DoorEntity copy;
    // The destination comes first, the source second.
    copyEntity(copy, gate);
    EXPECT_TRUE(copy.stayOpened);
    EXPECT_EQ(copy.openDelay, 100.0f);
    EXPECT_EQ(copy.closingTime, 700.0f);
    EXPECT_EQ(copy.unlockDelay, 600.0f);
    EXPECT_EQ(copy.unlockItem, gate.unlockItem);
    EXPECT_EQ(copy.viewDistance, 2.5f);
    EXPECT_TRUE(copy.locked);
    // The copied state follows the lock: LOCKED here because the source is still locked, CLOSED
    // below once it is not, whatever state the source itself was in.
    EXPECT_EQ(copy.state, DoorEntity::LOCKED);
    EXPECT_FALSE(copy.requested);
    EXPECT_EQ(copy.stateTimer, 0.0f);

    // Once unlocked, a copy (a restored checkpoint) must not ask for the key again.
    gate.locked = false;
    copyEntity(copy, gate);
    EXPECT_FALSE(copy.locked);
    EXPECT_EQ(copy.state, DoorEntity::CLOSED);
}

// Each case replaces one line of the section, and an empty replacement deletes the key. Missing or
// non-numeric keys are reported by the config manager, an unusable item ID by the door: 9 parses
// but names no item, while 99999999999 is too large to parse and so counts as no integer at all.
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
        // initError takes the source file expected to raise the message along with the entity
        // name.
        EXPECT_EQ(crypt.initError("Gate", c.source), c.message) << c.to;
    }
}

namespace {

// One step of a door's life: an event reaching it or an update, and the state it is in afterwards.
struct DoorStep {
    // 't' a visitor touches it, 's' a visitor is seen, 'k' the visitor hands over the key, 'w' another
    // item, 'f' a trigger fires it, 'u' an update of `dt` milliseconds.
    char action;
    float dt;
    // The state the door must be in right after this step.
    std::int32_t state;
};

struct DoorCase {
    const char* name;
    // With the key, the door is given an unlock item and starts locked.
    bool withKey;
    bool stayOpened;
    std::vector<DoorStep> steps;
    // Key requests the visitor should have had at the end.
    int requests;
};

} // namespace

// Timings are openDelay 100, openingTime 200, closeDelay 300, closingTime 200, unlockDelay 50,
// unlockingTime 100. A state change shows one update after its time runs out: in the first case 60
// + 60 ms pass the 100 ms open delay yet the door is still CLOSED, and only the next zero-length
// update turns it OPENING; likewise 199 + 1 ms finish the opening and the following update shows
// OPENED.
TEST(DoorEntity, StateMachineWithAndWithoutTheKey) {
    using D = DoorEntity;
    // A touch while CLOSING jumps straight to OPENED; a door that stays opened ignores even 100000
    // ms; a wrong item neither unlocks nor asks again, so the keyless locked case counts one
    // request for the touch and one for the sighting; a trigger opens a locked door and it relocks
    // after closing, whereas a key-unlocked door closes to CLOSED.
    const DoorCase cases[] = {
        {"opens after its delay, closes after its close delay",
         false,
         false,
         {{'t', 0, D::CLOSED},
          {'u', 60, D::CLOSED},
          {'u', 60, D::CLOSED},
          {'u', 0, D::OPENING},
          {'u', 199, D::OPENING},
          {'u', 1, D::OPENING},
          {'u', 0, D::OPENED},
          {'u', 300, D::OPENED},
          {'u', 0, D::CLOSING},
          {'u', 200, D::CLOSING},
          {'u', 0, D::CLOSED}},
         0},
        {"the open delay counts from entering closed, not from the touch",
         false,
         false,
         {{'u', 500, D::CLOSED}, {'s', 0, D::CLOSED}, {'u', 0, D::CLOSED}, {'u', 0, D::OPENING}},
         0},
        {"touched while closing opens again without the opening",
         false,
         false,
         {{'f', 0, D::CLOSED},
          {'u', 0, D::OPENING},
          {'u', 200, D::OPENING},
          {'u', 0, D::OPENED},
          {'u', 300, D::OPENED},
          {'u', 0, D::CLOSING},
          {'t', 0, D::CLOSING},
          {'u', 10, D::OPENED}},
         0},
        {"a visitor keeps an opened door open",
         false,
         false,
         {{'f', 0, D::CLOSED},
          {'u', 0, D::OPENING},
          {'u', 200, D::OPENING},
          {'u', 0, D::OPENED},
          {'u', 300, D::OPENED},
          {'t', 0, D::OPENED},
          {'u', 0, D::OPENED}},
         0},
        {"stays opened",
         false,
         true,
         {{'f', 0, D::CLOSED},
          {'u', 0, D::OPENING},
          {'u', 200, D::OPENING},
          {'u', 0, D::OPENED},
          {'u', 100000, D::OPENED},
          {'u', 0, D::OPENED}},
         0},
        {"locked without the key asks every visit and stays locked",
         true,
         false,
         {{'t', 0, D::LOCKED},
          {'u', 1000, D::LOCKED},
          {'s', 0, D::LOCKED},
          {'w', 0, D::LOCKED},
          {'u', 1000, D::LOCKED}},
         2},
        {"the key unlocks after the unlock delay, then the door opens",
         true,
         false,
         {{'t', 0, D::LOCKED},
          {'k', 0, D::LOCKED},
          {'u', 30, D::LOCKED},
          {'u', 30, D::LOCKED},
          {'u', 0, D::UNLOCKING},
          {'u', 100, D::UNLOCKING},
          {'u', 0, D::CLOSED},
          {'t', 0, D::CLOSED},
          {'u', 100, D::CLOSED},
          {'u', 0, D::OPENING},
          {'u', 200, D::OPENING},
          {'u', 0, D::OPENED},
          {'u', 300, D::OPENED},
          {'u', 0, D::CLOSING},
          {'u', 200, D::CLOSING},
          {'u', 0, D::CLOSED}},
         1},
        {"a trigger opens a locked door without key or delay, and it locks again behind",
         true,
         false,
         {{'f', 0, D::LOCKED},
          {'u', 0, D::OPENING},
          {'u', 200, D::OPENING},
          {'u', 0, D::OPENED},
          {'u', 300, D::OPENED},
          {'u', 0, D::CLOSING},
          {'u', 200, D::CLOSING},
          {'u', 0, D::LOCKED}},
         0},
    };
    for (const DoorCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::FloorFixture fixture;
        fixture.open(5, 3);
        // The key carries ID 5; 'w' hands over this same object with ID 6, so the door goes by the
        // ID sent with the event, not the item pointer.
        std::unique_ptr<IItem> key = IItem::getItemObject(IItem::KEY);
        key->id = 5;
        // A one-cell door centred on cell (2, 1), whose passability is checked after each step.
        auto& door = static_cast<DoorEntity&>(fixture.entity(IEntity::DOOR, {2.5f, 1.5f}, {1.0f, 1.0f}));
        door.openDelay = 100.0f;
        door.openingTime = 200.0f;
        door.closeDelay = 300.0f;
        door.closingTime = 200.0f;
        door.unlockDelay = 50.0f;
        door.unlockingTime = 100.0f;
        door.stayOpened = c.stayOpened;
        door.unlockItem = c.withKey ? key.get() : nullptr;
        door.locked = c.withKey;
        door.state = door.nextState = c.withKey ? DoorEntity::LOCKED : DoorEntity::CLOSED;
        // The visitor stands in the neighbouring cell (1, 1) and records the events the door sends
        // it.
        auto& visitor = fixture.probe(IEntity::ENEMY, {1.5f, 1.5f}, {0.5f, 0.5f}, true);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const DoorStep& step = c.steps[i];
            EntityEvent event;
            event.source = &visitor;
            switch (step.action) {
            case 'u':
                door.update(step.dt);
                break;
            case 't':
            case 's':
                event.type = step.action == 't' ? EntityEvent::TOUCHED : EntityEvent::SEEN;
                door.event(event);
                break;
            case 'k':
            case 'w':
                event.type = EntityEvent::ITEM_GIVEN;
                event.item = key.get();
                event.itemID = step.action == 'k' ? 5 : 6;
                door.event(event);
                break;
            default:
                event.type = EntityEvent::TRIGGERED;
                door.event(event);
                break;
            }
            EXPECT_EQ(door.state, step.state) << "step " << i;
            const bool open = step.state == DoorEntity::OPENING || step.state == DoorEntity::OPENED;
            // Passability at the door's cell is 1 only while OPENING or OPENED, 0 in every other
            // state including CLOSING.
            EXPECT_EQ(fixture.floor->getPassability({2, 1}), open ? 1 : 0)
                << "step " << i << ": only an opening or opened door lets anything through";
        }
        // The visitor's count of one event type from this door must equal the case's expected
        // requests.
        EXPECT_EQ(visitor.count(9, &door), c.requests);
        // Every request the visitor got must name the door's key object and its ID 5.
        for (const EntityEvent& request : visitor.events) {
            EXPECT_EQ(request.item, key.get());
            EXPECT_EQ(request.itemID, 5);
        }
    }
}

// A locked door between (0, 1) and (4, 1) must block the search for anyone without its key.
TEST(DoorEntity, ALockedDoorBlocksPathsTillItIsUnlocked) {
    test::FloorFixture fixture;
    fixture.build({"..v..", ".....", "..v.."});
    auto& door = static_cast<DoorEntity&>(fixture.entity(IEntity::DOOR, {2.5f, 1.5f}, {1.0f, 1.0f}));
    std::unique_ptr<IItem> key = IItem::getItemObject(IItem::KEY);
    door.unlockItem = key.get();
    door.locked = true;
    door.state = door.nextState = DoorEntity::LOCKED;
    auto& walker = fixture.probe(IEntity::ENEMY, {0.5f, 1.5f}, {0.5f, 0.5f}, true);
    fixture.floor->update(0.0f);
    std::vector<dun::Util::Vec2i> route;
    fixture.floor->findPath(route, &walker, {0, 1}, {4, 1});
    EXPECT_TRUE(route.empty()) << "locked and shut, the door is a wall to the search";

    // Its key's holder is let through: the door unlocks as it comes near, so a route clicked beyond it
    // must not end before it.
    key->id = 7;
    // The holder is a player whose inventory holds the very key object the door expects.
    auto& holder = static_cast<PlayerEntity&>(fixture.entity(IEntity::PLAYER, {0.5f, 0.5f}, {0.5f, 0.5f}));
    holder.inventoryStore.addItem(key.get());
    fixture.floor->update(0.0f);
    fixture.floor->findPath(route, &holder, {0, 1}, {4, 1});
    EXPECT_FALSE(route.empty()) << "the key's holder plans through the locked door";
    fixture.floor->findPath(route, &walker, {0, 1}, {4, 1});
    EXPECT_TRUE(route.empty()) << "for the others it stays a wall";

    door.locked = false;
    // Unlocking sets both the flag and the state back to CLOSED; the walker then plans through the
    // shut door.
    door.state = door.nextState = DoorEntity::CLOSED;
    fixture.floor->findPath(route, &walker, {0, 1}, {4, 1});
    EXPECT_FALSE(route.empty()) << "unlocked, the walker may plan through it and open it on arrival";
}
