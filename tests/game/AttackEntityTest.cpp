/*
 * Tests how AttackEntity reads its weapon section and how it begins an attack. bow builds a config
 * section "Bow" with the keys every weapon type shares, plus the skin keys and the ActorMap skin
 * configuration. prepare then gives the entity the map, four directions and a name before init
 * reads "Bow". The tests check the fields init sets for each weapon type and the first line of
 * each init error message. They also check that copyEntity carries the configured fields but not
 * the running state, and that start picks the first phase from the weapon type and activation
 * delay.
 */
#include "Entities/AttackEntity.h"

#include "game/ActorMap.h"
#include "support/FirstLine.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2f;

namespace {

class AttackEntityTest : public testing::Test {
protected:
    // A weapon section "Bow" holding the shared attack keys and the given type's own.
    dun::Media::Config bow(const std::string& typeKeys) {
        // The skin names inactive, active and attacking match the ActorMap skins inactive0 …
        // attacking7, so init can find an animator for each direction.
        return test::configFrom(
            "[Bow]\ndamage = 12.5\ntargetGroups = 1, 4\nexpiryDelay = 300\nactivateDelay = 50\n"
            "attackingTime = 250\nhitAgroRadius = 3\nsticky = 1\n" +
            typeKeys + actors.skinConfigLine() +
            "skinInactive = inactive\nskinActive = active\nskinAttacking = attacking\n");
    }
    test::ActorMap actors;
};

void prepare(AttackEntity& attack, Map* map) {
    attack.map = map;
    // Four directions gives four animators per phase, so the skins run from inactive0 to inactive3
    // and likewise for active and attacking.
    attack.directions = 4;
    attack.name = "[ATTACK] Bow";
}

} // namespace

TEST_F(AttackEntityTest, ReadsTheSharedKeysAndEachWeaponTypesOwn) {
    const std::string whoosh = actors.soundFile("whoosh.mp3");
    auto config =
        bow("weaponType = projectile\nprojectileVelocity = 9\nprojectileDimensions = { 0.25, 0.5 }\n"
            "projectileAoeRadius = 1.5\nstickyDamage = 2\nactiveSound = " +
            whoosh + "\n");
    AttackEntity arrow;
    prepare(arrow, actors.map.get());
    arrow.init(config, "Bow");
    EXPECT_FLOAT_EQ(arrow.damage, 12.5f);
    EXPECT_EQ(arrow.targetGroups, (std::vector<std::int32_t>{1, 4}));
    EXPECT_FLOAT_EQ(arrow.expiryDelay, 300.0f);
    EXPECT_FLOAT_EQ(arrow.activateDelay, 50.0f);
    EXPECT_FLOAT_EQ(arrow.attackingTime, 250.0f);
    EXPECT_TRUE(arrow.sticky);
    EXPECT_FLOAT_EQ(arrow.stickyDamage, 2.0f);
    EXPECT_EQ(arrow.weaponType, AttackEntity::PROJECTILE);
    EXPECT_FLOAT_EQ(arrow.projectileVelocity, 9.0f);
    EXPECT_EQ(arrow.dimensions, Vec2f(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(arrow.viewDistance, 1.5f) << "the area radius comes from the key that marks it";
    EXPECT_FLOAT_EQ(arrow.fieldOfView, 360.0f) << "and it reaches all around";
    EXPECT_EQ(arrow.activeSound.toStdString(), whoosh);
    // Only a named sound gets an asset: the active sound points at a real file in the test folder,
    // and the inactive sound is left empty with a null asset.
    EXPECT_NE(arrow.activeSoundAsset, nullptr);
    EXPECT_TRUE(arrow.inactiveSound.isEmpty());
    EXPECT_EQ(arrow.inactiveSoundAsset, nullptr);
    EXPECT_EQ(arrow.inactive.count, 4);
    EXPECT_EQ(arrow.active.animators[3].getSkinName().toStdString(), "active3");
    EXPECT_EQ(arrow.attacking.animators[0].getSkinName().toStdString(), "attacking0");
    EXPECT_EQ(arrow.baseName.toStdString(), "[ATTACK] Bow");

    struct Case {
        std::string keys;
        std::int32_t type;
        Vec2f dimensions;
        float fieldOfView, viewDistance;
        bool neverExpire, oneUse;
    };
    // Only melee and area set a field of view and a distance: melee from its cone angle and
    // radius, area as 360 degrees with its radius. Projectile and trap leave both at 0. Melee and
    // area keep the default dimensions of 1 × 1. The second trap has trapOneUse = 2, and any
    // non-zero value counts as true.
    const std::vector<Case> cases{
        {"weaponType = projectile\nprojectileVelocity = 9\nprojectileDimensions = { 0.25, 0.5 }\n",
         AttackEntity::PROJECTILE, Vec2f(0.25f, 0.5f), 0.0f, 0.0f, false, false},
        {"weaponType = melee\nmeleeConeAngle = 120\nmeleeConeRadius = 1.75\n", AttackEntity::MELEE,
         Vec2f(1.0f, 1.0f), 120.0f, 1.75f, false, false},
        // An area reaches all around it.
        {"weaponType = area\nareaRadius = 3\n", AttackEntity::AREA, Vec2f(1.0f, 1.0f), 360.0f, 3.0f, false,
         false},
        {"weaponType = trap\ntrapDimensions = { 2, 1.5 }\ntrapNeverExpire = 1\ntrapOneUse = 0\n",
         AttackEntity::TRAP, Vec2f(2.0f, 1.5f), 0.0f, 0.0f, true, false},
        {"weaponType = trap\ntrapDimensions = { 1, 1 }\ntrapNeverExpire = 0\ntrapOneUse = 2\n",
         AttackEntity::TRAP, Vec2f(1.0f, 1.0f), 0.0f, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        auto typed = bow(c.keys);
        AttackEntity attack;
        prepare(attack, actors.map.get());
        attack.init(typed, "Bow");
        EXPECT_EQ(attack.weaponType, c.type) << c.keys;
        EXPECT_EQ(attack.dimensions, c.dimensions) << c.keys;
        EXPECT_FLOAT_EQ(attack.fieldOfView, c.fieldOfView) << c.keys;
        EXPECT_FLOAT_EQ(attack.viewDistance, c.viewDistance) << c.keys;
        EXPECT_EQ(attack.trapNeverExpire, c.neverExpire) << c.keys;
        EXPECT_EQ(attack.trapOneUse, c.oneUse) << c.keys;
        EXPECT_FLOAT_EQ(attack.stickyDamage, 0.0f) << "absent sticky damage is none";
    }
}

TEST_F(AttackEntityTest, InitMessages) {
    const std::string suffix = "[map=Crypt][item=Bow]";
    const std::string area = "weaponType = area\nareaRadius = 3\n";
    struct Case {
        std::string keys, drop, message;
    };
    const std::vector<Case> cases{
        {"weaponType = laser\n", "", "Weapon type does not exist! [type=laser]" + suffix},
        {area + "targetGroups = 1,a\n", "", "Group ID was not a valid integer! [ID=a]" + suffix},
        {area, "hitAgroRadius",
         "Could not find \"hitAgroRadius\" key in configuration! [section=Bow]" + suffix},
        {area, "skinAttacking",
         "Could not find \"skinAttacking\" key in configuration! [section=Bow]" + suffix},
        {"weaponType = projectile\nprojectileDimensions = { 1, 1 }\n", "",
         "Could not find \"projectileVelocity\" key in configuration! [section=Bow]" + suffix},
        {"weaponType = melee\nmeleeConeAngle = 90\n", "",
         "Could not find \"meleeConeRadius\" key in configuration! [section=Bow]" + suffix},
        {"weaponType = trap\ntrapDimensions = { 1, 1 }\ntrapNeverExpire = 1\n", "",
         "Could not find \"trapOneUse\" key in configuration! [section=Bow]" + suffix},
        {area + "damage = much\n", "",
         "\"damage\" is not a valid number! [section=Bow][value=much]" + suffix},
    };
    for (const Case& c : cases) {
        auto config = bow(c.keys);
        // Dropping a key after bow has written it tests a missing shared key, such as
        // hitAgroRadius or skinAttacking, without a second builder.
        if (!c.drop.empty()) {
            config["Bow"].erase(c.drop.c_str());
        }
        AttackEntity attack;
        prepare(attack, actors.map.get());
        // Only the weapon-type and group-ID messages are read with the AttackEntity file prefix.
        // The missing-key and bad-number messages are read with an empty one.
        const bool own = c.message.rfind("Weapon", 0) == 0 || c.message.rfind("Group", 0) == 0;
        EXPECT_EQ(test::firstLine([&] { attack.init(config, "Bow"); },
                                  own ? "[File=src/Entities/AttackEntity" : ""),
                  c.message)
            << c.keys << c.drop;
    }
}

TEST_F(AttackEntityTest, CopyTakesTheConfigurationAndStartsItsPhasesAfresh) {
    auto config = bow("weaponType = melee\nmeleeConeAngle = 120\nmeleeConeRadius = 1.75\nstickyDamage = 4\n");
    AttackEntity swing;
    prepare(swing, actors.map.get());
    swing.init(config, "Bow");
    AttackEntity user;
    // The original is started by a user and given a phase timer and a stick offset, so the test
    // can show that none of these reach the copy.
    swing.start(&user);
    swing.phaseTimer = 90.0f;
    swing.stickOffset = Vec2f(0.5f, 0.5f);

    auto made = IEntity::getEntityObject(IEntity::ATTACK);
    copyEntity(*made, swing);
    auto& copy = static_cast<AttackEntity&>(*made);
    EXPECT_EQ(copy.weaponType, AttackEntity::MELEE);
    EXPECT_FLOAT_EQ(copy.damage, 12.5f);
    EXPECT_EQ(copy.targetGroups, swing.targetGroups);
    EXPECT_TRUE(copy.sticky);
    EXPECT_FLOAT_EQ(copy.stickyDamage, 4.0f);
    EXPECT_FLOAT_EQ(copy.expiryDelay, 300.0f);
    EXPECT_FLOAT_EQ(copy.activateDelay, 50.0f);
    EXPECT_FLOAT_EQ(copy.attackingTime, 250.0f);
    EXPECT_FLOAT_EQ(copy.fieldOfView, 120.0f);
    EXPECT_FLOAT_EQ(copy.viewDistance, 1.75f);
    EXPECT_EQ(copy.baseName, swing.baseName);
    EXPECT_EQ(copy.attacking.animators[2].getSkinName().toStdString(), "attacking2");
    EXPECT_EQ(copy.creator, nullptr);
    EXPECT_EQ(copy.stuckTo, nullptr);
    EXPECT_EQ(copy.phase, AttackEntity::INACTIVE);
    EXPECT_FLOAT_EQ(copy.phaseTimer, 0.0f);
    EXPECT_EQ(copy.stickOffset, Vec2f(0.0f, 0.0f));
    // After reset, the copy's sound follows the copy's own position, not the original's.
    copy.reset();
    EXPECT_EQ(copy.sound.getPositionHolder(), &copy.position);
}

TEST_F(AttackEntityTest, StartingPhaseByWeaponType) {
    struct Case {
        std::int32_t type;
        float activateDelay;
        std::int32_t phase;
        bool heldByUser;
    };
    const std::vector<Case> cases{
        {AttackEntity::PROJECTILE, 50.0f, AttackEntity::INACTIVE, false},
        {AttackEntity::TRAP, 0.0f, AttackEntity::INACTIVE, false},
        {AttackEntity::MELEE, 0.0f, AttackEntity::ATTACKING, true},
        {AttackEntity::MELEE, 50.0f, AttackEntity::ATTACKING, true},
        // An area waits out its activation delay inactive; without one it is live at once.
        {AttackEntity::AREA, 0.0f, AttackEntity::ACTIVE, false},
        {AttackEntity::AREA, 50.0f, AttackEntity::INACTIVE, false},
    };
    AttackEntity user;
    for (const Case& c : cases) {
        AttackEntity attack;
        attack.weaponType = c.type;
        attack.activateDelay = c.activateDelay;
        // The timer is set to 30 beforehand so the test can show that start puts it back to 0.
        attack.phaseTimer = 30.0f;
        attack.start(&user);
        EXPECT_EQ(attack.creator, &user);
        EXPECT_EQ(attack.phase, c.phase) << c.type << " " << c.activateDelay;
        EXPECT_EQ(attack.nextPhase, c.phase);
        // Only a melee attack is stuck to its user, and it starts attacking whatever its
        // activation delay. An area is active at once only when its delay is 0. A projectile or
        // trap always starts inactive.
        EXPECT_EQ(attack.stuckTo, c.heldByUser ? &user : nullptr);
        EXPECT_FLOAT_EQ(attack.phaseTimer, 0.0f);
    }
}
