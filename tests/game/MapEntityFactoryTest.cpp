/*
 * Drives `Map::entityFactory` through an `ActorMap` fixture on a configuration built in the test.
 * The configuration has five entities, one tile and one 8 × 8 floor. The first test checks how
 * each entity is named, placed and initialised, and which floor sets and map lists it joins. The
 * second feeds single-line edits of the same text and compares the first line of each failure,
 * together with the source file expected to raise it. `entityFactoryError` does the work each
 * time: it loads the text, makes floor 0, runs the factory and measures the load progress.
 */
#include "Entity.h"
#include "Map.h"
#include "MapFloor.h"
#include "Tile.h"
#include "game/ActorMap.h"
#include "support/FirstLine.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>

using dun::Util::Vec2f;

namespace {

// A player (Hero, 0) on floor 0, a pillar (3) beside it, a pressure plate (4), a note (5) and a trap
// template (6) on no floor; the tile Rock (7) and the floor Ground (0, 8 × 8).
std::string content(const std::string& skinConfigLine) {
    // Only Hero and Pillar get the skin-config line, since they are the entities with skins;
    // Spikes has no "floor" key and so stays a template.
    return "[Tiles]\nRock = 7\n[Rock]\ntype = void\n"
           "[Floors]\nGround = 0\n"
           "[Entities]\nHero = 0\nPillar = 3\nPlate = 4\nNote = 5\nSpikes = 6\n"
           "[Hero]\ntype = player\nfloor = 0\nposition = { 1.5, 2.5 }\ndimensions = { 0.5, 0.5 }\n"
           "direction = -90\ngroup = 2.9\nseeInFog = 0\ndirections = 8\n"
           "maxHeuristic = 40\nheuristic door = -5\nheuristic enemy = 3\nheuristicEntity3 = 6\n"
           "heuristicEntity99 = 1\nheuristicTile7 = 2\nheuristic wall = 9\n"
           "viewDistance = 6\nmoveAcceleration = 20\nturnAcceleration = 10\nmaxMoveSpeed = 3\n"
           "maxTurnSpeed = 25\nhealth = 80\ninventory =\ninvincibilityTime = 1000\n"
           "invincibilityFlickerTime = 100\ndyingTime = 750\n" +
           skinConfigLine +
           "skinMove = move\nskinIdle = idle\nskinDead = dead\nskinDying = dying\n"
           "[Pillar]\ntype = static\nfloor = 0\nposition = { 4, 4 }\ndimensions = { 1, 0 }\n"
           "direction = 450\ngroup = 0\nseeInFog = 1\ndirections = 4\n" +
           skinConfigLine +
           "skinIdle = idle\n"
           "[Plate]\ntype = trigger\nfloor = 0\nposition = { 2, 2 }\ndimensions = { 0, 0 }\n"
           "direction = 0\ngroup = 0\nseeInFog = 1\ndirections = 1\n"
           "targetEntities = 5\noneUse = 0\ndelay = 0\ntriggerOnTouchGroups = 2\n"
           "[Note]\ntype = text\nmessage = Hello\nhoverTime = 1000\n"
           "[Spikes]\ntype = trap\nposition = { 0, 0 }\ndimensions = { 1, 1 }\ndirection = 0\ngroup = 5\n"
           "seeInFog = 1\ndirections = 1\nhealth = 1\noneUse = 0\nstayTriggered = 0\n"
           "triggerOnTouchGroups = 2\nattackGroups = 2\ntouchDelay = 0\nautoIntervalDelay = 0\n"
           "triggeringTime = 1\ntriggeredTime = 1\nresettingTime = 1\ndyingTime = 1\nidleDamage = 0\n"
           "triggeringDamage = 1\ntriggeredDamage = 1\nresettingDamage = 0\ndyingDamage = 0\ndeadDamage = "
           "0\n";
}

// Loads the content up to the entity factory; its first failure line, or "<no exception>". `progress`
// gets how far the factory moved the load progress.
std::string entityFactoryError(test::ActorMap& actors, const std::string& text,
                               const std::string& source = "src/Map", std::int32_t* progress = nullptr) {
    // Floor 0 is made at 8 × 8 after loading and before the factory runs, since Hero, Pillar and
    // Plate are placed on it.
    auto config = actors.load(text);
    actors.map->getFloor(0).create(0, {8, 8});
    const std::int32_t before = actors.map->getLoadProgress();
    // The expected source path goes to `firstLine` as a "[File=" prefix; cases set it to the file
    // whose check should raise the error.
    const std::string error = test::firstLine([&] { actors.map->entityFactory(config); }, "[File=" + source);
    if (progress != nullptr) {
        *progress = actors.map->getLoadProgress() - before;
    }
    return error;
}

} // namespace

TEST(MapEntityFactory, NamesPlacesAndInitialisesEveryEntity) {
    test::ActorMap actors;
    Map& map = *actors.map;
    std::int32_t progress = 0;
    ASSERT_EQ(entityFactoryError(actors, content(actors.skinConfigLine()), "src/Map", &progress),
              "<no exception>");

    IEntity* hero = map.getEntity(0);
    IEntity* pillar = map.getEntity(3);
    IEntity* plate = map.getEntity(4);
    IEntity* note = map.getEntity(5);
    IEntity* spikes = map.getEntity(6);
    EXPECT_EQ(map.getPlayer(), hero);
    EXPECT_EQ(pillar->name.toStdString(), "[STATIC] [map=Crypt][entity=Pillar]");
    EXPECT_EQ(note->name.toStdString(), "[TEXT] [map=Crypt][entity=Note]");

    EXPECT_EQ(hero->position, Vec2f(1.5f, 2.5f));
    EXPECT_EQ(hero->dimensions, Vec2f(0.5f, 0.5f));
    // Directions wrap into 0–360: -90 becomes 270, and 450 on Pillar becomes 90.
    EXPECT_EQ(hero->direction, 270.0f);
    EXPECT_EQ(pillar->direction, 90.0f);
    EXPECT_EQ(hero->group, 2) << "truncated";
    EXPECT_FALSE(hero->seeInFog);
    EXPECT_EQ(pillar->directions, 4);
    EXPECT_EQ(hero->maxHealth, 80.0f) << "taken from the health init left";

    // Path costs: stored only when given, never below 0; entity and tile keys by registered ID.
    EXPECT_EQ(hero->maxHeuristic, 40);
    // The door cost -5 is stored as 0, enemy keeps 3, and static, which is not given, reads 1.
    EXPECT_EQ(hero->heuristicByType[static_cast<std::size_t>(IEntity::heuristicSlot(IEntity::DOOR))], 0);
    EXPECT_EQ(hero->heuristicByType[static_cast<std::size_t>(IEntity::heuristicSlot(IEntity::ENEMY))], 3);
    EXPECT_EQ(hero->heuristicByType[static_cast<std::size_t>(IEntity::heuristicSlot(IEntity::STATIC))], 1);
    // "heuristicEntity99" is dropped because no entity 99 is registered; entity 3, Pillar, keeps
    // its cost of 6.
    EXPECT_EQ(hero->heuristicEntity, (std::map<std::int32_t, std::int32_t>{{3, 6}}));
    EXPECT_EQ(hero->heuristicTile, (std::map<const ITile*, std::int32_t>{{map.getTile(7), 2}}));
    EXPECT_EQ(hero->heuristicWall, 9);
    // No solid cost is given in the configuration, and the value reads 1.
    EXPECT_EQ(hero->heuristicSolid, 1);
    EXPECT_EQ(pillar->maxHeuristic, 0) << "only dynamic entities read path costs";

    // Floors: dynamic or static set by kind; a template without "floor" stays on none.
    MapFloor& ground = map.getFloor(0);
    EXPECT_EQ(hero->currentFloor, &ground);
    EXPECT_TRUE(ground.getDynamicEntities().contains(hero));
    EXPECT_TRUE(ground.getDynamicEntities().contains(plate));
    // Pillar's dimensions are { 1, 0 }, which a static entity may have but a dynamic one may not
    // (see the Hero case below).
    EXPECT_TRUE(ground.getStaticEntities().contains(pillar)) << "a static entity may have a zero side";
    EXPECT_EQ(spikes->currentFloor, nullptr);
    EXPECT_FALSE(ground.getEntities().contains(spikes));
    EXPECT_FALSE(ground.getEntities().contains(note));

    // Note is a text entity with no floor, so it goes only to the map's passive list.
    EXPECT_EQ(map.getPassiveEntities(), std::vector<IEntity*>{note});
    EXPECT_EQ(ground.getTriggers().getEntities(), std::vector<IEntity*>{plate});
    // Five entities plus one final step give 6.
    EXPECT_EQ(progress, 6) << "one per entity and one at the end";
}

TEST(MapEntityFactory, Messages) {
    // Each case replaces the text `from` with `to` in a fresh map; errors raised outside the map's
    // own code name their source file.
    const struct {
        std::string from, to, message;
        std::string source = "src/Map";
    } cases[] = {
        {"[Pillar]\ntype = static\nfloor = 0\nposition = { 4, 4 }", "[Pillar]\ntype = static\nfloor = 0",
         "Could not find \"position\" key in configuration! [section=Pillar][map=Crypt][entity=Pillar]",
         "src/Managers/ConfigManager"},
        {"direction = 450", "direction = west",
         "\"direction\" is not a valid number! [section=Pillar][value=west][map=Crypt][entity=Pillar]",
         "src/Managers/ConfigManager"},
        {"[Pillar]\ntype = static\nfloor = 0\nposition = { 4, 4 }\ndimensions = { 1, 0 }",
         "[Pillar]\ntype = static\nfloor = 0\nposition = { 4, 4 }\ndimensions = { 1, -0.5 }",
         "Entity cannot have negative dimensions! [map=Crypt][entity=Pillar][dimensions={ 1, -0.5 }]"},
        {"seeInFog = 1\ndirections = 4", "seeInFog = 1\ndirections = 3",
         "Entity in map configuration does not have a valid \"directions\" setting (1, 4 or 8 only)! "
         "[map=Crypt][entity=Pillar][directions=3]"},
        {"seeInFog = 1\ndirections = 4", "seeInFog = 1\ndirections = 4e12",
         "Entity in map configuration does not have a valid \"directions\" setting (1, 4 or 8 only)! "
         "[map=Crypt][entity=Pillar][directions=4e12]"},
        {"dimensions = { 0.5, 0.5 }", "dimensions = { 1, 0 }",
         "Dynamic entity cannot have <= 0 dimensions! [map=Crypt][entity=Hero][dimensions={ 1, 0 }]"},
        {"maxHeuristic = 40", "",
         "Could not find \"maxHeuristic\" key in configuration! [section=Hero][map=Crypt][entity=Hero]",
         "src/Managers/ConfigManager"},
        {"heuristic enemy = 3", "heuristic enemy = many",
         "\"heuristic enemy\" is not a valid number! [section=Hero][value=many][map=Crypt][entity=Hero]",
         "src/Managers/ConfigManager"},
        // Even a template that would never be placed.
        {"[Spikes]\ntype = trap", "[Spikes]\ntype = trap\nfloor = 5",
         "Entity validation failed, returned floor that doesn't exist! [map=Crypt][entity ID=6][floor ID=5]"},
        {"[Hero]\ntype = player", "[Hero]\ntype = static",
         "Could not find a player entity section in map configuration! [map=Crypt]"},
        {"targetEntities = 5", "targetEntities = 8",
         "Entity target ID does not exist! [entityID=8][map=Crypt][entity=Plate]",
         "src/Entities/TriggerEntity"},
    };
    // A new `ActorMap` for each case keeps one case's entities from leaking into the next.
    for (const auto& c : cases) {
        test::ActorMap actors;
        const std::string text = test::replaceLine(content(actors.skinConfigLine()), c.from, c.to);
        EXPECT_EQ(entityFactoryError(actors, text, c.source), c.message) << c.to;
    }

    // A second player, complete in itself, fails on the later key.
    test::ActorMap actors;
    std::string text = content(actors.skinConfigLine());
    // The Hero section runs from its header up to the Pillar header, which follows it directly.
    const auto heroStart = text.find("[Hero]\n");
    const auto heroEnd = text.find("[Pillar]\n");
    std::string second = text.substr(heroStart, heroEnd - heroStart);
    // The first 6 characters are the header "[Hero]", which is renamed to "[Hiro]".
    second.replace(0, 6, "[Hiro]");
    // Hiro gets ID 1 and its section is appended at the end; it is a complete player of its own,
    // so the error names it as the later player.
    text = test::replaceLine(text, "Note = 5", "Note = 5\nHiro = 1") + second;
    EXPECT_EQ(entityFactoryError(actors, text),
              "Cannot have more than one player entity in map! [map=Crypt][entity=Hiro]");
}
