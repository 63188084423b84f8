/*
 * Tests a checkpoint entity: how it loads its settings from a map section, which state copyEntity
 * keeps, which errors bad settings raise, and when it makes the map save. CheckpointScene puts one
 * checkpoint, a marker entity and two probes on a small floor. Each stand call sends an optional
 * touch, updates the checkpoint, and then has the map take any checkpoint it requested, so saves
 * happen only through that sequence. The tests move the marker between saves and read it back
 * after restoreCheckpoint to see which save the map kept.
 */
#include "Entities/CheckpointEntity.h"

#include "KindMap.h"
#include "Map.h"
#include "MapFloor.h"
#include "support/FloorFixture.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The tests build their variants by replacing or appending whole lines, so each key must stay on
// its own line exactly as written for replaceLine to match it.
const std::string checkpointSection = "[Shrine]\ntype = checkpoint\ncheckpointDelay = 750\noneUse = 0\n";

} // namespace

TEST(CheckpointEntity, ReadsItsDelayAndCopiesWithoutItsWait) {
    test::KindMap crypt("Shrine = 1\n", checkpointSection);
    auto& shrine = crypt.init<CheckpointEntity>("Shrine");
    EXPECT_EQ(shrine.checkpointDelay, 750.0f);
    EXPECT_FALSE(shrine.oneUse);
    EXPECT_FALSE(shrine.restoresHealth);
    EXPECT_TRUE(shrine.enabled);
    EXPECT_FALSE(shrine.saved || shrine.colliding);
    EXPECT_TRUE(shrine.idleSound.isEmpty() && shrine.collideSound.isEmpty() && shrine.savedSound.isEmpty());

    // Every field is flipped from its loaded value, which shows what copyEntity carries over: the
    // delay, oneUse, restoresHealth and enabled are kept, while saved, colliding and the timer
    // start from zero.
    shrine.oneUse = true;
    shrine.restoresHealth = true;
    shrine.enabled = false;
    shrine.saved = shrine.colliding = true;
    shrine.timer = 300.0f;
    CheckpointEntity copy;
    copyEntity(copy, shrine);
    EXPECT_EQ(copy.checkpointDelay, 750.0f);
    EXPECT_TRUE(copy.oneUse);
    EXPECT_TRUE(copy.restoresHealth);
    EXPECT_FALSE(copy.enabled) << "a spent one-use checkpoint stays spent";
    EXPECT_FALSE(copy.saved || copy.colliding);
    EXPECT_EQ(copy.timer, 0.0f);
}

TEST(CheckpointEntity, Messages) {
    const std::string config = "src/Managers/ConfigManager";
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"checkpointDelay = 750", "",
         "Could not find \"checkpointDelay\" key in configuration! "
         "[section=Shrine][map=Crypt][entity=Shrine]"},
        {"oneUse = 0", "oneUse = no",
         "\"oneUse\" is not a valid number! [section=Shrine][value=no][map=Crypt][entity=Shrine]"},
    };
    for (const auto& c : cases) {
        // Each case edits one line of the valid section and expects the exact message, map and
        // entity tags included, from the config manager.
        test::KindMap crypt("Shrine = 1\n", test::replaceLine(checkpointSection, c.from, c.to));
        EXPECT_EQ(crypt.initError("Shrine", config), c.message) << c.to;
    }
    // restoresHealth is optional, since the base section omits it and still loads. When it is
    // present, the entity itself checks it and accepts only 0 or 1.
    test::KindMap crypt("Shrine = 1\n", checkpointSection + "restoresHealth = yes\n");
    EXPECT_EQ(crypt.initError("Shrine", "src/Entity"),
              "A checkpoint's restoresHealth must be 0 or 1! [restoresHealth=yes][map=Crypt][entity=Shrine]");
    test::KindMap healing("Shrine = 1\n", checkpointSection + "restoresHealth = 1\n");
    EXPECT_TRUE(healing.init<CheckpointEntity>("Shrine").restoresHealth);
}

namespace {

// A checkpoint of 300 ms on a map that owns it and a marker whose position stands for the world's state.
struct CheckpointScene {
    CheckpointScene() {
        fixture.open(4, 3);
        auto made = IEntity::getEntityObject(IEntity::CHECKPOINT);
        made->position = {1.5f, 1.5f};
        made->floor = 0;
        made->currentFloor = fixture.floor;
        // The map owns the spawned checkpoint and hands back a raw pointer, which the checkpoint
        // is then registered under as a static entity of floor 0.
        shrine = static_cast<CheckpointEntity*>(fixture.map.addSpawnedEntity(std::move(made)));
        shrine->map = &fixture.map;
        // A 300 ms delay lets the tests split the wait, for example 200 + 100 reaches it exactly.
        shrine->checkpointDelay = 300.0f;
        fixture.floor->addStaticEntity(shrine);
        auto stone = IEntity::getEntityObject(IEntity::STATIC);
        stone->position = {0.5f, 0.5f};
        marker = fixture.map.addSpawnedEntity(std::move(stone));
        player = &fixture.probe(IEntity::PLAYER, {1.5f, 1.5f}, {0.5f, 0.5f}, true);
        player->health = 10.0f;
        enemy = &fixture.probe(IEntity::ENEMY, {1.5f, 1.5f}, {0.5f, 0.5f}, true);
        enemy->health = 10.0f;
    }
    // An update with the visitor standing on it (as the floor's touches would have it), or none.
    void stand(IEntity* visitor, float dt) {
        if (visitor != nullptr) {
            EntityEvent touch;
            touch.type = EntityEvent::TOUCHED;
            touch.source = visitor;
            shrine->event(touch);
        }
        shrine->update(dt);
        // The checkpoint only requests a save, so the request is taken right after each update for
        // the map to record the state as of that frame.
        fixture.map.takeRequestedCheckpoint();
    }

    test::FloorFixture fixture;
    CheckpointEntity* shrine = nullptr;
    IEntity* marker = nullptr;
    test::FloorFixture::Probe* player = nullptr;
    test::FloorFixture::Probe* enemy = nullptr;
};

} // namespace

TEST(CheckpointEntity, SavesOnceThePlayerHasStoodOnItForItsDelay) {
    CheckpointScene scene;
    // Standing 200 ms, then a frame with nobody, then 200 ms more: the gap resets the wait, so 400
    // ms in total still falls short of 300 in a row.
    scene.stand(scene.player, 200.0f);
    scene.stand(nullptr, 10.0f);
    scene.stand(scene.player, 200.0f);
    EXPECT_FALSE(scene.fixture.map.hasCheckpoint()) << "stepping off starts the wait afresh";
    // An enemy for 1000 ms and a player with zero health for 1000 ms both fail to save.
    scene.stand(scene.enemy, 1000.0f);
    scene.player->health = 0.0f;
    scene.stand(scene.player, 1000.0f);
    EXPECT_FALSE(scene.fixture.map.hasCheckpoint()) << "neither an enemy nor a dead player saves";
    scene.player->health = 10.0f;

    // The marker is at (1,1) when the save lands, 200 + 100 = 300 ms after stepping on.
    scene.marker->position = {1.0f, 1.0f};
    scene.stand(scene.player, 200.0f);
    scene.stand(scene.player, 100.0f);
    ASSERT_TRUE(scene.fixture.map.hasCheckpoint());
    EXPECT_EQ(scene.fixture.map.getMessage().text.toStdString(), "Checkpoint Saved");

    // Staying on saves no more; leaving and coming back saves again.
    scene.marker->position = {2.0f, 2.0f};
    // The player is still standing on an already saved checkpoint, so the move to (2,2) is not
    // recorded and the restore brings back (1,1).
    scene.stand(scene.player, 1000.0f);
    scene.fixture.map.restoreCheckpoint();
    EXPECT_EQ(scene.marker->position, dun::Util::Vec2f(1.0f, 1.0f));

    // A frame with nobody on it rearms the checkpoint. 300 ms then saves (3,1), and the restore
    // undoes the later move to (3,2).
    scene.stand(nullptr, 10.0f);
    scene.marker->position = {3.0f, 1.0f};
    scene.stand(scene.player, 300.0f);
    scene.marker->position = {3.0f, 2.0f};
    scene.fixture.map.restoreCheckpoint();
    EXPECT_EQ(scene.marker->position, dun::Util::Vec2f(3.0f, 1.0f)) << "a restore gives back the last save";
}

TEST(CheckpointEntity, AOneUseCheckpointSavesOnceAndATriggerCanSaveForThePlayer) {
    CheckpointScene scene;
    scene.shrine->oneUse = true;
    scene.stand(scene.player, 300.0f);
    ASSERT_TRUE(scene.fixture.map.hasCheckpoint());
    EXPECT_FALSE(scene.shrine->enabled);
    // Once disabled, stepping off and standing again saves nothing, so the restore returns the
    // marker to (0.5, 0.5) from the only save.
    scene.marker->position = {2.0f, 2.0f};
    scene.stand(nullptr, 10.0f);
    scene.stand(scene.player, 1000.0f);
    scene.fixture.map.restoreCheckpoint();
    EXPECT_EQ(scene.marker->position, dun::Util::Vec2f(0.5f, 0.5f));

    // Re-enabling and then triggering saves with no touch at all: one 300 ms update with no
    // visitor records the marker at (3,2).
    EntityEvent enable;
    enable.type = EntityEvent::ENABLED;
    scene.shrine->event(enable);
    EntityEvent fired;
    fired.type = EntityEvent::TRIGGERED;
    scene.shrine->event(fired);
    scene.marker->position = {3.0f, 2.0f};
    scene.shrine->update(300.0f);
    scene.fixture.map.takeRequestedCheckpoint();
    scene.fixture.map.restoreCheckpoint();
    EXPECT_EQ(scene.marker->position, dun::Util::Vec2f(3.0f, 2.0f));
}
