/*
 * Tests SpawnerEntity: reading its configuration on a KindMap, copying it with copyEntity, the
 * messages for bad keys, and its timing in a FloorFixture scene. The scene fires the spawner with
 * triggered events and advances it in 50 ms updates. It then reads the clones on the floor by
 * their "[CLONE] " names, in the order they came.
 */
#include "Entities/SpawnerEntity.h"

#include "KindMap.h"
#include "MapFloor.h"
#include "support/FloorFixture.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Templates: a trap (2) and a text (3), which may not be spawned.
const std::string registrations = "Nest = 1\nSpikes = 2\nNote = 3\n";
// The IDs 2, 3, 2 are read as Spikes, Note and Spikes. Note is a text, so only the two Spikes
// become templates.
const std::string spawnerSection = "[Nest]\ntype = spawner\n"
                                   "oneUse = 1\n"
                                   "spawnNextDelay = 500\n"
                                   "spawnEntities = 2, 3, 2\n"
                                   "spawnLocation = { 1.5, 2 }\n"
                                   "[Spikes]\ntype = trap\n[Note]\ntype = text\n";

} // namespace

// copyEntity copies the configuration, the one-use spent flag and the random generator's state. It
// resets spawning, spawnIndex and timer. The original is seeded with 99 and draws once, so the
// copy's next draw must equal the original's next draw.
TEST(SpawnerEntity, ReadsTemplatesAndLocationAndCopiesItsGenerator) {
    test::KindMap crypt(registrations, spawnerSection);
    auto& nest = crypt.init<SpawnerEntity>("Nest");
    IEntity* spikes = crypt.map.getEntity(2);
    EXPECT_TRUE(nest.oneUse);
    EXPECT_EQ(nest.spawnNextDelay, 500.0f);
    EXPECT_EQ(nest.spawnEntities, (std::vector<IEntity*>{spikes, spikes})) << "the text is left out";
    EXPECT_EQ(nest.spawnLocation, dun::Util::Vec2f(1.5f, 2.0f));
    EXPECT_FALSE(nest.spawning || nest.done);
    EXPECT_EQ(nest.spawnIndex, 0u);

    nest.random.seed(99);
    nest.random();
    nest.done = true;
    nest.spawning = true;
    nest.spawnIndex = 1;
    nest.timer = 30.0f;
    SpawnerEntity copy;
    copyEntity(copy, nest);
    EXPECT_EQ(copy.spawnEntities, nest.spawnEntities);
    EXPECT_EQ(copy.spawnLocation, nest.spawnLocation);
    EXPECT_EQ(copy.spawnNextDelay, 500.0f);
    EXPECT_TRUE(copy.oneUse);
    EXPECT_TRUE(copy.done) << "a spent one-use spawner stays spent";
    EXPECT_FALSE(copy.spawning);
    EXPECT_EQ(copy.spawnIndex, 0u);
    EXPECT_EQ(copy.timer, 0.0f);
    EXPECT_EQ(copy.random(), nest.random()) << "the copy draws what the original would";
}

// An empty "to" removes the key's line altogether. Each message names the map and entity, and
// initError checks which source file raised it.
TEST(SpawnerEntity, Messages) {
    const std::string spawner = "src/Entities/SpawnerEntity";
    const std::string config = "src/Managers/ConfigManager";
    const struct {
        std::string from, to, source, message;
    } cases[] = {
        {"spawnEntities = 2, 3, 2", "spawnEntities = 2, rat", spawner,
         "Entity ID was not a valid integer! [ID=rat][map=Crypt][entity=Nest]"},
        {"spawnEntities = 2, 3, 2", "spawnEntities = 5", spawner,
         "Entity ID does not exist! [itemID=5][map=Crypt][entity=Nest]"},
        {"spawnNextDelay = 500", "", config,
         "Could not find \"spawnNextDelay\" key in configuration! [section=Nest][map=Crypt][entity=Nest]"},
        {"spawnLocation = { 1.5, 2 }", "", config,
         "Could not find \"spawnLocation\" key in configuration! [section=Nest][map=Crypt][entity=Nest]"},
    };
    for (const auto& c : cases) {
        test::KindMap crypt(registrations, test::replaceLine(spawnerSection, c.from, c.to));
        EXPECT_EQ(crypt.initError("Nest", c.source), c.message) << c.to;
    }
}

namespace {

// A spawner with the templates "a" and "b" (statics of no floor), 100 ms apart, around (2, 1).
struct SpawnerScene {
    // The templates are statics on no floor, named "a" and "b", listed a, b, a. The clones must
    // land in [2, 3) × [1, 2), one cell from spawnLocation (2, 1), facing between 0 and 360
    // degrees. The seed is fixed so that every run draws the same values.
    SpawnerScene() {
        fixture.open(5, 4);
        for (const char* name : {"a", "b"}) {
            templates.push_back(IEntity::getEntityObject(IEntity::STATIC));
            templates.back()->name = name;
        }
        spawner = &static_cast<SpawnerEntity&>(fixture.entity(IEntity::SPAWNER, {0.5f, 0.5f}, {1, 1}));
        spawner->spawnEntities = {templates[0].get(), templates[1].get(), templates[0].get()};
        spawner->spawnNextDelay = 100.0f;
        spawner->spawnLocation = {2.0f, 1.0f};
        spawner->random.seed(3);
    }
    void fire() {
        EntityEvent event;
        event.type = EntityEvent::TRIGGERED;
        spawner->event(event);
    }
    // The names of the clones on the floor, in the order they came.
    std::string clones() const {
        std::string names;
        for (IEntity* entity : fixture.floor->getEntities()) {
            // "[CLONE] " is 8 characters long, so substr(8) leaves the template's name.
            if (entity->name.toStdString().starts_with("[CLONE] ")) {
                names += entity->name.toStdString().substr(8);
                EXPECT_GE(entity->position[0], 2.0f);
                EXPECT_LT(entity->position[0], 3.0f);
                EXPECT_GE(entity->position[1], 1.0f);
                EXPECT_LT(entity->position[1], 2.0f);
                EXPECT_GE(entity->direction, 0.0f);
                EXPECT_LT(entity->direction, 360.0f);
            }
        }
        return names;
    }

    test::FloorFixture fixture;
    std::vector<std::unique_ptr<IEntity>> templates;
    SpawnerEntity* spawner = nullptr;
};

} // namespace

// With a 100 ms delay, the first clone comes on the second 50 ms update after firing, so "fuu"
// gives "a" and six updates give all three. Firing after the list has ended starts it over:
// "fuuuu" adds a and b. Firing while the spawner is spawning does not restart the list, and a
// one-use spawner ignores any firing after its first.
TEST(SpawnerEntity, SpawnsItsTemplatesInOrderWithItsDelay) {
    const struct {
        const char* name;
        bool oneUse;
        // 'f' fired by a trigger, 'u' an update of 50 ms.
        const char* steps;
        // The clones after the last step.
        const char* clones;
    } cases[] = {
        {"nothing before it is fired", false, "uuuu", ""},
        {"one template per delay, in list order", false, "fu", ""},
        {"one template per delay, in list order", false, "fuu", "a"},
        {"one template per delay, in list order", false, "fuuuuuu", "aba"},
        {"it stops after the last", false, "fuuuuuuuuuu", "aba"},
        {"fired again it starts over", false, "fuuuuuuufuuuu", "abaab"},
        {"fired while spawning it keeps its place", false, "fuufuuuuuu", "aba"},
        {"one use spawns its list once", true, "fuuuuuuufuuuuuu", "aba"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.steps);
        SpawnerScene scene;
        scene.spawner->oneUse = c.oneUse;
        for (const char step : std::string(c.steps)) {
            if (step == 'f') {
                scene.fire();
            } else {
                scene.spawner->update(50.0f);
            }
        }
        EXPECT_EQ(scene.clones(), c.clones);
    }
}
