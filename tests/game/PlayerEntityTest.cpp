/*
 * Loads a player from a config text built from item sections, two melee weapon sections and a hero
 * section, then checks what init, copyEntity, event and reset do with it. The actor map fixture
 * supplies the map, the skin config and the sound files. Each test sets map and directions on the
 * player before init. Error cases swap single lines of the hero section and compare the first
 * logged message. The copy test also checks the map's count of item copies, so each carried item
 * must be cloned for its new owner.
 */
#include "Entities/PlayerEntity.h"

#include "Item.h"
#include "game/ActorMap.h"
#include "support/FirstLine.h"
#include "support/MapFixture.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using String = dun::Util::BasicString<char>;

namespace {

// A loot (1), a key (3) and two weapons (2, 4), each weapon with a melee attack.
const std::string items = "[Items]\n"
                          "Coin = 1\nSword = 2\nKey = 3\nAxe = 4\n"
                          "[Coin]\ntype = loot\ninventoryName = Coin\nshowInInventory = 1\n"
                          "[Key]\ntype = key\ninventoryName = Key\nshowInInventory = 0\n";

// Builds a weapon section named after its header; the skin config line goes in just before the
// three weapon skin keys.
std::string weapon(const std::string& section, const std::string& skinConfigLine) {
    return "[" + section + "]\ntype = weapon\ninventoryName = " + section +
           "\nshowInInventory = 1\nuseAgroRadius = 4\nattackGroup = 0\nattackSeeInFog = 1\n"
           "attackDirections = 1\ndamage = 5\ntargetGroups = 1\nexpiryDelay = 0\nactivateDelay = 0\n"
           "attackingTime = 200\nhitAgroRadius = 0\nweaponType = melee\nsticky = 0\nmeleeConeAngle = 90\n"
           "meleeConeRadius = 1.5\n" +
           skinConfigLine + "skinInactive = inactive\nskinActive = active\nskinAttacking = attacking\n";
}

// The inventory line lists the coin (1) twice; the tests expect it to stack into one entry of
// count 2, and expect the sword (2), the first weapon listed, to be equipped by init.
std::string heroSection(const std::string& skinConfigLine) {
    return "[Entities]\nHero = 0\n[Hero]\ntype = player\n"
           "viewDistance = 6\nmoveAcceleration = 20\nturnAcceleration = 10\nmaxMoveSpeed = 3\n"
           "maxTurnSpeed = 25\nhealth = 80\ninventory = 1, 3, 2, 1, 4\ninvincibilityTime = 1000\n"
           "invincibilityFlickerTime = 100\ndyingTime = 750\n" +
           skinConfigLine + "skinMove = move\nskinIdle = idle\nskinDead = dead\nskinDying = dying\n";
}

class PlayerEntityTest : public testing::Test {
protected:
    // Loads the shared items, the sword, the axe and the given hero section into the actor map;
    // settings are passed separately.
    dun::Media::Config load(const std::string& hero, const std::string& settings = "") {
        return actors.load(items + weapon("Sword", actors.skinConfigLine()) +
                               weapon("Axe", actors.skinConfigLine()) + hero,
                           settings);
    }
    std::string hero() { return heroSection(actors.skinConfigLine()); }

    test::ActorMap actors;
    // Default-constructed; each test wires its map and directions before init.
    PlayerEntity player;
};

} // namespace

TEST_F(PlayerEntityTest, ReadsItsKeysCarriesCopiesAndEquipsTheFirstWeapon) {
    const std::string step = actors.soundFile("step.mp3");
    auto config = load(hero() + "moveSound = " + step + "\n");
    player.map = actors.map.get();
    player.directions = 1;
    player.name = "[PLAYER] Hero";
    // name is set before init, and the last check expects init to keep it as baseName.
    player.init(config, "Hero");

    EXPECT_FLOAT_EQ(player.viewDistance, 6.0f);
    EXPECT_FLOAT_EQ(player.steering.moveAcceleration, 20.0f);
    EXPECT_FLOAT_EQ(player.steering.turnAcceleration, 10.0f);
    EXPECT_FLOAT_EQ(player.steering.maxMoveSpeed, 3.0f);
    EXPECT_FLOAT_EQ(player.steering.maxTurnSpeed, 25.0f);
    EXPECT_FLOAT_EQ(player.health, 80.0f);
    EXPECT_FLOAT_EQ(player.invincibilityTime, 1000.0f);
    EXPECT_FLOAT_EQ(player.invincibilityFlickerTime, 100.0f);
    EXPECT_FLOAT_EQ(player.dyingTime, 750.0f);
    EXPECT_FLOAT_EQ(player.fieldOfView, 45.0f) << "the constructor's cone is kept";
    EXPECT_FALSE(player.spawnable);
    EXPECT_EQ(player.inventory, &player.inventoryStore);

    // The loot listed twice stacks into one copy; every copy is the player's own.
    const auto held = player.inventoryStore.getItems();
    std::vector<std::int32_t> ids;
    for (IItem* item : held) {
        ids.push_back(item->id);
        EXPECT_EQ(item->owner, &player);
        EXPECT_NE(item, actors.map->getItem(item->id)) << "a copy, never the prototype";
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 3, 2, 4}));
    EXPECT_EQ(held[0]->count, 2);
    ASSERT_NE(player.weapon, nullptr);
    EXPECT_EQ(player.weapon, held[2]) << "the first weapon listed is equipped";
    EXPECT_EQ(player.weapon->name.toStdString(), "[CLONE] [WEAPON] [map=Crypt][item=Sword]");

    // With directions at 1, each animation's animator is named with index 0 after its skin; the
    // life animator carries no index.
    EXPECT_EQ(player.lifeAnimator.getSkinName().toStdString(), "life");
    EXPECT_EQ(player.moving.animators[0].getSkinName().toStdString(), "move0");
    EXPECT_EQ(player.idle.animators[0].getSkinName().toStdString(), "idle0");
    EXPECT_EQ(player.dead.animators[0].getSkinName().toStdString(), "dead0");
    EXPECT_EQ(player.dying.animators[0].getSkinName().toStdString(), "dying0");
    EXPECT_EQ(player.idle.count, 1);
    // Only the sound given in the section is loaded; the absent idle sound keeps an empty name and
    // no object.
    EXPECT_EQ(player.soundNames[WalkerEntity::MOVE_SOUND].toStdString(), step);
    EXPECT_NE(player.sounds[WalkerEntity::MOVE_SOUND], nullptr);
    EXPECT_TRUE(player.soundNames[WalkerEntity::IDLE_SOUND].isEmpty());
    EXPECT_EQ(player.sounds[WalkerEntity::IDLE_SOUND], nullptr);
    EXPECT_EQ(player.state, PlayerEntity::IDLE);
    EXPECT_EQ(player.nextState, PlayerEntity::IDLE);
    EXPECT_EQ(player.baseName.toStdString(), "[PLAYER] Hero");
}

TEST_F(PlayerEntityTest, EmptyInventoryMeansNoItemsAndNoWeaponAndPickedUpWeaponsAreNotEquipped) {
    // An empty inventory line is accepted and yields no items.
    auto config = load(test::replaceLine(hero(), "inventory = 1, 3, 2, 1, 4", "inventory ="));
    player.map = actors.map.get();
    player.directions = 1;
    player.init(config, "Hero");
    EXPECT_TRUE(player.inventoryStore.getItems().empty());
    EXPECT_EQ(player.weapon, nullptr);

    // A weapon given later is stored but not equipped.
    EntityEvent given;
    given.type = EntityEvent::ITEM_GIVEN;
    given.item = actors.map->getItem(2);
    player.event(given);
    ASSERT_EQ(player.inventoryStore.getItems().size(), 1u);
    EXPECT_EQ(player.weapon, nullptr);
}

TEST_F(PlayerEntityTest, InitMessages) {
    const std::string suffix = "[map=Crypt][entity=Hero]";
    const std::string lifeSettings = "overlaySkinConfig = " + actors.skinConfig + "\n";
    struct Case {
        std::string from, to, settings, message;
    };
    // Each case replaces one hero line, where an empty replacement removes it, and may replace the
    // settings; it then expects the first logged message. The last case keeps the hero whole and
    // drops lifeSkin from the settings.
    const std::vector<Case> cases{
        {"inventory = 1, 3, 2, 1, 4", "inventory = 1, x", "",
         "Item ID was not a valid integer! [ID=x]" + suffix},
        {"inventory = 1, 3, 2, 1, 4", "inventory = 3, 9", "", "Item ID does not exist! [itemID=9]" + suffix},
        {"dyingTime = 750", "", "",
         "Could not find \"dyingTime\" key in configuration! [section=Hero]" + suffix},
        {"health = 80", "health = lots", "",
         "\"health\" is not a valid number! [section=Hero][value=lots]" + suffix},
        {"skinDying = dying", "", "",
         "Could not find \"skinDying\" key in configuration! [section=Hero]" + suffix},
        {"health = 80", "health = 80", lifeSettings,
         "Could not find \"lifeSkin\" key in configuration! [section=Settings]" + suffix},
    };
    // Loaded once so the map holds the items that inventory ids are checked against; each case
    // then inits a fresh player from its own config.
    load(hero());
    const std::string fullSettings = "overlaySkinConfig = " + actors.skinConfig + "\nlifeSkin = life\n";
    for (const Case& c : cases) {
        auto config = test::configFrom("[Settings]\n" + (c.settings.empty() ? fullSettings : c.settings) +
                                       test::replaceLine(hero(), c.from, c.to));
        PlayerEntity hero;
        hero.map = actors.map.get();
        hero.directions = 1;
        // Messages about item ids are looked for with the player source's file tag as origin, the
        // others with none.
        const std::string origin = c.message.rfind("Item", 0) == 0 ? "[File=src/Entities/PlayerEntity" : "";
        EXPECT_EQ(test::firstLine([&] { hero.init(config, "Hero"); }, origin), c.message) << c.to;
    }
}

TEST_F(PlayerEntityTest, CopyCarriesItsOwnItemsWithTheSameWeaponEquippedAndStartsAfresh) {
    auto config = load(hero());
    player.map = actors.map.get();
    player.directions = 1;
    player.name = "[PLAYER] Hero";
    player.init(config, "Hero");
    // Equip the axe, the second weapon, and leave the player mid-stride and hurt.
    player.weapon = player.inventoryStore.getItems()[3];
    player.position = dun::Util::Vec2f(3.25f, 4.75f);
    player.updateBounds();
    player.health = 30.0f;
    player.state = PlayerEntity::MOVING;
    player.steering.speed = 2.0f;
    player.invincibilityTimer = 400.0f;
    player.hidden = true;
    // An arbitrary held key slot, checked on the copy below.
    player.keyDown[22] = true;
    player.steering.path.push_back(dun::Util::Vec2f(1.0f, 1.0f));

    // Copying must add exactly one item copy to the map for each carried item.
    const std::size_t copiesBefore = actors.map->getItemCopyCount();
    auto made = IEntity::getEntityObject(IEntity::PLAYER);
    copyEntity(*made, player);
    auto& copy = static_cast<PlayerEntity&>(*made);

    EXPECT_EQ(copy.baseName, player.baseName);
    EXPECT_FLOAT_EQ(copy.health, 30.0f);
    EXPECT_FLOAT_EQ(copy.steering.maxMoveSpeed, 3.0f);
    EXPECT_FLOAT_EQ(copy.steering.turnAcceleration, 10.0f);
    EXPECT_FLOAT_EQ(copy.invincibilityFlickerTime, 100.0f);
    EXPECT_FLOAT_EQ(copy.dyingTime, 750.0f);
    EXPECT_EQ(copy.lifeAnimator.getSkinName().toStdString(), "life");
    EXPECT_EQ(copy.dying.animators[0].getSkinName().toStdString(), "dying0");

    const auto own = copy.inventoryStore.getItems();
    const auto original = player.inventoryStore.getItems();
    ASSERT_EQ(own.size(), original.size());
    EXPECT_EQ(actors.map->getItemCopyCount(), copiesBefore + own.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_NE(own[i], original[i]);
        EXPECT_EQ(own[i]->id, original[i]->id);
        EXPECT_EQ(own[i]->owner, &copy);
    }
    EXPECT_EQ(copy.weapon, own[3]) << "the axe is equipped on the copy too";
    EXPECT_EQ(copy.inventory, &copy.inventoryStore);

    // It stands where the original stands, idle, without the original's hurry or hurt flicker.
    EXPECT_EQ(copy.state, PlayerEntity::IDLE);
    EXPECT_FLOAT_EQ(copy.steering.speed, 0.0f);
    EXPECT_TRUE(copy.steering.path.empty());
    EXPECT_FLOAT_EQ(copy.steering.targetPoint[0], 3.25f);
    EXPECT_FLOAT_EQ(copy.steering.targetPoint[1], 4.75f);
    // (3, 4) is the cell that holds (3.25, 4.75).
    EXPECT_EQ(copy.steering.targetTile, dun::Util::Vec2i(3, 4));
    EXPECT_FLOAT_EQ(copy.invincibilityTimer, 0.0f);
    EXPECT_FALSE(copy.hidden);
    EXPECT_FALSE(copy.keyDown[22]);
}

TEST_F(PlayerEntityTest, ResetForgetsHeldKeysButtonsAndTheOpenInventory) {
    player.mouseHeld = true;
    player.keyDown[0] = true;
    player.keyDown[80] = true;
    player.inventoryOpen = true;
    player.health = 12.0f;
    // The position holder is cleared first, so the check below shows that reset points the sound
    // back at the player's position.
    player.sound.setPositionHolder(nullptr);
    player.reset();
    EXPECT_FALSE(player.mouseHeld);
    EXPECT_FALSE(player.keyDown[0]);
    EXPECT_FALSE(player.keyDown[80]);
    EXPECT_FALSE(player.inventoryOpen);
    // Health is left as it was.
    EXPECT_FLOAT_EQ(player.health, 12.0f);
    EXPECT_EQ(player.sound.getPositionHolder(), &player.position);
}
