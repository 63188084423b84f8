#include "Entities/ChestEntity.h"
#include "Entities/DoorEntity.h"
#include "Entities/EnemyEntity.h"
#include "Entities/FogRevealerEntity.h"
#include "Entities/SpawnerEntity.h"
#include "Entities/TriggerEntity.h"
#include "Entities/WalkerEntity.h"
#include "Entity.h"
#include "Inventory.h"
#include "Item.h"
#include "Map.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "Media/Config.h"
#include "System/KeyCode.h"
#include "support/Campaign.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using dun::Util::Vec2f;

namespace {

// The Cellar's entities by their IDs in its package.
constexpr std::int32_t keyOnTheFloorId = 3;
constexpr std::int32_t ironDoorId = 8;
constexpr std::int32_t oldChestId = 9;
constexpr std::int32_t pressurePlateId = 12;
constexpr std::int32_t candleGrateId = 13;
constexpr std::int32_t lanternId = 15;
constexpr std::int32_t candleId = 16;
constexpr std::int32_t ghoulId = 30;
constexpr std::int32_t ironKeyItemId = 0;

// The save's text parsed as the file layer parses it.
dun::Media::Config parse(const std::string& text) {
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    return config;
}

// The message of a failure without the place it was raised.
std::string firstLine(const std::exception& failure) {
    const std::string text = failure.what();
    return text.substr(0, text.find('\n'));
}

// The first line of what reading the save throws, or "<read>" when it reads.
std::string readFailure(Map& map, const std::string& save) {
    try {
        map.readSave(parse(save));
    } catch (const std::exception& failure) {
        return firstLine(failure);
    }
    return "<read>";
}

// What the player carries: item IDs with their counts, in order.
std::vector<std::pair<std::int32_t, std::int32_t>> carried(IEntity& player) {
    std::vector<std::pair<std::int32_t, std::int32_t>> items;
    for (const IItem* item : player.inventory->getItems()) {
        items.emplace_back(item->id, item->count);
    }
    return items;
}

// The equipped weapon's place in the inventory; -1 for none.
std::int32_t weaponPlace(IEntity& player) {
    const auto& walker = static_cast<WalkerEntity&>(player);
    const auto items = walker.inventoryStore.getItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == walker.weapon) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Every cell's explored flag, floor by floor.
std::vector<std::vector<bool>> exploredCells(Map& map) {
    std::vector<std::vector<bool>> floors;
    for (const std::int32_t id : map.getFloorIds()) {
        MapFloor& floor = map.getFloor(id);
        std::vector<bool> cells;
        for (std::int32_t row = 0; row < floor.getDimensions()[1]; ++row) {
            for (std::int32_t column = 0; column < floor.getDimensions()[0]; ++column) {
                cells.push_back(floor.getCell(column, row).explored);
            }
        }
        floors.push_back(cells);
    }
    return floors;
}

// The floor whose entities hold it, or -1.
std::int32_t standingOn(Map& map, const IEntity* entity) {
    for (const std::int32_t id : map.getFloorIds()) {
        if (map.getFloor(id).getEntities().contains(entity)) {
            return id;
        }
    }
    return -1;
}

// A spawned copy as a save must give it back.
struct Spawned {
    std::int32_t id;
    std::int32_t spawnedFrom;
    std::int32_t floor;
    Vec2f position;
    bool operator==(const Spawned&) const = default;
};

// Every spawned copy the map holds but attacks, in ID order.
std::vector<Spawned> spawnedCopies(Map& map) {
    std::vector<Spawned> copies;
    for (IEntity* entity : map.getEntities()) {
        if (entity->spawnedFrom >= 0 && entity->type != IEntity::ATTACK) {
            copies.push_back({entity->id, entity->spawnedFrom, standingOn(map, entity), entity->position});
        }
    }
    return copies;
}

// The state of the Cellar that a save must bring back.
struct CellarState {
    std::int32_t playerFloor = 0;
    Vec2f playerPosition;
    float playerHealth = 0.0f;
    std::vector<std::pair<std::int32_t, std::int32_t>> inventory;
    std::int32_t weapon = -1;
    bool doorLocked = true;
    std::int32_t ghoulState = 0;
    float ghoulHealth = 0.0f;
    bool chestLooted = false;
    bool grateDone = false;
    bool lanternLit = false;
    bool plateEnabled = true;
    std::int32_t keyFloor = -1;
    std::vector<Spawned> spawned;
    std::vector<std::vector<bool>> explored;
    float playTime = 0.0f;
    std::int32_t deaths = 0;
};

// Field by field, so that a difference names what differs.
void expectSameState(const CellarState& actual, const CellarState& expected) {
    EXPECT_EQ(actual.playerFloor, expected.playerFloor);
    EXPECT_EQ(actual.playerPosition[0], expected.playerPosition[0]);
    EXPECT_EQ(actual.playerPosition[1], expected.playerPosition[1]);
    EXPECT_EQ(actual.playerHealth, expected.playerHealth);
    EXPECT_EQ(actual.inventory, expected.inventory);
    EXPECT_EQ(actual.weapon, expected.weapon);
    EXPECT_EQ(actual.doorLocked, expected.doorLocked);
    EXPECT_EQ(actual.ghoulState, expected.ghoulState);
    EXPECT_EQ(actual.ghoulHealth, expected.ghoulHealth);
    EXPECT_EQ(actual.chestLooted, expected.chestLooted);
    EXPECT_EQ(actual.grateDone, expected.grateDone);
    EXPECT_EQ(actual.lanternLit, expected.lanternLit);
    EXPECT_EQ(actual.plateEnabled, expected.plateEnabled);
    EXPECT_EQ(actual.keyFloor, expected.keyFloor);
    ASSERT_EQ(actual.spawned.size(), expected.spawned.size());
    for (std::size_t i = 0; i < actual.spawned.size(); ++i) {
        EXPECT_TRUE(actual.spawned[i] == expected.spawned[i]) << "spawned copy " << expected.spawned[i].id;
    }
    EXPECT_EQ(actual.explored, expected.explored);
    EXPECT_EQ(actual.playTime, expected.playTime);
    EXPECT_EQ(actual.deaths, expected.deaths);
}

// The state as the campaign's map holds it now.
CellarState stateOf(test::Campaign& campaign) {
    Map& map = campaign.map();
    IEntity& player = campaign.player();
    CellarState state;
    state.playerFloor = standingOn(map, &player);
    state.playerPosition = player.position;
    state.playerHealth = player.health;
    state.inventory = carried(player);
    state.weapon = weaponPlace(player);
    state.doorLocked = static_cast<DoorEntity*>(map.getEntity(ironDoorId))->locked;
    auto* ghoul = static_cast<EnemyEntity*>(map.getEntity(ghoulId));
    state.ghoulState = ghoul->state;
    state.ghoulHealth = ghoul->health;
    state.chestLooted = static_cast<ChestEntity*>(map.getEntity(oldChestId))->looted;
    state.grateDone = static_cast<SpawnerEntity*>(map.getEntity(candleGrateId))->done;
    state.lanternLit = static_cast<FogRevealerEntity*>(map.getEntity(lanternId))->lit;
    state.plateEnabled = static_cast<TriggerEntity*>(map.getEntity(pressurePlateId))->enabled;
    state.keyFloor = standingOn(map, map.getEntity(keyOnTheFloorId));
    state.spawned = spawnedCopies(map);
    state.explored = exploredCells(map);
    state.playTime = map.getPlayTime();
    state.deaths = map.getDeaths();
    return state;
}

// That many updates without input.
void frames(test::Campaign& campaign, int count) {
    for (int i = 0; i < count; ++i) {
        campaign.frame();
    }
}

// Puts the entity at the position on its floor, as a warp does.
void stand(IEntity& entity, const Vec2f& position) {
    entity.position = position;
    entity.updateBounds();
}

// Plays the Cellar into a state far from its start and takes a checkpoint there: the key taken and the
// iron door unlocked with it, the plate stepped on (the grate spent, three candles spawned, the back
// room's lantern lit), the spikes sprung on the wanderer, the chest looted (its coins spawned), and, down
// in the vault, the ghoul killed (its hoard spawned) with the wanderer standing elsewhere.
void playTheCellar(test::Campaign& campaign) {
    Map& map = campaign.map();
    IEntity& player = campaign.player();
    const IEntity* key = map.getEntity(keyOnTheFloorId);
    stand(player, key->position);
    frames(campaign, 10);
    ASSERT_TRUE(player.inventory->hasItem(ironKeyItemId));

    stand(player, {6.5f, 2.5f});
    frames(campaign, 60);
    ASSERT_FALSE(static_cast<DoorEntity*>(map.getEntity(ironDoorId))->locked);

    stand(player, map.getEntity(pressurePlateId)->position);
    frames(campaign, 150);
    ASSERT_TRUE(static_cast<SpawnerEntity*>(map.getEntity(candleGrateId))->done);
    ASSERT_TRUE(static_cast<FogRevealerEntity*>(map.getEntity(lanternId))->lit);

    stand(player, {9.5f, 4.5f});
    frames(campaign, 90);
    ASSERT_LT(player.health, player.maxHealth);

    stand(player, {12.5f, 3.9f});
    frames(campaign, 90);
    ASSERT_TRUE(static_cast<ChestEntity*>(map.getEntity(oldChestId))->looted);

    player.currentFloor->warpEntity(&player, 1);
    stand(player, {6.5f, 7.5f});
    EntityEvent blow;
    blow.type = EntityEvent::HIT;
    blow.source = &player;
    blow.amount = 1000.0f;
    map.getEntity(ghoulId)->event(blow);
    frames(campaign, 120);
    ASSERT_EQ(static_cast<EnemyEntity*>(map.getEntity(ghoulId))->state, EnemyEntity::DEAD);
    ASSERT_EQ(map.getState(), Map::Playing);
    ASSERT_EQ(map.getCurrentFloorId(), 1);
    ASSERT_TRUE(map.saveCheckpoint());
}

// The Cellar played into a changed state, its checkpoint written as a save, and the state it holds.
struct PlayedCellar {
    std::string save;
    CellarState state;
};

// Played once for the suite: both tests start from it.
const PlayedCellar& playedCellar() {
    static const PlayedCellar played = [] {
        test::Campaign campaign("Cellar");
        PlayedCellar result;
        if (!campaign.load()) {
            ADD_FAILURE() << campaign.failure();
            return result;
        }
        playTheCellar(campaign);
        if (testing::Test::HasFatalFailure()) {
            return result;
        }
        result.state = stateOf(campaign);
        result.save = campaign.map().writeSave().toStdString();
        return result;
    }();
    return played;
}

// The save with the key of the section set to the value, added at the section's end when it lacks the
// key, or taken out when the value is null.
std::string withKey(const std::string& save, const std::string& section, const std::string& key,
                    const char* value) {
    std::istringstream in(save);
    std::string result;
    std::string line;
    bool inside = false;
    bool done = false;
    const auto addKey = [&] {
        if (inside && !done && value != nullptr) {
            result += key + " = " + value + "\n";
        }
        done = done || inside;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            addKey();
            inside = line == "[" + section + "]";
        } else if (inside && line.rfind(key + " =", 0) == 0) {
            if (value != nullptr) {
                result += key + " = " + value + "\n";
            }
            done = true;
            continue;
        } else if (inside && line.empty()) {
            addKey();
        }
        result += line + "\n";
    }
    addKey();
    return result;
}

// The save without the section and its keys.
std::string withoutSection(const std::string& save, const std::string& section) {
    std::istringstream in(save);
    std::string result;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + section + "]";
        }
        if (!inside) {
            result += line + "\n";
        }
    }
    return result;
}

// "Entity <id>".
std::string entitySection(std::int32_t id) {
    return "Entity " + std::to_string(id);
}

} // namespace

// The strongest promise of a save: a campaign played into a changed state and saved gives, read into the
// same campaign loaded afresh, that state back (the wanderer's floor, place, health, inventory and weapon,
// the door, chest, grate, lantern, plate and ghoul, the spawned copies under their IDs, the explored
// cells), takes it as the checkpoint a death goes back to, plays on, and writes the very same save.
TEST(MapSave, APlayedCampaignSavedAndReadIntoAFreshLoadIsTheSameAndWritesTheSameSave) {
    const PlayedCellar& played = playedCellar();
    ASSERT_FALSE(played.save.empty());
    ASSERT_EQ(played.state.playerFloor, 1);
    ASSERT_EQ(played.state.keyFloor, -1);
    // Three candles from the grate, the chest's coins and the ghoul's hoard.
    ASSERT_GE(played.state.spawned.size(), 5u);
    EXPECT_EQ(played.state.spawned.front().spawnedFrom, candleId);

    test::Campaign campaign("Cellar");
    ASSERT_TRUE(campaign.load()) << campaign.failure();
    // Afresh, nothing of the played state shows.
    ASSERT_TRUE(stateOf(campaign).spawned.empty());
    ASSERT_TRUE(static_cast<DoorEntity*>(campaign.map().getEntity(ironDoorId))->locked);
    Map& map = campaign.map();
    ASSERT_EQ(readFailure(map, played.save), "<read>");

    expectSameState(stateOf(campaign), played.state);
    EXPECT_EQ(map.getCurrentFloorId(), 1);
    EXPECT_EQ(map.writeSave().toStdString(), played.save);

    // The save is the checkpoint: a death goes back to it.
    IEntity& player = campaign.player();
    stand(player, {10.5f, 7.5f});
    player.health = 0.0f;
    for (int i = 0; i < 120 && map.getState() != Map::Dying; ++i) {
        campaign.frame();
    }
    ASSERT_EQ(map.getState(), Map::Dying);
    campaign.frame({test::keyEvent(dun::System::KeyCode::Escape, true)});
    EXPECT_EQ(map.getState(), Map::Playing);
    EXPECT_EQ(player.position, played.state.playerPosition);
    EXPECT_EQ(player.health, played.state.playerHealth);
    EXPECT_EQ(carried(player), played.state.inventory);
    frames(campaign, 60);
    EXPECT_EQ(map.getState(), Map::Playing);
}

// Where every entity stands and how it fares, one line each in ID order: what a game continued from a
// save must share with the game it was saved from once both have gone on alike.
std::string everyEntity(Map& map) {
    std::ostringstream out;
    for (IEntity* entity : map.getEntities()) {
        out << entity->id << " " << standingOn(map, entity) << " " << entity->position[0] << " "
            << entity->position[1] << " " << entity->health << "\n";
    }
    return out.str();
}

// From a save taken before the world draws any number: the grate spawns its candles where its generator
// puts them, the chest throws its coins, the ghoul roams and turns on the player.
void goOnFromTheStart(test::Campaign& campaign) {
    Map& map = campaign.map();
    IEntity& player = campaign.player();
    stand(player, map.getEntity(pressurePlateId)->position);
    frames(campaign, 150);
    stand(player, map.getEntity(keyOnTheFloorId)->position);
    frames(campaign, 10);
    stand(player, {12.5f, 3.9f});
    frames(campaign, 90);
    player.currentFloor->warpEntity(&player, 1);
    stand(player, {4.5f, 7.5f});
    frames(campaign, 240);
}

// The generators of the map, its floors, spawners, chests and enemies go on from the save's seeds: a game
// continued from a save plays as the one it was saved from once that one restored the same checkpoint,
// even when the two started at different ticks.
TEST(MapSave, AGameContinuedFromItsSaveDrawsTheNumbersOfTheGameItWasSavedFrom) {
    // One game at a time: each brings the engine up and down.
    std::string save;
    std::string wentOn;
    {
        tick = 11;
        test::Campaign first("Cellar");
        ASSERT_TRUE(first.load()) << first.failure();
        frames(first, 30);
        ASSERT_TRUE(first.map().saveCheckpoint());
        save = first.map().writeSave().toStdString();
        // Continuing is restoring the checkpoint in a fresh load; here the same restore happens in the
        // running game (it puts foes at rest, as after a death), and from there the two must not differ.
        first.map().restoreCheckpoint();
        goOnFromTheStart(first);
        ASSERT_GE(spawnedCopies(first.map()).size(), 4u) << "the candles and the coins";
        wentOn = everyEntity(first.map());
    }
    tick = 977;
    test::Campaign second("Cellar");
    ASSERT_TRUE(second.load()) << second.failure();
    frames(second, 7);
    ASSERT_EQ(readFailure(second.map(), save), "<read>");
    goOnFromTheStart(second);
    EXPECT_EQ(everyEntity(second.map()), wentOn);
    tick = 0;
}

// Each broken save, a small edit of a good one, is refused with its one line, and the map goes on as its
// last checkpoint left it: the same checkpoint, no copy made for the save left behind, still playing.
// The map, loaded afresh, must make the save's spawned copies before it can find most of these faults.
TEST(MapSave, ABrokenSaveIsRefusedWithItsMessageAndLeavesTheMapAsItWas) {
    const PlayedCellar& played = playedCellar();
    ASSERT_FALSE(played.save.empty());
    const std::string& good = played.save;
    const std::int32_t candle = played.state.spawned.front().id;
    const std::string player = entitySection(0);
    const std::string ghoul = entitySection(ghoulId);

    struct Case {
        std::string broken;
        std::string message;
    };
    const std::vector<Case> cases{
        {"", "Save has no [Checkpoint] section! [map=The Cellar]"},
        {withKey(good, player, "health", nullptr), "Save is missing a key! [section=Entity 0][key=health]"},
        {withKey(good, entitySection(ironDoorId), "type", "9"),
         "Save gives an entity another type than the map's! [section=Entity 8][type=9][map type=10]"},
        {good + "\n[Entity 500]\ntype = 0\n",
         "Save names an entity the map does not have! [section=Entity 500]"},
        {withKey(good, player, "inventory", "10:1, 11:-1"),
         "Save has a number out of its range [0, 2147483647]! [section=Entity 0][key=inventory][value=-1]"},
        {withKey(good, player, "inventory", "10:1, 99:1"),
         "Save holds an item the map does not have! [section=Entity 0][itemID=99]"},
        {withKey(good, player, "inventory", "10 1"),
         "Save has an inventory entry that is not <item ID>:<count>! [section=Entity "
         "0][key=inventory][value=10 "
         "1]"},
        {withKey(good, player, "inventory", "10:1,"),
         "Save has an inventory entry that is not <item ID>:<count>! [section=Entity "
         "0][key=inventory][value=]"},
        {withKey(good, player, "position", "{ 2.5, abc }"),
         "Save has a value that is not a finite number! [section=Entity 0][key=position][value=abc]"},
        {withKey(good, player, "position", "2.5, 3.5"),
         "Save has a value that is not a pair { x, y }! [section=Entity 0][key=position][value=2.5, 3.5]"},
        {withKey(good, player, "health", "1e999"),
         "Save has a value that is not a finite number! [section=Entity 0][key=health][value=1e999]"},
        {withKey(good, player, "health", "nan"),
         "Save has a value that is not a finite number! [section=Entity 0][key=health][value=nan]"},
        {withKey(good, player, "floor", "1.5"),
         "Save has a value that is not a whole number! [section=Entity 0][key=floor][value=1.5]"},
        {withKey(good, player, "weapon", "7"),
         "Save equips a weapon past the end of the inventory! [section=Entity 0][weapon=7]"},
        {withKey(good, player, "colour", "red"),
         "Save has a key nothing reads! [section=Entity 0][key=colour]"},
        {withKey(good, player, "health", "0"), "Save has a player without health! [map=The Cellar]"},
        {withKey(good, player, "position", "{ 99, 2.5 }"),
         "Save puts an entity outside its floor! [section=Floor 1][entity ID=0][position={ 99, 2.5 }]"},
        {withKey(good, player, "floor", "0"),
         "Save puts an entity on a floor other than its own! [section=Floor 1][entity ID=0][entity floor=0]"},
        {withKey(good, entitySection(oldChestId), "locked", "1"),
         "Save locks a lock that has no key! [section=Entity 9]"},
        {withKey(good, entitySection(oldChestId), "looted", "yes"),
         "Save has a flag that is neither 0 nor 1! [section=Entity 9][key=looted][value=yes]"},
        {withKey(good, entitySection(11), "state", "9"),
         "Save has a number out of its range [0, 8]! [section=Entity 11][key=state][value=9]"},
        {withKey(good, ghoul, "health", "40"), "Save has a dead enemy with health left! [section=Entity 30]"},
        {withKey(good, entitySection(candle), "spawnedFrom", "0"),
         "Save spawns a copy of an entity the map cannot spawn! [section=" + entitySection(candle) +
             "][spawnedFrom=0]"},
        {withKey(good, entitySection(candle), "spawnedFrom", nullptr),
         "Save names an entity the map does not have! [section=" + entitySection(candle) + "]"},
        {withKey(good, "Floor 0", "explored", "5"),
         "Save's explored cells do not cover the floor! [section=Floor 0][cells=5][floor cells=98]"},
        {withoutSection(good, "Floor 1"),
         "Save has no section for a floor of the map! [floor ID=1][map=The Cellar]"},
        {withoutSection(good, entitySection(ironDoorId)),
         "Save has no section for an entity of the map! [entity ID=8][map=The Cellar]"},
        {good + "\n[Floor 01]\n", "Save has an unknown section! [section=Floor 01][map=The Cellar]"},
        {withKey(good, "Checkpoint", "deaths", "-2"),
         "Save has a number out of its range [0, 2147483647]! [section=Checkpoint][key=deaths][value=-2]"},
        {withKey(good, "Checkpoint", "floor", "7"),
         "Save's checkpoint shows a floor the map does not have! [section=Checkpoint][floor=7]"},
    };

    test::Campaign campaign("Cellar");
    ASSERT_TRUE(campaign.load()) << campaign.failure();
    Map& map = campaign.map();
    IEntity& wanderer = campaign.player();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message);
        const std::string checkpoint = map.writeSave().toStdString();
        const std::size_t entityCount = map.getEntities().size();
        const Vec2f position = wanderer.position;
        const auto inventory = carried(wanderer);

        EXPECT_EQ(readFailure(map, test.broken), test.message);
        EXPECT_EQ(map.writeSave().toStdString(), checkpoint);
        EXPECT_EQ(map.getEntities().size(), entityCount);
        EXPECT_EQ(wanderer.position, position);
        EXPECT_EQ(carried(wanderer), inventory);
        EXPECT_EQ(standingOn(map, &wanderer), 0);
        frames(campaign, 5);
        EXPECT_EQ(map.getState(), Map::Playing);
    }
    // After all of them, the good save still reads.
    EXPECT_EQ(readFailure(map, good), "<read>");
    expectSameState(stateOf(campaign), played.state);
}
