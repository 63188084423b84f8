/*
 * Checks the shared entity behaviour: the factory by enum and by name with each kind's flags and
 * defaults, and the facing sector and bounds math. It also covers path costs for other entities
 * and tiles, copying between entities of the same type, and that unknown events are ignored. A
 * second fixture opens a window so a map's skins can load through its shared context. With it, the
 * tests check directional skins, which kinds require skins, and a static entity's idle sound on a
 * silent audio device.
 */
#include "Entity.h"

#include "Audio/DeviceContext.h"
#include "Entities/DoorEntity.h"
#include "Entities/StaticEntity.h"
#include "Entities/TriggerEntity.h"
#include "Map.h"
#include "Pipeline.h"
#include "System/Window.h"
#include "Tile.h"
#include "support/AudioDevice.h"
#include "support/FirstLine.h"
#include "support/SkinFixture.h"
#include "support/SoundBank.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

using dun::Util::Vec2f;
using dun::Util::Vec2i;
using String = dun::Util::BasicString<char>;

namespace {

// File tag passed to test::firstLine for messages raised in the entity base code.
constexpr const char* entitySource = "[File=src/Entity";

} // namespace

// Each row is the flag set one kind gets from the factory. ATTACK has no name because the name
// "attack" is refused, so only the enum path is tried for it.
TEST(EntityFactory, MakesEveryKindWithItsFlags) {
    struct Case {
        const char* name;
        IEntity::EntityType type;
        bool dynamic, passive, spawnable, touchable, canSee, hearsAlarms, hearsSilence, silentToTouch,
            hiddenFromSight;
    };
    const Case cases[] = {
        {"static", IEntity::STATIC, false, false, true, false, false, false, true, true, true},
        {"player", IEntity::PLAYER, true, false, false, true, false, false, true, false, false},
        {"trigger", IEntity::TRIGGER, true, false, true, true, false, false, true, true, true},
        {"text", IEntity::TEXT, false, true, false, false, false, false, false, false, false},
        {"portal", IEntity::PORTAL, false, false, true, true, false, false, true, true, true},
        {"item", IEntity::ITEM, false, false, true, true, false, false, true, false, false},
        {"trap", IEntity::TRAP, false, false, true, true, false, false, true, false, false},
        {"enemy", IEntity::ENEMY, true, false, true, true, true, true, true, false, false},
        {nullptr, IEntity::ATTACK, true, false, true, true, true, false, true, true, true},
        {"chest", IEntity::CHEST, false, false, true, true, true, false, true, false, false},
        {"door", IEntity::DOOR, false, false, true, true, true, false, true, false, false},
        {"checkpoint", IEntity::CHECKPOINT, false, false, true, true, false, false, true, true, true},
        {"spawner", IEntity::SPAWNER, false, false, true, false, false, false, true, false, false},
        {"fogRevealer", IEntity::FOG_REVEALER, false, false, true, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<IEntity> byEnum = IEntity::getEntityObject(c.type);
        // Both ways of making an entity must give the same flags and defaults.
        std::unique_ptr<IEntity> byName =
            c.name != nullptr ? IEntity::getEntityObject(String(c.name)) : nullptr;
        for (const IEntity* entity : {byEnum.get(), byName.get()}) {
            if (entity == nullptr) {
                continue;
            }
            EXPECT_EQ(entity->type, c.type);
            EXPECT_EQ(entity->dynamic, c.dynamic);
            EXPECT_EQ(entity->passive, c.passive);
            EXPECT_EQ(entity->spawnable, c.spawnable);
            EXPECT_EQ(entity->touchable, c.touchable);
            EXPECT_EQ(entity->canSee, c.canSee);
            EXPECT_EQ(entity->hearsAlarms, c.hearsAlarms);
            EXPECT_EQ(entity->hearsSilence, c.hearsSilence);
            EXPECT_EQ(entity->silentToTouch, c.silentToTouch);
            EXPECT_EQ(entity->hiddenFromSight, c.hiddenFromSight);
            // The common defaults.
            EXPECT_EQ(entity->dimensions, Vec2f(1.0f, 1.0f));
            EXPECT_EQ(entity->directions, 8);
            EXPECT_TRUE(entity->seeInFog);
            EXPECT_EQ(entity->heuristicSolid, 1);
            EXPECT_EQ(entity->heuristicWall, 0);
            for (const std::int32_t cost : entity->heuristicByType) {
                EXPECT_EQ(cost, 1);
            }
        }
    }
}

// Type names are case-sensitive: "Static" is refused while "static" is accepted above. The enum
// values 14 and -1 are both refused.
TEST(EntityFactory, RefusesUnknownTypes) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { IEntity::getEntityObject(String("")); }, "Empty entity type object requested!"},
        {[] { IEntity::getEntityObject(String("attack")); },
         "Unknown entity type object requested! [type=attack]"},
        {[] { IEntity::getEntityObject(String("Static")); },
         "Unknown entity type object requested! [type=Static]"},
        {[] { IEntity::getEntityObject(static_cast<IEntity::EntityType>(14)); },
         "Unknown entity type enum object requested!"},
        {[] { IEntity::getEntityObject(static_cast<IEntity::EntityType>(-1)); },
         "Unknown entity type enum object requested!"},
    };
    for (const auto& [action, message] : cases) {
        EXPECT_EQ(test::firstLine(action, entitySource), message);
    }
}

// Each sector spans 360 divided by directions, centred on its direction. With 8 directions, sector
// 0 runs from 337.5 up to 22.5, so 22.4 gives 0 and 22.5 gives 1. Angles wrap: 405 gives sector 1
// and -45 gives sector 7. One direction is always sector 0.
TEST(EntityBase, FacingSectorIsCentredOnEachDirection) {
    struct Case {
        std::int32_t directions;
        float direction;
        std::int32_t sector;
    };
    const Case cases[] = {
        {8, 22.4f, 0},  {8, 22.5f, 1},  {8, 350.0f, 0}, {8, 0.0f, 0},   {8, 337.4f, 7}, {8, 337.5f, 0},
        {8, 180.0f, 4}, {8, 359.9f, 0}, {4, 44.9f, 0},  {4, 45.0f, 1},  {4, 134.9f, 1}, {4, 135.0f, 2},
        {4, 314.9f, 3}, {4, 315.0f, 0}, {1, 0.0f, 0},   {1, 200.0f, 0}, {8, 405.0f, 1}, {8, -45.0f, 7},
    };
    auto entity = IEntity::getEntityObject(IEntity::STATIC);
    for (const Case& c : cases) {
        entity->directions = c.directions;
        entity->direction = c.direction;
        EXPECT_EQ(entity->getFacingSector(), c.sector) << c.directions << " directions at " << c.direction;
    }
}

// topLeft is position minus half the size: (3.25 - 0.75, -0.5 - 0.25) = (2.5, -0.75). The tile is
// the floor of the position, so -0.5 gives -1. The view box is position plus or minus
// viewDistance: x runs from -0.75 to 7.25 and y from -4.5 to 3.5.
TEST(EntityBase, BoundsFollowPositionSizeAndViewDistance) {
    auto entity = IEntity::getEntityObject(IEntity::ENEMY);
    entity->position = Vec2f(3.25f, -0.5f);
    entity->dimensions = Vec2f(1.5f, 0.5f);
    entity->viewDistance = 4.0f;
    entity->updateBounds();
    EXPECT_EQ(entity->halfDimensions, Vec2f(0.75f, 0.25f));
    EXPECT_EQ(entity->topLeft, Vec2f(2.5f, -0.75f));
    EXPECT_EQ(entity->tileCoordinate, Vec2i(3, -1));
    EXPECT_EQ(entity->viewMin, Vec2f(-0.75f, -4.5f));
    EXPECT_EQ(entity->viewMax, Vec2f(7.25f, 3.5f));
}

// The cost of another entity comes first from its ID entry, then from its type slot. Slots are set
// to 10 plus their index, so STATIC through FOG_REVEALER read 10 to 22 in that order. TEXT has no
// slot.
TEST(EntityBase, CostOfAnotherEntityByOverrideTypeAndDoorLock) {
    auto walker = IEntity::getEntityObject(IEntity::ENEMY);
    for (std::size_t slot = 0; slot < IEntity::heuristicTypeCount; ++slot) {
        walker->heuristicByType[slot] = 10 + static_cast<std::int32_t>(slot);
    }
    // ID 42 gets its own cost, so any entity with that ID, text or player, costs 3.
    walker->heuristicEntity[42] = 3;
    auto door = IEntity::getEntityObject(IEntity::DOOR);
    auto& doorState = static_cast<DoorEntity&>(*door);
    struct Case {
        IEntity::EntityType type;
        std::int32_t id;
        std::int32_t expected;
    };
    const Case cases[] = {
        {IEntity::STATIC, 1, 10},       {IEntity::PLAYER, 1, 11},     {IEntity::PORTAL, 1, 12},
        {IEntity::TRIGGER, 1, 13},      {IEntity::ITEM, 1, 14},       {IEntity::TRAP, 1, 15},
        {IEntity::ENEMY, 1, 16},        {IEntity::ATTACK, 1, 17},     {IEntity::CHEST, 1, 18},
        {IEntity::DOOR, 1, 19},         {IEntity::CHECKPOINT, 1, 20}, {IEntity::SPAWNER, 1, 21},
        {IEntity::FOG_REVEALER, 1, 22}, {IEntity::TEXT, 1, 1}, // texts always cost 1
        {IEntity::TEXT, 42, 3},                                // unless named one by one
        {IEntity::PLAYER, 42, 3},
    };
    for (const Case& c : cases) {
        auto other = IEntity::getEntityObject(c.type);
        other->id = c.id;
        EXPECT_EQ(walker->getHeuristic(*other), c.expected) << "type " << c.type << ", ID " << c.id;
    }

    struct DoorCase {
        bool locked;
        std::int32_t state;
        std::int32_t expected;
    };
    // A locked door costs 0 in every state except OPENING and OPENED. An unlocked door always
    // costs its type value, 19.
    const DoorCase doors[] = {
        {true, DoorEntity::LOCKED, 0},   {true, DoorEntity::CLOSED, 0},   {true, DoorEntity::UNLOCKING, 0},
        {true, DoorEntity::CLOSING, 0},  {true, DoorEntity::OPENING, 19}, {true, DoorEntity::OPENED, 19},
        {false, DoorEntity::CLOSED, 19}, {false, DoorEntity::LOCKED, 19},
    };
    for (const DoorCase& c : doors) {
        doorState.locked = c.locked;
        doorState.state = c.state;
        EXPECT_EQ(walker->getHeuristic(*door), c.expected) << "locked " << c.locked << ", state " << c.state;
    }
    walker->heuristicEntity[door->id] = 5;
    doorState.locked = true;
    doorState.state = DoorEntity::LOCKED;
    // A per-ID entry for the door overrides the locked-door rule.
    EXPECT_EQ(walker->getHeuristic(*door), 5) << "an entity's own entry comes first";
}

// SOLID tiles cost heuristicSolid and WALL tiles cost heuristicWall. A per-tile entry is keyed by
// the tile object, so special costs 9 while floorTile, of the same kind, still costs 4.
TEST(EntityBase, CostOfATileByOverrideAndKind) {
    auto walker = IEntity::getEntityObject(IEntity::PLAYER);
    walker->heuristicSolid = 4;
    walker->heuristicWall = 2;
    auto empty = ITile::getTileObject(ITile::VOID);
    auto floorTile = ITile::getTileObject(ITile::SOLID);
    auto wall = ITile::getTileObject(ITile::WALL);
    auto special = ITile::getTileObject(ITile::SOLID);
    walker->heuristicTile[special.get()] = 9;
    walker->heuristicTile[empty.get()] = 0;
    EXPECT_EQ(walker->getHeuristic(*empty), 0);
    EXPECT_EQ(walker->getHeuristic(*floorTile), 4);
    EXPECT_EQ(walker->getHeuristic(*wall), 2);
    EXPECT_EQ(walker->getHeuristic(*special), 9);
    walker->heuristicTile[empty.get()] = 6;
    EXPECT_EQ(walker->getHeuristic(*empty), 6);
}

// The copy takes the configured fields and the computed bounds, for example topLeft (4 - 1, 5 -
// 0.5) = (3, 4.5). It does not take the ID, which reads -1 on the target.
TEST(EntityBase, CopyTakesConfiguredFieldsAndLeavesTheSoundToReset) {
    auto source = IEntity::getEntityObject(IEntity::DOOR);
    source->name = "gate";
    source->id = 7;
    source->floor = 2;
    source->position = Vec2f(4.0f, 5.0f);
    source->dimensions = Vec2f(2.0f, 1.0f);
    source->group = 3;
    source->seeInFog = false;
    source->directions = 4;
    source->maxHeuristic = 12;
    source->health = 5.0f;
    source->maxHealth = 6.0f;
    source->direction = 90.0f;
    source->fieldOfView = 360.0f;
    source->viewDistance = 1.5f;
    source->heuristicEntity[1] = 2;
    source->heuristicByType[4] = 8;
    source->heuristicWall = 3;
    source->updateBounds();
    auto& door = static_cast<DoorEntity&>(*source);
    door.locked = true;
    door.state = DoorEntity::OPENED;

    auto target = IEntity::getEntityObject(IEntity::DOOR);
    copyEntity(*target, *source);
    EXPECT_EQ(target->name.toStdString(), "gate");
    EXPECT_EQ(target->id, -1);
    EXPECT_EQ(target->floor, 2);
    EXPECT_EQ(target->position, Vec2f(4.0f, 5.0f));
    EXPECT_EQ(target->dimensions, Vec2f(2.0f, 1.0f));
    EXPECT_EQ(target->group, 3);
    EXPECT_FALSE(target->seeInFog);
    EXPECT_EQ(target->directions, 4);
    EXPECT_EQ(target->maxHeuristic, 12);
    EXPECT_EQ(target->health, 5.0f);
    EXPECT_EQ(target->maxHealth, 6.0f);
    EXPECT_EQ(target->direction, 90.0f);
    EXPECT_EQ(target->fieldOfView, 360.0f);
    EXPECT_EQ(target->viewDistance, 1.5f);
    EXPECT_EQ(target->heuristicEntity, source->heuristicEntity);
    EXPECT_EQ(target->heuristicByType, source->heuristicByType);
    EXPECT_EQ(target->heuristicWall, 3);
    EXPECT_EQ(target->topLeft, Vec2f(3.0f, 4.5f));
    auto& copied = static_cast<DoorEntity&>(*target);
    EXPECT_TRUE(copied.locked);
    // A locked door's copy starts LOCKED even though the source was OPENED.
    EXPECT_EQ(copied.state, DoorEntity::LOCKED) << "a copy starts afresh from its lock";
    EXPECT_EQ(target->sound.getPositionHolder(), nullptr);
    // The sound follows the position only after reset, so a copy must be reset before use.
    target->reset();
    EXPECT_EQ(target->sound.getPositionHolder(), &target->position);

    auto other = IEntity::getEntityObject(IEntity::CHEST);
    other->name = "box";
    // Copying across types is refused, and both names appear in the message.
    EXPECT_EQ(test::firstLine([&] { copyEntity(*other, *source); }, entitySource),
              "Cannot copy an entity into an entity of another type! [source=gate][target=box]");
}

// Event types from 0 to 12 plus 99 and -1 are sent to every kind. Update and render then run
// without throwing, and with no skins loaded nothing is queued to draw.
TEST(EntityBase, EveryKindIgnoresEventsItDoesNotKnow) {
    for (std::int32_t type = IEntity::STATIC; type <= IEntity::FOG_REVEALER; ++type) {
        auto entity = IEntity::getEntityObject(static_cast<IEntity::EntityType>(type));
        // Every type there is, and values that are none.
        for (const std::int32_t eventType : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99, -1}) {
            EntityEvent event;
            event.type = static_cast<EntityEvent::Type>(eventType);
            entity->event(event);
        }
        DrawQueue queue;
        entity->update(16.0f);
        entity->render(queue);
        EXPECT_TRUE(queue.getEntries().empty()) << "type " << type << " has no skins to draw";
    }
}

namespace {

// A map whose skin manager loads through a window's shared context, and a skin configuration with the
// skins idle0 to idle3.
class EntitySkinTest : public testing::Test {
protected:
    // The window must exist before the map's texture contexts are created from it. The pending
    // worker exception is taken once here, so the destructor's check covers only this fixture's
    // work.
    EntitySkinTest() : window(std::make_unique<dun::System::Window>(String("entities"), Vec2i(64, 64))) {
        running = true;
        takePendingWorkerException();
        map = std::make_unique<Map>();
        map->getSettings().name = "Crypt";
        map->getTextures().createContexts(*window);
        // A 32x16 sheet holds two 16x16 frames side by side, matching the sheetDimensions { 2, 1 }
        // used below.
        sheet = folder.write("sheet.png", test::pngOfColour(32, 16, 10, 20, 30)).string();
        std::string skins = "[Skins]\n";
        std::string sections;
        // Four skins, idle0 to idle3, each with 2 frames at 10 fps and looping, are listed under
        // [Skins] and given their own sections.
        for (int i = 0; i < 4; ++i) {
            const std::string name = "idle" + std::to_string(i);
            skins += name + " = 1\n";
            sections += "[" + name + "]\nframes = 2\nfps = 10\nloop = 1\nsheetImage = " + sheet +
                        "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 16, 16 }\n";
        }
        skinConfig = folder.write("Skins.txt", skins + sections).string();
    }
    ~EntitySkinTest() override {
        // The map is released before the check, so any worker error raised while it shuts down is
        // caught.
        map.reset();
        EXPECT_FALSE(takePendingWorkerException());
    }

    // A map configuration with one entity section of that text.
    dun::Media::Config section(const std::string& text) { return test::configFrom("[pillar]\n" + text); }

    std::unique_ptr<dun::System::Window> window;
    test::TempDir folder;
    std::unique_ptr<Map> map;
    std::string sheet;
    std::string skinConfig;
};

} // namespace

TEST_F(EntitySkinTest, DirectionalSkinsGiveEachSectorItsNumberedSkinAndAdvanceInStep) {
    StaticEntity pillar;
    pillar.map = map.get();
    pillar.directions = 4;
    // With 4 directions, 100 degrees falls in sector 1, which covers 45 up to 135.
    pillar.direction = 100.0f;
    auto config = section("skinConfig = " + skinConfig + "\nskinIdle = idle\n");
    pillar.init(config, "pillar");
    ASSERT_EQ(pillar.idle.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pillar.idle.animators[static_cast<std::size_t>(i)].getSkinName().toStdString(),
                  "idle" + std::to_string(i));
    }
    EXPECT_TRUE(pillar.idle.animators[4].getSkinName().isEmpty());
    // At 10 fps a frame lasts 100 ms, so 150 ms puts every sector's animator on frame 1, not just
    // the sector in view.
    pillar.update(150.0f);
    EXPECT_EQ(pillar.idle.sector, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pillar.idle.animators[static_cast<std::size_t>(i)].getCurrentFrame(), 1) << "sector " << i;
    }
    // The sheet texture must be loaded before render queues an entry.
    ASSERT_TRUE(test::waitForTexture(map->getTextures()[String(sheet.c_str())]));
    DrawQueue queue;
    pillar.render(queue);
    EXPECT_EQ(queue.getEntries().size(), 1u);

    StaticEntity single;
    single.map = map.get();
    single.directions = 1;
    // With one direction, only idle0 is loaded, giving a count of 1.
    single.init(config, "pillar");
    EXPECT_EQ(single.idle.count, 1);
    EXPECT_EQ(single.idle.animators[0].getSkinName().toStdString(), "idle0");
}

TEST_F(EntitySkinTest, StaticEntitiesNeedTheirSkinOtherKindsTakeItWhenGiven) {
    StaticEntity pillar;
    pillar.map = map.get();
    // A static entity with no skinConfig key fails on that key first, then fails on a missing
    // skinIdle key.
    auto bare = section("idleSound =\n");
    EXPECT_EQ(
        test::firstLine([&] { pillar.init(bare, "pillar"); }),
        "Could not find \"skinConfig\" key in configuration! [section=pillar][map=Crypt][entity=pillar]");
    auto noSkin = section("skinConfig = " + skinConfig + "\n");
    EXPECT_EQ(test::firstLine([&] { pillar.init(noSkin, "pillar"); }),
              "Could not find \"skinIdle\" key in configuration! [section=pillar][map=Crypt][entity=pillar]");
    // Eight directions need idle4 to idle7 as well.
    auto skinned = section("skinConfig = " + skinConfig + "\nskinIdle = idle\n");
    // The default is 8 directions, so idle4 to idle7 are looked up and not found. The skin load
    // then fails with the map and entity context.
    const std::string missing = test::firstLine([&] { pillar.init(skinned, "pillar"); });
    EXPECT_EQ(missing.rfind("Could not load a skin config!", 0), 0u) << missing;
    EXPECT_NE(missing.find("[map=Crypt][entity=pillar]"), std::string::npos) << missing;

    const std::string triggerKeys = "targetEntities =\noneUse = 0\ndelay = 0\ntriggerOnTouchGroups =\n";
    TriggerEntity plate;
    plate.map = map.get();
    plate.directions = 4;
    // A trigger loads no skins without these keys, and with them loads all four for its 4
    // directions.
    auto unskinned = section(triggerKeys);
    plate.init(unskinned, "pillar");
    EXPECT_EQ(plate.idle.count, 0);
    auto withSkin = section(triggerKeys + "skinConfig = " + skinConfig + "\nskinIdle = idle\n");
    plate.init(withSkin, "pillar");
    EXPECT_EQ(plate.idle.count, 4);
}

TEST_F(EntitySkinTest, StaticEntityKeepsItsIdleSoundPlayingAndSilenceStopsIt) {
    // The silent device lets sounds get sources without real output. It is unset again at the end
    // of the test.
    dun::Audio::DeviceContext::setProcessContext(test::openSilentDevice());
    audioManager.init();
    {
        test::SoundBank bank(audioManager);
        AudioManager::AudioAsset& hum = bank.tone("hum.mp3", 220.0, 0.5);
        StaticEntity pillar;
        pillar.map = map.get();
        pillar.directions = 1;
        auto config = section("skinConfig = " + skinConfig +
                              "\nskinIdle = idle\nidleSound = " + hum.getAddress().toStdString() + "\n");
        pillar.init(config, "pillar");
        EXPECT_EQ(pillar.idleSoundAsset, &hum);
        // The first update starts the idle sound with a source.
        pillar.update(16.0f);
        EXPECT_EQ(pillar.sound.getSound(), &hum);
        EXPECT_NE(pillar.sound.getSource(), nullptr);
        EntityEvent quiet;
        quiet.type = EntityEvent::SILENCE;
        pillar.event(quiet);
        // SILENCE drops the source, and the next update starts it again.
        EXPECT_EQ(pillar.sound.getSource(), nullptr);
        pillar.update(16.0f);
        EXPECT_NE(pillar.sound.getSource(), nullptr) << "kept current again once it updates";

        StaticEntity copy;
        copyEntity(copy, pillar);
        EXPECT_EQ(copy.idleSound, pillar.idleSound);
        EXPECT_EQ(copy.idle.count, 1);
        // The copy shares the idle sound name but, after reset and update, plays through a source
        // of its own.
        copy.reset();
        copy.update(16.0f);
        EXPECT_NE(copy.sound.getSource(), pillar.sound.getSource());
    }
    // Clearing happens after the bank's scope ends, so every tone is released before the manager
    // is cleared.
    audioManager.clear();
    dun::Audio::DeviceContext::setProcessContext(nullptr);
    EXPECT_FALSE(takePendingWorkerException());
}
