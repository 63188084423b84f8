/*
 * Tests the item kinds and the map's item factory. IItem::getItemObject makes a bare key, loot or
 * weapon by name or by enum value. itemFactory reads the [Items] list and each item's section into
 * the map. copyItem copies a configured item into another of the same kind. A WeaponItem builds an
 * attack template at load time and spawns an AttackEntity for its holder on each use. Errors are
 * checked through the first line of the thrown message, with test::firstLine given the source path
 * that should raise them.
 */
#include "Item.h"

#include "Entities/AttackEntity.h"
#include "Entity.h"
#include "Inventory.h"
#include "Items/LootItem.h"
#include "Items/WeaponItem.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "System/Window.h"
#include "support/FirstLine.h"
#include "support/SkinFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

std::string str(const dun::Util::BasicString<char>& text) {
    return text.toStdString();
}

// The first line of what the item factory throws for the "Items" part of a map named "Vault".
std::string itemFactoryError(const std::string& items, const std::string& origin = "[File=src/") {
    // Each call uses a fresh map, so every case starts empty. populateManagers runs before
    // itemFactory, as in the other tests.
    Map map;
    auto config = test::configFrom("[Settings]\nname = Vault\n[Tiles]\n[Floors]\n[Entities]\n" + items);
    return test::firstLine(
        [&] {
            map.populateManagers(config);
            map.itemFactory(config);
        },
        origin);
}

} // namespace

TEST(Item, ObjectsByNameAndKind) {
    const struct {
        const char* name;
        IItem::ItemType type;
        bool stackable, weapon;
    } kinds[] = {{"key", IItem::KEY, false, false},
                 {"loot", IItem::LOOT, true, false},
                 {"weapon", IItem::WEAPON, false, true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Each kind is built both from its name and from its enum value, and both objects must
        // agree.
        for (const auto& item : {IItem::getItemObject(kind.name), IItem::getItemObject(kind.type)}) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->type, kind.type);
            EXPECT_EQ(item->stackable, kind.stackable);
            EXPECT_EQ(item->isWeapon, kind.weapon);
            // A bare object has ID -1 and count 0 and shows in the inventory until the factory
            // reads its keys.
            EXPECT_EQ(item->id, -1);
            EXPECT_EQ(item->count, 0);
            EXPECT_TRUE(item->showInInventory);
        }
    }
    // Names are case sensitive: "Key" is refused while "key" is accepted.
    EXPECT_EQ(test::firstLine([] { IItem::getItemObject(""); }, "[File=src/Item"),
              "Empty item type object requested!");
    EXPECT_EQ(test::firstLine([] { IItem::getItemObject("Key"); }, "[File=src/Item"),
              "Unknown item type object requested! [type=Key]");
    // The value 3 is none of the three kinds tested above.
    EXPECT_EQ(
        test::firstLine([] { IItem::getItemObject(static_cast<IItem::ItemType>(3)); }, "[File=src/Item"),
        "Unknown item type enum object requested!");
}

TEST(Item, FactoryNamesItemsAndReadsTheirCommonKeys) {
    Map map;
    auto config = test::configFrom("[Settings]\nname = Vault\n[Tiles]\n[Floors]\n[Entities]\n"
                                   "[Items]\nBrass = 4\nGold = 9\n"
                                   "[Brass]\ntype = key\ninventoryName = Brass key\nshowInInventory = 1\n"
                                   "[Gold]\ntype = loot\ninventoryName =\nshowInInventory = 0\n");
    map.populateManagers(config);
    map.itemFactory(config);
    IItem* brass = map.getItem(4);
    IItem* gold = map.getItem(9);
    ASSERT_NE(brass, nullptr);
    ASSERT_NE(gold, nullptr);
    // The factory names each item "[" + its kind + "] [map=" + map name + "][item=" + section +
    // "]", and the ID comes from the [Items] list.
    EXPECT_EQ(str(brass->name), "[KEY] [map=Vault][item=Brass]");
    EXPECT_EQ(brass->id, 4);
    EXPECT_EQ(str(brass->inventoryName), "Brass key");
    // The inventory text is set from the inventory name.
    EXPECT_EQ(str(brass->inventoryText.text), "Brass key");
    EXPECT_TRUE(brass->showInInventory);
    EXPECT_EQ(brass->map, &map);
    EXPECT_EQ(str(gold->name), "[LOOT] [map=Vault][item=Gold]");
    // A blank display name falls back to the item's own name.
    EXPECT_EQ(str(gold->inventoryName), "[LOOT] [map=Vault][item=Gold]");
    EXPECT_FALSE(gold->showInInventory);
    EXPECT_TRUE(gold->stackable);
    // Two per item and one at the end of each factory step; registration counts nothing.
    EXPECT_EQ(map.getLoadProgress(), 3);
}

// The cases follow the order in which the keys are read: inventoryName and showInInventory, then
// for a weapon useAgroRadius, attackGroup, attackSeeInFog and attackDirections. Each case gives
// every key before the one it leaves out, so the message names that key. A value that is not a
// number is reported with the value itself.
TEST(Item, FactoryMessages) {
    const std::string weapon = "[Items]\nSword = 1\n[Sword]\ntype = weapon\ninventoryName = Sword\n"
                               "showInInventory = 1\n";
    const struct {
        std::string items, message, origin;
    } cases[] = {
        {"[Items]\nGold = 1\n[Gold]\ntype = loot\nshowInInventory = 1\n",
         "Could not find \"inventoryName\" key in configuration! [section=Gold][map=Vault][item=Gold]",
         "src/Managers/ConfigManager"},
        {"[Items]\nGold = 1\n[Gold]\ntype = loot\ninventoryName = Gold\n",
         "Could not find \"showInInventory\" key in configuration! [section=Gold][map=Vault][item=Gold]",
         "src/Managers/ConfigManager"},
        {"[Items]\nGold = 1\n[Gold]\ntype = loot\ninventoryName = Gold\nshowInInventory = yes\n",
         "\"showInInventory\" is not a valid number! [section=Gold][value=yes][map=Vault][item=Gold]",
         "src/Managers/ConfigManager"},
        {weapon,
         "Could not find \"useAgroRadius\" key in configuration! [section=Sword][map=Vault][item=Sword]",
         "src/Managers/ConfigManager"},
        {weapon + "useAgroRadius = 3\n",
         "Could not find \"attackGroup\" key in configuration! [section=Sword][map=Vault][item=Sword]",
         "src/Managers/ConfigManager"},
        {weapon + "useAgroRadius = 3\nattackGroup = 1\n",
         "Could not find \"attackSeeInFog\" key in configuration! [section=Sword][map=Vault][item=Sword]",
         "src/Managers/ConfigManager"},
        {weapon + "useAgroRadius = 3\nattackGroup = 1\nattackSeeInFog = 0\n",
         "Could not find \"attackDirections\" key in configuration! [section=Sword][map=Vault][item=Sword]",
         "src/Managers/ConfigManager"},
        {weapon + "useAgroRadius = far\n",
         "\"useAgroRadius\" is not a valid number! [section=Sword][value=far][map=Vault][item=Sword]",
         "src/Managers/ConfigManager"},
    };
    for (const auto& c : cases) {
        // The expected source path gets the "[File=" prefix that firstLine is given elsewhere.
        EXPECT_EQ(itemFactoryError(c.items, "[File=" + c.origin), c.message) << c.items;
    }
}

// Traced through the steps: event 1 with a loot raises the count to 1 and then 2, and event 2 with
// a loot lowers it to 1. A key, event 0, a null item and event 3 all leave it at 1.
TEST(Item, LootCountsOnlyStacksOfItsOwnType) {
    LootItem held;
    LootItem other;
    auto key = IItem::getItemObject(IItem::KEY);
    const struct {
        std::int32_t type;
        IItem* item;
        std::int32_t count;
    } steps[] = {{1, &other, 1}, {1, &other, 2},  {2, &other, 1}, {1, key.get(), 1},
                 {0, &other, 1}, {2, nullptr, 1}, {3, &other, 1}};
    for (const auto& step : steps) {
        held.event({step.type, step.item, 0.0f});
        EXPECT_EQ(held.count, step.count) << "event " << step.type;
    }
}

// The source sets every member the factory would set, with values that differ from a bare loot's,
// so each one is seen to arrive.
TEST(Item, CopiesTakeEveryConfiguredMember) {
    Map map;
    auto source = IItem::getItemObject(IItem::LOOT);
    source->name = "[LOOT] [map=Vault][item=Gold]";
    source->id = 9;
    source->count = 5;
    source->showInInventory = false;
    source->inventoryName = "Gold";
    source->inventoryText.text = "Gold";
    source->frame.colour = {0.5f, 0.25f, 1.0f, 1.0f};
    source->map = &map;
    auto target = IItem::getItemObject(IItem::LOOT);
    copyItem(*target, *source);
    EXPECT_EQ(str(target->name), str(source->name));
    EXPECT_EQ(target->id, 9);
    EXPECT_EQ(target->count, 5);
    EXPECT_FALSE(target->showInInventory);
    // stackable is true here as well, the same value it has on a bare loot.
    EXPECT_TRUE(target->stackable);
    EXPECT_EQ(str(target->inventoryName), "Gold");
    EXPECT_EQ(str(target->inventoryText.text), "Gold");
    EXPECT_EQ(target->frame.colour[1], 0.25f);
    EXPECT_EQ(target->map, &map);

    WeaponItem sword;
    sword.name = "[WEAPON] sword";
    sword.useAgroRadius = 4.5f;
    sword.useSound = "swing.mp3";
    AttackEntity attack;
    sword.attackTemplate = &attack;
    WeaponItem copy;
    // A weapon copy keeps the agro radius and the sound name. The attack template pointer is
    // shared, not duplicated.
    copyItem(copy, sword);
    EXPECT_EQ(copy.useAgroRadius, 4.5f);
    EXPECT_EQ(str(copy.useSound), "swing.mp3");
    EXPECT_EQ(copy.attackTemplate, &attack);
    EXPECT_TRUE(copy.isWeapon);
    // Copying loads no sound asset for the copy.
    EXPECT_EQ(copy.sound.getSound(), nullptr);

    // Loot cannot be copied into a weapon. The message names both items, source first.
    EXPECT_EQ(test::firstLine([&] { copyItem(copy, *source); }, "[File=src/Item"),
              "Cannot copy an item into an item of another type! [source=[LOOT] [map=Vault][item=Gold]]"
              "[target=[WEAPON] sword]");
}

TEST(Item, AWeaponNobodyHoldsCannotBeUsed) {
    WeaponItem sword;
    sword.name = "[CLONE] [WEAPON] [map=Vault][item=Sword]";
    const std::string message = "Item owner null! [item=[CLONE] [WEAPON] [map=Vault][item=Sword]]";
    // With no owner, both update and a use throw the same message, which names the item.
    EXPECT_EQ(test::firstLine([&] { sword.update(16.0f); }, "[File=src/Items/WeaponItem"), message);
    EXPECT_EQ(test::firstLine(
                  [&] {
                      sword.event({0, nullptr, 90.0f});
                  },
                  "[File=src/Items/WeaponItem"),
              message);
}

TEST(Item, AWeaponBuildsItsAttackAndEachUseSpawnsOneForItsHolder) {
    test::TempDir folder;
    running = true;
    auto window = std::make_unique<dun::System::Window>(dun::Util::BasicString<char>("items"),
                                                        dun::Util::Vec2i(64, 64));
    Map map;
    map.getTextures().createContexts(*window);
    const std::string sheet = folder.write("sheet.png", test::pngOfColour(32, 16, 90, 90, 90)).string();
    std::string list = "[Skins]\n";
    std::string sections;
    // Three phases times four directions gives twelve skins. Each one uses the same two-frame
    // sheet, matching attackDirections = 4.
    for (const char* phase : {"inactive", "active", "attacking"}) {
        for (int i = 0; i < 4; ++i) {
            const std::string skin = phase + std::to_string(i);
            list += skin + " = 1\n";
            sections += "[" + skin + "]\nframes = 2\nfps = 10\nloop = 1\nsheetImage = " + sheet +
                        "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 16, 16 }\n";
        }
    }
    const std::string skins = folder.write("Skins.txt", list + sections).string();
    auto config = test::configFrom(
        "[Settings]\nname = Vault\n[Tiles]\n[Floors]\n[Entities]\nAda = 1\n[Ada]\ntype = player\n"
        "[Items]\nSword = 3\n[Sword]\ntype = weapon\ninventoryName = Sword\nshowInInventory = 1\n"
        "useAgroRadius = 6\nattackGroup = 2\nattackSeeInFog = 1\nattackDirections = 4\n"
        "damage = 5\ntargetGroups = 1\nexpiryDelay = 100\nactivateDelay = 0\nattackingTime = 200\n"
        "hitAgroRadius = 2\nsticky = 0\nweaponType = melee\nmeleeConeAngle = 90\nmeleeConeRadius = 1.5\n"
        "skinConfig = " +
        skins + "\nskinInactive = inactive\nskinActive = active\nskinAttacking = attacking\n");
    map.populateManagers(config);
    map.itemFactory(config);

    auto* sword = static_cast<WeaponItem*>(map.getItem(3));
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->useAgroRadius, 6.0f);
    EXPECT_TRUE(sword->useSound.isEmpty());
    AttackEntity* swing = sword->attackTemplate;
    ASSERT_NE(swing, nullptr);
    // The template is named "[ATTACK] " plus the item's section. It takes its group, fog setting,
    // directions and weapon type from the item's keys.
    EXPECT_EQ(str(swing->name), "[ATTACK] Sword");
    EXPECT_EQ(swing->group, 2);
    EXPECT_TRUE(swing->seeInFog);
    EXPECT_EQ(swing->directions, 4);
    EXPECT_EQ(swing->weaponType, AttackEntity::MELEE);
    // One attacking animation is loaded for each of the four directions.
    EXPECT_EQ(swing->attacking.count, 4);

    MapFloor& floor = map.getFloor(0);
    floor.create(0, {6, 6});
    IEntity* ada = map.getEntity(1);
    ada->position = {2.5f, 3.5f};
    ada->currentFloor = &floor;
    floor.addDynamicEntity(ada);
    IItem* held = ada->inventory->addItem(sword);
    auto* heldSword = static_cast<WeaponItem*>(held);
    // The held copy points to the same template as the item it was made from.
    EXPECT_EQ(heldSword->attackTemplate, swing);

    // A use, event 0, with direction 90 spawns the attack.
    held->event({0, nullptr, 90.0f});
    // The spawned attack is found under ID 2, the one after Ada's.
    auto* spawned = static_cast<AttackEntity*>(map.getEntity(2));
    ASSERT_NE(spawned, nullptr);
    ASSERT_EQ(spawned->type, IEntity::ATTACK);
    EXPECT_NE(spawned, swing);
    EXPECT_TRUE(floor.getEntities().contains(spawned));
    // The attack is created by the holder, stuck to it, already attacking, and placed at the
    // holder's position with the use's direction.
    EXPECT_EQ(spawned->creator, ada);
    EXPECT_EQ(spawned->phase, AttackEntity::ATTACKING);
    EXPECT_EQ(spawned->stuckTo, ada);
    EXPECT_EQ(spawned->direction, 90.0f);
    EXPECT_EQ(spawned->position[0], 2.5f);
    EXPECT_EQ(spawned->position[1], 3.5f);
    // The template itself stays off every floor.
    EXPECT_FALSE(floor.getEntities().contains(swing));

    // The map is cleared before the window goes.
    map.clear();
    window.reset();
}
