/*
 * Checks that an enemy reads its section of a map configuration and behaves as set up. The fixture
 * builds one config text from item, entity and Grunt sections and loads it through test::ActorMap.
 * It then gives an EnemyEntity that map, one direction and floor 2. Each test edits its own copy
 * of that config before calling init, and then checks the parsed fields, the error messages,
 * copying and reset, or the item events. Copies and reset are checked to carry the configured
 * fields and drop the runtime state.
 */
#include "Entities/EnemyEntity.h"

#include "Item.h"
#include "Pipeline.h"
#include "game/ActorMap.h"
#include "support/FirstLine.h"
#include "support/MapFixture.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using dun::Util::Vec2f;

namespace {

// A loot (1), a weapon with an area attack (2) and a key (3); a player (1), a static template (2) and the
// enemy itself (0) among the entities.
std::string mapContent(const std::string& skinConfigLine) {
    // The Club section ends with the shared skin line and its three skin keys, so the weapon loads
    // skins from the same skin config as the Grunt.
    return "[Items]\nCoin = 1\nClub = 2\nKey = 3\n"
           "[Coin]\ntype = loot\ninventoryName = Coin\nshowInInventory = 1\n"
           "[Key]\ntype = key\ninventoryName = Key\nshowInInventory = 1\n"
           "[Club]\ntype = weapon\ninventoryName = Club\nshowInInventory = 1\nuseAgroRadius = 4\n"
           "attackGroup = 1\nattackSeeInFog = 1\nattackDirections = 1\ndamage = 5\ntargetGroups = 0\n"
           "expiryDelay = 0\nactivateDelay = 0\nattackingTime = 200\nhitAgroRadius = 0\nweaponType = area\n"
           "sticky = 0\nareaRadius = 2\n" +
           skinConfigLine +
           "skinInactive = inactive\nskinActive = active\nskinAttacking = attacking\n"
           "[Entities]\nGrunt = 0\nHero = 1\nBones = 2\n"
           "[Hero]\ntype = player\n[Bones]\ntype = static\n";
}

// The path values mix their spacing on purpose: "{ 1, 2 }", "{3.5,4}" and "{ 0.5 , 6 }" must all
// parse. The inventory names loot 1 twice, and dropEntities names entity 1, which is the player.
std::string gruntSection(const std::string& skinConfigLine) {
    return "[Grunt]\ntype = enemy\n"
           "fieldOfView = 90\nviewDistance = 4\nmaxMoveSpeed = 1.5\nmaxTurnSpeed = 20\nmoveAcceleration = 3\n"
           "turnAcceleration = 8\n"
           "agroFieldOfView = 360\nagroViewDistance = 7\nagroMaxMoveSpeed = 2.5\nagroMaxTurnSpeed = 40\n"
           "agroMoveAcceleration = 6\nagroTurnAcceleration = 16\n"
           "health = 40\ninventory = 1, 2, 1\npath = { 1, 2 }, {3.5,4}, { 0.5 , 6 }\nloopPath = 1\n"
           "randomizeWayPoints = 0\ntargetGroups = 0, 3\nattackDelay = 800\nwayPointDelay = 500\n"
           "dyingTime = 600\nrandomRoam = 0\ndirectItems = 3, 1\ndropEntities = 2, 1, 2\n" +
           skinConfigLine + "skinMove = move\nskinIdle = idle\nskinDead = dead\nskinDying = dying\n";
}

// Each test gets a fresh config and a fresh, uninitialised grunt, so a key edited in one test
// never leaks into another.
class EnemyEntityTest : public testing::Test {
protected:
    EnemyEntityTest() {
        // The same skin line goes into both the Club section and the Grunt section, so both find
        // their skins in one skin config.
        config = actors.load(mapContent(actors.skinConfigLine()) + gruntSection(actors.skinConfigLine()));
        // init resolves item and entity IDs through this map, which is why the tests compare
        // against actors.map's getItem and getEntity.
        grunt.map = actors.map.get();
        // With one direction, only skin number 0 is needed, so the skins resolve to names such as
        // "move0" and "dead0".
        grunt.directions = 1;
        // init copies the floor into homeFloor, which is checked as 2 below.
        grunt.floor = 2;
        // This name is what init keeps as baseName.
        grunt.name = "[ENEMY] Grunt";
    }

    test::ActorMap actors;
    dun::Media::Config config;
    EnemyEntity grunt;
};

} // namespace

TEST_F(EnemyEntityTest, ReadsItsKeysAndCalmsDownWithTheNormalSet) {
    const std::string growl = actors.soundFile("growl.mp3");
    // hurtSound is the only sound key set, so the idle sound name stays empty while the hurt sound
    // gets both a name and a loaded asset.
    config["Grunt"]["hurtSound"] = growl.c_str();
    grunt.init(config, "Grunt");

    const EnemyEntity::MovementSet& normal = grunt.normal;
    const EnemyEntity::MovementSet& agro = grunt.agro;
    EXPECT_EQ((std::vector<float>{normal.fieldOfView, normal.viewDistance, normal.maxMoveSpeed,
                                  normal.maxTurnSpeed, normal.moveAcceleration, normal.turnAcceleration}),
              (std::vector<float>{90, 4, 1.5f, 20, 3, 8}));
    EXPECT_EQ((std::vector<float>{agro.fieldOfView, agro.viewDistance, agro.maxMoveSpeed, agro.maxTurnSpeed,
                                  agro.moveAcceleration, agro.turnAcceleration}),
              (std::vector<float>{360, 7, 2.5f, 40, 6, 16}));
    // The normal set is the active one after init.
    EXPECT_EQ((std::vector<float>{grunt.fieldOfView, grunt.viewDistance, grunt.steering.maxMoveSpeed,
                                  grunt.steering.maxTurnSpeed, grunt.steering.moveAcceleration,
                                  grunt.steering.turnAcceleration}),
              (std::vector<float>{90, 4, 1.5f, 20, 3, 8}));
    EXPECT_EQ(grunt.nextBehaviour, EnemyEntity::ROAM);
    EXPECT_FLOAT_EQ(grunt.health, 40.0f);

    const auto held = grunt.inventoryStore.getItems();
    // "1, 2, 1" stacks into two entries: the coin with count 2, then the club.
    ASSERT_EQ(held.size(), 2u) << "the loot listed twice stacks";
    EXPECT_EQ(held[0]->id, 1);
    EXPECT_EQ(held[0]->count, 2);
    EXPECT_EQ(held[1]->id, 2);
    // The weapon is the inventory's own weapon-type item, held[1], not the prototype, and it is
    // owned by the grunt.
    EXPECT_EQ(grunt.weapon, held[1]);
    EXPECT_EQ(grunt.weapon->owner, &grunt);
    EXPECT_EQ(grunt.inventory, &grunt.inventoryStore);

    ASSERT_EQ(grunt.wayPoints.size(), 3u);
    EXPECT_EQ(grunt.wayPoints[0], Vec2f(1.0f, 2.0f));
    EXPECT_EQ(grunt.wayPoints[1], Vec2f(3.5f, 4.0f));
    EXPECT_EQ(grunt.wayPoints[2], Vec2f(0.5f, 6.0f));
    EXPECT_TRUE(grunt.loopPath);
    EXPECT_FALSE(grunt.randomizeWayPoints);
    EXPECT_FALSE(grunt.randomRoam);
    EXPECT_EQ(grunt.targetGroups, (std::vector<std::int32_t>{0, 3}));
    EXPECT_FLOAT_EQ(grunt.attackDelay, 800.0f);
    EXPECT_FLOAT_EQ(grunt.wayPointDelay, 500.0f);
    EXPECT_FLOAT_EQ(grunt.dyingTime, 600.0f);
    // Direct items are the prototypes themselves, in order.
    EXPECT_EQ(grunt.directItems, (std::vector<IItem*>{actors.map->getItem(3), actors.map->getItem(1)}));
    // The player cannot be spawned, so the drop list leaves it out.
    EXPECT_EQ(grunt.dropEntities,
              (std::vector<IEntity*>{actors.map->getEntity(2), actors.map->getEntity(2)}));

    EXPECT_EQ(grunt.soundNames[WalkerEntity::HURT_SOUND].toStdString(), growl);
    EXPECT_NE(grunt.sounds[WalkerEntity::HURT_SOUND], nullptr);
    EXPECT_TRUE(grunt.soundNames[WalkerEntity::IDLE_SOUND].isEmpty());
    EXPECT_EQ(grunt.moving.animators[0].getSkinName().toStdString(), "move0");
    EXPECT_EQ(grunt.dead.animators[0].getSkinName().toStdString(), "dead0");
    EXPECT_EQ(grunt.homeFloor, 2);
    EXPECT_EQ(grunt.baseName.toStdString(), "[ENEMY] Grunt");
}

// Empty values still count as present keys and give empty lists. Erasing a key, as in
// InitMessages, is what gives an error.
TEST_F(EnemyEntityTest, EmptyListsAreNoItemsNoWaypointsNoGroupsNoDrops) {
    for (const char* key : {"inventory", "path", "targetGroups", "directItems", "dropEntities"}) {
        config["Grunt"][key] = "";
    }
    grunt.init(config, "Grunt");
    EXPECT_TRUE(grunt.inventoryStore.getItems().empty());
    EXPECT_EQ(grunt.weapon, nullptr);
    EXPECT_TRUE(grunt.wayPoints.empty());
    EXPECT_TRUE(grunt.targetGroups.empty());
    EXPECT_TRUE(grunt.directItems.empty());
    EXPECT_TRUE(grunt.dropEntities.empty());
}

// Each message ends with the map and entity context, "[map=Crypt][entity=Grunt]", after the
// key-specific part. Path errors quote the single bad vector, or the whole value if it does not
// parse.
TEST_F(EnemyEntityTest, InitMessages) {
    const std::string suffix = "][map=Crypt][entity=Grunt]";
    const std::vector<std::pair<std::pair<const char*, const char*>, std::string>> cases{
        {{"inventory", "1, one"}, "Item ID was not a valid integer! [ID=one" + suffix},
        {{"inventory", "7"}, "Item ID does not exist! [itemID=7" + suffix},
        {{"directItems", "3, 8"}, "Item ID does not exist! [itemID=8" + suffix},
        {{"path", "{ 1, 2 }, { 5 }"}, "Path Vector was not valid! [path={ 5 }" + suffix},
        {{"path", "{ a, b }"}, "Path Vector was not valid! [path={ a, b }" + suffix},
        {{"path", "{ 1, 2, 3 }"}, "Path Vector was not valid! [path={ 1, 2, 3 }" + suffix},
        {{"targetGroups", "0,x"}, "Group ID was not a valid integer! [ID=x" + suffix},
        {{"dropEntities", "two"}, "Entity ID was not a valid integer! [ID=two" + suffix},
        {{"dropEntities", "2, 5"}, "Entity ID does not exist! [entityID=5" + suffix},
        {{"attackDelay", "soon"},
         "\"attackDelay\" is not a valid number! [section=Grunt][value=soon" + suffix},
    };
    for (const auto& [change, message] : cases) {
        // The copy lets each case break exactly one key while the rest stay valid.
        auto broken = config;
        broken["Grunt"][change.first] = change.second;
        // A new enemy for each case keeps a partly filled enemy from an earlier failed init out of
        // the next case.
        EnemyEntity enemy;
        enemy.map = actors.map.get();
        enemy.directions = 1;
        // Messages raised by the enemy's own code are matched with its file tag. The attackDelay
        // message starts with a quote and is matched with an empty tag instead.
        const bool own = message.rfind("\"", 0) != 0;
        EXPECT_EQ(test::firstLine([&] { enemy.init(broken, "Grunt"); },
                                  own ? "[File=src/Entities/EnemyEntity" : ""),
                  message)
            << change.first << " = " << change.second;
    }
    // The erased keys cover a movement value, a flag, a list and a skin. Each must be present, and
    // its absence is reported as a missing key.
    for (const char* key : {"agroTurnAcceleration", "randomRoam", "dropEntities", "skinDead"}) {
        auto broken = config;
        broken["Grunt"].erase(key);
        EnemyEntity enemy;
        enemy.map = actors.map.get();
        enemy.directions = 1;
        EXPECT_EQ(test::firstLine([&] { enemy.init(broken, "Grunt"); }),
                  "Could not find \"" + std::string(key) + "\" key in configuration! [section=Grunt" +
                      suffix);
    }
}

TEST_F(EnemyEntityTest, CopyCarriesItsOwnItemsAndStartsAfreshAndResetReturnsToTheStart) {
    grunt.init(config, "Grunt");
    grunt.position = Vec2f(5.5f, 1.25f);
    grunt.updateBounds();
    // becomeAgro and the fields set after it give the grunt live state. The copy checks below show
    // that none of it carries over, while the configured sets do.
    grunt.becomeAgro();
    grunt.behaviour = EnemyEntity::AGRO;
    grunt.target = actors.map->getEntity(1);
    grunt.attackTimer = 300.0f;
    grunt.wayPointIndex = 2;
    grunt.steering.speed = 2.0f;
    grunt.steering.path.push_back(Vec2f(9.0f, 9.0f));

    // The factory makes a blank ENEMY for copyEntity to fill.
    auto made = IEntity::getEntityObject(IEntity::ENEMY);
    copyEntity(*made, grunt);
    auto& copy = static_cast<EnemyEntity&>(*made);

    EXPECT_EQ(copy.wayPoints, grunt.wayPoints);
    EXPECT_EQ(copy.targetGroups, grunt.targetGroups);
    EXPECT_EQ(copy.directItems, grunt.directItems);
    EXPECT_EQ(copy.dropEntities, grunt.dropEntities);
    EXPECT_FLOAT_EQ(copy.agro.maxMoveSpeed, 2.5f);
    EXPECT_FLOAT_EQ(copy.normal.viewDistance, 4.0f);
    EXPECT_FLOAT_EQ(copy.attackDelay, 800.0f);
    EXPECT_EQ(copy.homeFloor, 2);
    EXPECT_TRUE(copy.loopPath);
    EXPECT_EQ(copy.baseName, grunt.baseName);
    EXPECT_EQ(copy.idle.animators[0].getSkinName().toStdString(), "idle0");

    const auto own = copy.inventoryStore.getItems();
    ASSERT_EQ(own.size(), 2u);
    // The copy gets its own item objects, owned by the copy, and its weapon points at its own club
    // rather than the grunt's.
    EXPECT_NE(own[1], grunt.weapon);
    EXPECT_EQ(own[1]->owner, &copy);
    EXPECT_EQ(own[0]->count, 2);
    EXPECT_EQ(copy.weapon, own[1]);

    EXPECT_EQ(copy.target, nullptr);
    EXPECT_FLOAT_EQ(copy.attackTimer, 0.0f);
    EXPECT_EQ(copy.wayPointIndex, 0u);
    EXPECT_FLOAT_EQ(copy.steering.speed, 0.0f);
    EXPECT_TRUE(copy.steering.path.empty());
    // Steering starts with its target at the entity's own position, (5.5, 1.25), so a fresh copy
    // stands still.
    EXPECT_EQ(copy.steering.targetPoint, Vec2f(5.5f, 1.25f));
    EXPECT_EQ(copy.state, EnemyEntity::IDLE);

    // Reset on the original: its own weapon copy back in hand, still, calm and reseeded from the tick.
    grunt.weapon = own[1];
    // reset seeds the enemy's random generator from the global tick. Seeding std::mt19937 with
    // 4242 must therefore give the same first value.
    tick = 4242u;
    grunt.reset();
    // reset picks the weapon again from the grunt's own inventory, replacing the copy's club that
    // was put in its hand above.
    EXPECT_EQ(grunt.weapon, grunt.inventoryStore.getItems()[1]);
    EXPECT_EQ(grunt.target, nullptr);
    EXPECT_EQ(grunt.wayPointIndex, 0u);
    EXPECT_FLOAT_EQ(grunt.attackTimer, 0.0f);
    EXPECT_FLOAT_EQ(grunt.steering.speed, 0.0f);
    EXPECT_TRUE(grunt.steering.path.empty());
    EXPECT_EQ(grunt.steering.targetPoint, Vec2f(5.5f, 1.25f));
    EXPECT_EQ(grunt.nextBehaviour, EnemyEntity::ROAM);
    // reset restores the normal movement set even though becomeAgro was called earlier.
    EXPECT_FLOAT_EQ(grunt.viewDistance, 4.0f) << "the normal set again";
    EXPECT_FLOAT_EQ(grunt.steering.maxMoveSpeed, 1.5f);
    std::mt19937 expected(4242u);
    EXPECT_EQ(grunt.random(), expected());
    // reset is what ties the sound to the entity's position.
    EXPECT_EQ(grunt.sound.getPositionHolder(), &grunt.position);
}

TEST_F(EnemyEntityTest, ADeadEnemyCopiesDeadWithItsRewardsHandedOut) {
    grunt.init(config, "Grunt");
    grunt.health = -3.0f;
    grunt.state = EnemyEntity::DEAD;
    grunt.nextState = EnemyEntity::DEAD;
    grunt.behaviour = EnemyEntity::NONE;
    // Unlike the live grunt above, whose copy starts IDLE, a dead one keeps DEAD, NONE and the
    // dropped flag in its copy, so it is not brought back to life.
    grunt.dropped = true;
    EnemyEntity copy;
    copy.copyFrom(grunt);
    EXPECT_EQ(copy.state, EnemyEntity::DEAD);
    EXPECT_EQ(copy.nextState, EnemyEntity::DEAD);
    EXPECT_EQ(copy.behaviour, EnemyEntity::NONE);
    EXPECT_TRUE(copy.dropped);
}

TEST_F(EnemyEntityTest, AnswersForItemsItHoldsAndTakesWhatItIsGiven) {
    grunt.init(config, "Grunt");
    EnemyEntity asker;
    asker.map = actors.map.get();
    EntityEvent ask;
    ask.type = EntityEvent::ITEM_ASKED;
    ask.source = &asker;
    ask.itemID = 3;
    ask.item = actors.map->getItem(3);
    // The grunt does not hold item 3, so it sends nothing back to the asker.
    grunt.event(ask);
    EXPECT_TRUE(asker.inventoryStore.getItems().empty()) << "not held: no answer";

    EntityEvent give;
    give.type = EntityEvent::ITEM_GIVEN;
    give.item = actors.map->getItem(3);
    // ITEM_GIVEN puts the event's item into the grunt's own inventory.
    grunt.event(give);
    ASSERT_TRUE(grunt.inventoryStore.hasItem(3));
    // The same question, now that item 3 is held, makes the grunt hand the item to the event's
    // source.
    grunt.event(ask);
    ASSERT_EQ(asker.inventoryStore.getItems().size(), 1u) << "the answer hands the item over";
    EXPECT_EQ(asker.inventoryStore.getItems()[0]->id, 3);
}
