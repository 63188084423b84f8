/*
 * Tests MapFloor's entity bookkeeping on a fixture floor: adding, door cells, warps to other
 * floors, spawned clones, the removal queue, floor changes during update, and alarms and silence.
 * Probes from the fixture record the events they get, as counts by event number, and their
 * updates. test::firstLine runs an action and returns the first line of the floor's reported
 * message, so error cases compare whole messages. Several tests rely on order within
 * MapFloor::update: queued removals and floor changes take effect before the contacts of that
 * update.
 */
#include "MapFloor.h"

#include "Entities/DoorEntity.h"
#include "Entities/EnemyEntity.h"
#include "Entities/StaticEntity.h"
#include "Entities/TextEntity.h"
#include "support/FirstLine.h"
#include "support/FloorFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

class MapFloorTest : public testing::Test, public test::FloorFixture {
protected:
    // Every test starts on a 20 x 20 floor opened by the fixture.
    MapFloorTest() { open(20, 20); }

    static bool holds(const MapFloor::EntitySet& set, const IEntity* entity) { return set.contains(entity); }
};

// The tag given to firstLine to pick out messages reported from the floor's source.
constexpr const char* floorSource = "[File=src/MapFloor";

} // namespace

TEST_F(MapFloorTest, AddingRefusesPassiveEntitiesAndDoorsSharingACell) {
    TextEntity text;
    text.name = "[TEXT] [map=][entity=hello]";
    // The box spans x 3 to 5 and y 3 to 4, so this door owns cells (3, 3) and (4, 3).
    IEntity& first = entity(IEntity::DOOR, Vec2f(4.0f, 3.5f), Vec2f(2.0f, 1.0f));
    first.name = "west door";
    auto second = IEntity::getEntityObject(IEntity::DOOR);
    second->name = "east door";
    // Its position falls in cell (4, 3), which the west door already holds, so it is refused.
    second->position = Vec2f(4.5f, 3.5f);
    auto beside = IEntity::getEntityObject(IEntity::DOOR);
    // Cell (5, 3): the west door ends at x 5, so no cell is shared.
    beside->position = Vec2f(5.5f, 3.5f);
    struct Case {
        std::function<void()> action;
        std::string message;
    };
    const Case cases[] = {
        {[&] { floor->addStaticEntity(&text); },
         "Trying to add passive entity as static entity to map floor! [entity=[TEXT] [map=][entity=hello]]"},
        {[&] { floor->addDynamicEntity(&text); },
         "Trying to add passive entity as dynamic entity to map floor! [entity=[TEXT] [map=][entity=hello]]"},
        {[&] { floor->addStaticEntity(second.get()); }, "Cannot have multiple doors in the same coordinate! "
                                                        "[doorA=west door][doorB=east door][coord={ 4, 3 }]"},
        // A door one cell wide ending exactly where the next one starts shares no cell with it.
        {[&] { floor->addStaticEntity(beside.get()); }, "<no exception>"},
    };
    for (const Case& c : cases) {
        // For the case expected to succeed, no tag is given and the result must equal the
        // no-exception marker.
        EXPECT_EQ(test::firstLine(c.action, c.message == "<no exception>" ? "" : floorSource), c.message);
    }
    EXPECT_FALSE(holds(floor->getEntities(), &text));
    // The refused east door left the west door's cells as they were; rows y = 4 hold no door,
    // since the boxes end at y 4.
    EXPECT_EQ(floor->getDoor(3, 3), &first);
    EXPECT_EQ(floor->getDoor(5, 3), beside.get());
    EXPECT_EQ(floor->getDoor(5, 4), nullptr);
    EXPECT_EQ(floor->getDoor(4, 4), nullptr);
}

TEST_F(MapFloorTest, WarpMovesAnEntityToTheOtherFloorKeepingItsKind) {
    MapFloor& upstairs = open(10, 10, 1);
    Probe& walker = probe(IEntity::ENEMY, Vec2f(2.5f, 2.5f), Vec2f(1.0f, 1.0f), true);
    walker.hearsAlarms = true;
    floor->addDynamicEntity(&walker);
    Probe& crate = probe(IEntity::STATIC, Vec2f(2.6f, 2.6f), Vec2f(1.0f, 1.0f), false);
    floor->update(16.0f);
    // The walker and crate overlap, so the first update records exactly one contact.
    ASSERT_EQ(floor->getStaticContacts().size() + floor->getDynamicContacts().size(), 1u);

    floor->warpEntity(&walker, 1);
    floor->warpEntity(&crate, 1);
    EXPECT_EQ(walker.floor, 1);
    EXPECT_EQ(walker.currentFloor, &upstairs);
    EXPECT_TRUE(holds(upstairs.getDynamicEntities(), &walker));
    EXPECT_TRUE(holds(upstairs.getStaticEntities(), &crate));
    EXPECT_TRUE(holds(upstairs.getAlarmListeners(), &walker));
    EXPECT_TRUE(floor->getEntities().empty());
    EXPECT_TRUE(floor->getAlarmListeners().empty());
    // The old floor's next update drops the stale static contact.
    floor->update(16.0f);
    EXPECT_TRUE(floor->getStaticContacts().empty());
    upstairs.update(16.0f);
    // One contact with the crate from the update before the warp and one from the update after it.
    EXPECT_EQ(walker.count(1, &crate), 2);

    // Not on this floor any more, or already there: nothing happens.
    floor->warpEntity(&walker, 1);
    upstairs.warpEntity(&walker, 1);
    EXPECT_TRUE(holds(upstairs.getEntities(), &walker));
}

TEST_F(MapFloorTest, WarpMessages) {
    MapFloor& upstairs = open(10, 10, 1);
    TextEntity text;
    text.name = "sign";
    Probe& walker = probe(IEntity::ENEMY, Vec2f(2.5f, 2.5f), Vec2f(1.0f, 1.0f), true);
    EXPECT_EQ(test::firstLine([&] { floor->warpEntity(&text, 1); }, floorSource),
              "Trying to warp passive entity! [entity=sign]");
    EXPECT_EQ(test::firstLine([&] { floor->warpEntity(&walker, 7); }, floorSource),
              "Entity returned floor that doesn't exist! [floor ID=7]");
    // Floor 7 does not exist, so the walker stays where it was.
    EXPECT_TRUE(holds(floor->getDynamicEntities(), &walker)) << "a failed warp keeps the entity where it was";
    upstairs.addDynamicEntity(&walker);
    EXPECT_EQ(test::firstLine([&] { floor->warpEntity(&walker, 1); }, floorSource),
              "Swapping entity floor, entity duplicate in floor! [floor ID =1]");
}

TEST_F(MapFloorTest, SpawnMakesAResetCloneOwnedByTheMap) {
    EnemyEntity goblin;
    goblin.name = "[ENEMY] [map=][entity=goblin]";
    goblin.position = Vec2f(1.5f, 1.5f);
    goblin.dimensions = Vec2f(0.8f, 0.6f);
    goblin.health = 2.0f;
    goblin.maxHealth = 9.0f;
    goblin.group = 4;
    goblin.heuristicByType[3] = 7;
    goblin.map = &map;

    // The clone gets the given position and direction, and health reset to maxHealth (9, not the
    // template's 2). Its topLeft is (6.5, 7.5) minus half of (0.8, 0.6), which gives (6.1, 7.2).
    IEntity* clone = floor->spawnEntity(&goblin, Vec2f(6.5f, 7.5f), 135.0f);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->type, IEntity::ENEMY);
    EXPECT_EQ(clone->name.toStdString(), "[CLONE] [ENEMY] [map=][entity=goblin]");
    EXPECT_EQ(clone->position, Vec2f(6.5f, 7.5f));
    EXPECT_EQ(clone->direction, 135.0f);
    EXPECT_EQ(clone->health, 9.0f);
    EXPECT_EQ(clone->dimensions, Vec2f(0.8f, 0.6f));
    EXPECT_EQ(clone->group, 4);
    EXPECT_EQ(clone->heuristicByType[3], 7);
    EXPECT_EQ(clone->floor, floor->getId());
    EXPECT_EQ(clone->currentFloor, floor);
    EXPECT_EQ(clone->topLeft, Vec2f(6.5f, 7.5f) - Vec2f(0.8f, 0.6f) * 0.5f);
    EXPECT_EQ(map.getEntity(clone->id), clone);
    EXPECT_EQ(clone->map, &map);
    // The clone's sound follows the clone, the template's the template.
    EXPECT_EQ(clone->sound.getPositionHolder(), &clone->position);
    EXPECT_EQ(goblin.sound.getPositionHolder(), &goblin.position);
    EXPECT_TRUE(holds(floor->getDynamicEntities(), clone));
    EXPECT_TRUE(holds(floor->getAlarmListeners(), clone));
    EXPECT_EQ(goblin.health, 2.0f);

    StaticEntity pillar;
    pillar.name = "pillar";
    // A static template spawns into the static set, and its id is above the earlier clone's.
    IEntity* standing = floor->spawnEntity(&pillar, Vec2f(3.5f, 3.5f), 0.0f);
    EXPECT_TRUE(holds(floor->getStaticEntities(), standing));
    EXPECT_GT(standing->id, clone->id);
}

TEST_F(MapFloorTest, SpawnMessages) {
    TextEntity text;
    text.name = "note";
    EXPECT_EQ(test::firstLine([&] { floor->spawnEntity(nullptr, Vec2f(1.0f, 1.0f), 0.0f); }, floorSource),
              "Trying to spawn null entity!");
    EXPECT_EQ(test::firstLine([&] { floor->spawnEntity(&text, Vec2f(1.0f, 1.0f), 0.0f); }, floorSource),
              "Trying to spawn passive entity! [entity=note]");
}

TEST_F(MapFloorTest, RemovalQueueTakesEntitiesOffAtTheNextUpdate) {
    Probe& item = probe(IEntity::ITEM, Vec2f(3.5f, 3.5f), Vec2f(1.0f, 1.0f), false);
    item.hearsSilence = true;
    Probe& listener = probe(IEntity::ENEMY, Vec2f(3.5f, 3.6f), Vec2f(1.0f, 1.0f), true);
    listener.hearsAlarms = true;
    floor->addDynamicEntity(&listener);
    floor->update(16.0f);
    ASSERT_EQ(listener.count(1, &item), 1);

    // The item is queued twice; the checks below show it is still removed and told only once.
    floor->queueRemoval(&item);
    floor->queueRemoval(&listener);
    floor->queueRemoval(&item);
    EXPECT_TRUE(holds(floor->getEntities(), &item)) << "still there until the next update";
    floor->update(16.0f);
    EXPECT_FALSE(holds(floor->getEntities(), &item));
    EXPECT_FALSE(holds(floor->getStaticEntities(), &item));
    EXPECT_FALSE(holds(floor->getEntities(), &listener));
    EXPECT_FALSE(holds(floor->getAlarmListeners(), &listener));
    // Event 11 reaches the item once despite the double queueing.
    EXPECT_EQ(item.count(11), 1);
    EXPECT_EQ(listener.count(11), 0) << "it does not hear silence";
    EXPECT_EQ(listener.count(1, &item), 1) << "no contact after the removal";
    // The listener ran in the first update only, so removals happen before entities update in the
    // second.
    EXPECT_EQ(listener.updates, 1);
    EXPECT_TRUE(floor->getRemovalQueue().empty());
    EXPECT_TRUE(floor->getStaticContacts().empty());
}

TEST_F(MapFloorTest, AnEntityThatChangesItsFloorMovesInTheSameUpdate) {
    Probe& climber = probe(IEntity::PLAYER, Vec2f(2.5f, 2.5f), Vec2f(1.0f, 1.0f), true);
    // The step moves the climber to floor 5, which does not exist yet; the update creates it.
    climber.step = [](Probe& self, float) {
        self.floor = 5;
        self.position = Vec2f(4.5f, 4.5f);
    };
    Probe& bystander = probe(IEntity::ENEMY, Vec2f(2.5f, 2.5f), Vec2f(1.0f, 1.0f), true);
    ASSERT_EQ(map.findFloor(5), nullptr);
    floor->update(16.0f);
    MapFloor* fifth = map.findFloor(5);
    ASSERT_NE(fifth, nullptr);
    EXPECT_TRUE(holds(fifth->getDynamicEntities(), &climber));
    EXPECT_EQ(climber.currentFloor, fifth);
    EXPECT_FALSE(holds(floor->getEntities(), &climber));
    // The top left is recomputed from the new position: 4.5 - 0.5 = 4.0 on each axis.
    EXPECT_EQ(climber.topLeft, Vec2f(4.0f, 4.0f));
    // The climber has left before contacts are found, so the bystander at its old spot gets no
    // contact.
    EXPECT_EQ(bystander.count(1), 0);
    EXPECT_EQ(climber.updates, 1);
}

TEST_F(MapFloorTest, TriggersAreLeftToTheMapButKeepTheirBounds) {
    Probe& trigger = probe(IEntity::TRIGGER, Vec2f(2.5f, 2.5f), Vec2f(1.0f, 1.0f), true);
    trigger.position = Vec2f(8.5f, 8.5f);
    floor->update(16.0f);
    // The floor does not update the trigger, but still recomputes its bounds: 8.5 - 0.5 = 8.0.
    EXPECT_EQ(trigger.updates, 0);
    EXPECT_EQ(trigger.topLeft, Vec2f(8.0f, 8.0f));
}

TEST_F(MapFloorTest, UpdateAndRenderNeedTheMap) {
    // A floor that is created but never joined to a map; its update and render each report the
    // null map with its floor id.
    MapFloor alone;
    alone.create(3, Vec2i(4, 4));
    std::vector<const dun::Graphics::Sprite*> list;
    EXPECT_EQ(test::firstLine([&] { alone.update(16.0f); }, "[Function=void MapFloor::update"),
              "MapFloor \"currentMap\" is null! [floor=3]");
    EXPECT_EQ(test::firstLine([&] { alone.render(list); }, "[Function=void MapFloor::render"),
              "MapFloor \"currentMap\" is null! [floor=3]");
}

TEST_F(MapFloorTest, AlarmJittersEachListenersPositionYFirstThenX) {
    Probe& near = probe(IEntity::ENEMY, Vec2f(5.5f, 5.5f), Vec2f(1.0f, 1.0f), true);
    Probe& far = probe(IEntity::ENEMY, Vec2f(15.5f, 15.5f), Vec2f(1.0f, 1.0f), true);
    // The box starts at x 8.5, exactly 4 from the source at 4.5, and is still reached.
    Probe& edge = probe(IEntity::ENEMY, Vec2f(9.0f, 5.5f), Vec2f(1.0f, 1.0f), true);
    // Never added as a listener, so it hears no alarm though it stands next to the source.
    Probe& deaf = probe(IEntity::ENEMY, Vec2f(5.0f, 5.0f), Vec2f(1.0f, 1.0f), true);
    for (Probe* listener : {&near, &far, &edge}) {
        listener->hearsAlarms = true;
        floor->addDynamicEntity(listener);
    }
    Probe& source = probe(IEntity::PLAYER, Vec2f(4.5f, 5.5f), Vec2f(1.0f, 1.0f), true);

    // Seeding the floor's engine lets a local mt19937 with the same seed replay the jitter draws.
    floor->getRandom().seed(1234);
    floor->alarm(&source, Vec2f(4.5f, 5.5f), 4.0f);

    std::mt19937 expected(1234);
    std::uniform_real_distribution<float> jitter(-2.0f, 2.0f);
    // Listeners in the order they joined: near, then edge (its box reaches x = 8.5, exactly at the radius).
    for (Probe* listener : {&near, &edge}) {
        ASSERT_EQ(listener->count(8), 1);
        const EntityEvent& heard = listener->events.back();
        const float y = jitter(expected);
        const float x = jitter(expected);
        EXPECT_EQ(heard.source, &source);
        EXPECT_EQ(heard.position, Vec2f(4.5f + x, 5.5f + y));
        EXPECT_GE(x, -2.0f);
        EXPECT_LT(x, 2.0f);
    }
    EXPECT_EQ(far.count(8), 0);
    EXPECT_EQ(deaf.count(8), 0);
    // A zero radius reaches no one, not even the listener half a cell from the source.
    floor->alarm(&source, Vec2f(4.5f, 5.5f), 0.0f);
    EXPECT_EQ(near.count(8), 1);
}

TEST_F(MapFloorTest, SilenceReachesOnlyThoseWhoHearIt) {
    Probe& loud = probe(IEntity::STATIC, Vec2f(2.5f, 2.5f), Vec2f(1.0f, 1.0f), false);
    loud.hearsSilence = true;
    Probe& walker = probe(IEntity::ENEMY, Vec2f(6.5f, 2.5f), Vec2f(1.0f, 1.0f), true);
    walker.hearsSilence = true;
    Probe& other = probe(IEntity::ENEMY, Vec2f(9.5f, 2.5f), Vec2f(1.0f, 1.0f), true);
    // Only entities that hear silence get event 11, whether static or dynamic.
    floor->silence();
    EXPECT_EQ(loud.count(11), 1);
    EXPECT_EQ(walker.count(11), 1);
    EXPECT_EQ(other.count(11), 0);
}
