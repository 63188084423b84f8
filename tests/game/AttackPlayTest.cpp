/*
 * Fires weapons inside a test FightArena and checks how their attacks play out: projectiles
 * against walls, sticky projectiles on a target, melee cones, area blasts and traps, plus the red
 * flash of a struck enemy. Each test builds a fresh arena and makes a weapon whose prototype
 * attack is the last entry of arena.templates. It then tunes that prototype, places a user probe
 * of group 0 and victims of group 1, fires through the weapon's item event and steps time with
 * run. Results are read from the probes' recorded events, the attack's phase and position, and
 * whether the attack is still on the floor.
 */
#include "DrawQueue.h"
#include "Entities/AttackEntity.h"
#include "Entities/EnemyEntity.h"
#include "MapFloor.h"
#include "game/FightArena.h"
#include "support/SkinFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2f;
using Probe = test::FloorFixture::Probe;

namespace {

// The user of a weapon: a dynamic probe of group 0 holding the prototype itself.
Probe& user(test::FightArena& arena, WeaponItem& weapon, const Vec2f& position, float facing) {
    // A dynamic player probe with a half-unit box; making it weapon.owner ties the spawned attack
    // to this probe, whose position and direction the melee tests move the cone with.
    Probe& probe = arena.probe(IEntity::PLAYER, position, Vec2f(0.5f, 0.5f), true);
    probe.group = 0;
    probe.direction = facing;
    weapon.owner = &probe;
    return probe;
}

// A target of group 1.
Probe& victim(test::FightArena& arena, const Vec2f& position) {
    Probe& probe = arena.probe(IEntity::ENEMY, position, Vec2f(0.5f, 0.5f), true);
    probe.group = 1;
    return probe;
}

// Sends the weapon an item event aimed at the given direction and returns the newest attack in the
// arena, which is the one this event spawned; every test places the user first, so the weapon has
// an owner by then.
AttackEntity& use(test::FightArena& arena, WeaponItem& weapon, float direction) {
    IItem::ItemEvent event;
    event.type = 0;
    event.item = &weapon;
    event.direction = direction;
    weapon.event(event);
    return *arena.attacks().back();
}

// Adds up only HIT events whose amount equals the given one exactly, so blows of different sizes
// can be told apart: a sticky arrow's 3-point sticking blow and its later 10-point hits are
// counted separately; it gives 0 when none match.
float damageTaken(const Probe& probe, float amount) {
    float total = 0.0f;
    for (const EntityEvent& event : probe.events) {
        if (event.type == EntityEvent::HIT && event.amount == amount) {
            total += event.amount;
        }
    }
    return total;
}

// An attack that has ended is taken off the floor, so leaving the floor's entity set is how these
// tests see it finish.
bool onFloor(const test::FightArena& arena, const IEntity* entity) {
    return arena.floor->getEntities().contains(entity);
}

// Ten rows of ten cells: a border of '#' walls around open floor.
const std::vector<std::string> walledRoom{
    "##########", "#........#", "#........#", "#........#", "#........#",
    "#........#", "#........#", "#........#", "#........#", "##########",
};

} // namespace

TEST(AttackPlayTest, AProjectileStopsFlushAgainstTheWallItFliesInto) {
    // Angles map to axes as the stop points show: 90 runs toward +x, 180 toward +y, 270 toward -x
    // and 0 toward -y.
    struct Case {
        Vec2f from;
        float direction;
        bool sticky;
        Vec2f stop;
        std::int32_t phase;
    };
    // The 0.5 box stops with its edge on the wall's cell edge (the room's inside spans 1 to 9).
    const std::vector<Case> cases{
        {{2.5f, 4.5f}, 90.0f, false, {8.75f, 4.5f}, AttackEntity::ATTACKING},
        {{4.5f, 2.5f}, 180.0f, false, {4.5f, 8.75f}, AttackEntity::ATTACKING},
        {{5.5f, 4.5f}, 270.0f, true, {1.25f, 4.5f}, AttackEntity::ACTIVE},
        {{4.5f, 6.5f}, 0.0f, true, {4.5f, 1.25f}, AttackEntity::ACTIVE},
        // Next to the wall it hits on the first update.
        {{8.6f, 4.5f}, 90.0f, false, {8.75f, 4.5f}, AttackEntity::ATTACKING},
    };
    for (const Case& c : cases) {
        test::FightArena arena;
        arena.build(walledRoom);
        WeaponItem& bow = arena.weapon(AttackEntity::PROJECTILE, 1);
        arena.templates.back()->sticky = c.sticky;
        user(arena, bow, c.from, c.direction);
        AttackEntity& arrow = use(arena, bow, c.direction);
        int updates = 0;
        // Steps one update at a time until the arrow picks a next phase, which it does on
        // striking; the cap of 100 ends a case that never strikes.
        while (arrow.nextPhase == AttackEntity::INACTIVE && updates < 100) {
            arena.run(1);
            ++updates;
        }
        // Names the case in any failure, since every case runs inside the same test.
        SCOPED_TRACE(std::to_string(c.direction) + (c.sticky ? " sticky" : ""));
        // From 2.5 at 90 the centre stops at 8.75, which is the wall edge at 9 minus half of the
        // 0.5 box.
        EXPECT_NEAR(arrow.position[0], c.stop[0], 1e-4f);
        EXPECT_NEAR(arrow.position[1], c.stop[1], 1e-4f);
        // Only the start at 8.6, whose box edge at 8.85 is 0.15 short of the wall, must strike
        // within one update.
        if (c.from[0] == 8.6f) {
            EXPECT_EQ(updates, 1);
        }
        const Vec2f stopped = arrow.position;
        // Three more updates let the queued phase take over; the arrow must not drift while that
        // happens.
        arena.run(3);
        EXPECT_EQ(arrow.phase, c.phase);
        EXPECT_EQ(arrow.position, stopped) << "it stays where it struck";
        arena.run(10);
        EXPECT_EQ(onFloor(arena, &arrow), c.sticky) << "a sticky one waits; the other ends its attack";
    }
}

TEST(AttackPlayTest, AStickyProjectileHurtsOnceAsItSticksRidesAlongAndHitsWhenItAttacks) {
    test::FightArena arena;
    arena.open(12, 12);
    WeaponItem& bow = arena.weapon(AttackEntity::PROJECTILE, 1);
    AttackEntity& shape = *arena.templates.back();
    shape.sticky = true;
    shape.stickyDamage = 3.0f;
    shape.expiryDelay = 200.0f;
    shape.attackingTime = 60.0f;
    Probe& shooter = user(arena, bow, {2.5f, 5.5f}, 90.0f);
    Probe& target = victim(arena, {5.5f, 5.5f});
    AttackEntity& arrow = use(arena, bow, 90.0f);
    // Up to 30 updates for the arrow to reach the target 3 units ahead and report the body it
    // stuck to.
    for (int i = 0; i < 30 && arrow.stuckTo == nullptr; ++i) {
        arena.run(1);
    }
    ASSERT_EQ(arrow.stuckTo, &target);
    // Offset at the moment of sticking; after the target moves by (1, 2), the arrow must keep this
    // same offset.
    const Vec2f offset = target.position - arrow.position;
    arena.run(3);
    // One counted event and exactly 3 points of stickyDamage in the three updates after sticking.
    EXPECT_EQ(target.count(5), 1);
    EXPECT_FLOAT_EQ(damageTaken(target, 3.0f), 3.0f);
    target.position += Vec2f(1.0f, 2.0f);
    arena.run(1);
    EXPECT_NEAR(target.position[0] - arrow.position[0], offset[0], 1e-5f) << "it rides along";
    EXPECT_NEAR(target.position[1] - arrow.position[1], offset[1], 1e-5f);
    // After its expiry delay it attacks what it touches, once per update, until its time is up.
    arena.run(15);
    EXPECT_EQ(arrow.phase, AttackEntity::ATTACKING);
    EXPECT_GT(damageTaken(target, 10.0f), 0.0f);
    // The shooter in group 0 is never struck by its own arrow.
    EXPECT_EQ(shooter.count(5), 0);
    EXPECT_FALSE(onFloor(arena, &arrow));
}

TEST(AttackPlayTest, AMeleeConeHitsWhatStandsInItOncePerUpdateAndTurnsWithItsUser) {
    test::FightArena arena;
    arena.open(12, 12);
    WeaponItem& sword = arena.weapon(AttackEntity::MELEE, 1);
    // The user's own group is listed too: it is still never hurt.
    arena.templates.back()->targetGroups = {0, 1};
    arena.templates.back()->attackingTime = 200.0f;
    Probe& swordsman = user(arena, sword, {5.5f, 5.5f}, 90.0f);
    Probe& ahead = victim(arena, {6.5f, 5.5f});
    Probe& behind = victim(arena, {4.5f, 5.5f});
    // Offset by 1.2 across the 90-degree aim rather than along it, so it stays out of the cone.
    Probe& aside = victim(arena, {5.5f, 4.3f});
    AttackEntity& swing = use(arena, sword, 90.0f);
    EXPECT_EQ(swing.phase, AttackEntity::ATTACKING);
    arena.run(3);
    // Three updates give three hits from this swing: one per update.
    EXPECT_EQ(ahead.count(5, &swing), 3);
    EXPECT_EQ(behind.count(5), 0);
    EXPECT_EQ(aside.count(5), 0);
    // The user turns about and walks: the cone goes with it.
    swordsman.direction = 270.0f;
    swordsman.position += Vec2f(0.25f, 0.0f);
    arena.run(2);
    EXPECT_EQ(swing.position, swordsman.position);
    EXPECT_EQ(ahead.count(5), 3);
    EXPECT_EQ(behind.count(5), 2);
    EXPECT_EQ(swordsman.count(5), 0);
    arena.run(10);
    EXPECT_FALSE(onFloor(arena, &swing));
}

// A foe wedged behind a pillar's corner sees past it by its own costs, but its swing must not reach
// through: only a victim with nothing solid between is struck.
TEST(AttackPlayTest, AMeleeSwingDoesNotReachThroughAPillar) {
    test::FightArena arena;
    // The pillar is a solid tile of no passage: it stops bodies, though walkers' costs let sight by.
    arena.build({"......", "......", "..#...", "......", "......"});
    WeaponItem& claws = arena.weapon(AttackEntity::MELEE, 1);
    arena.templates.back()->attackingTime = 200.0f;
    user(arena, claws, {1.75f, 2.5f}, 90.0f);
    Probe& hidden = victim(arena, {3.25f, 2.5f});
    Probe& open = victim(arena, {1.75f, 1.25f});
    AttackEntity& swing = use(arena, claws, 90.0f);
    arena.run(2);
    EXPECT_EQ(hidden.count(5, &swing), 0) << "behind the pillar";
    // What it sees with nothing between, it strikes.
    EntityEvent seen;
    seen.type = EntityEvent::SEEN;
    seen.source = &open;
    swing.event(seen);
    EXPECT_EQ(open.count(5, &swing), 1);
}

// A swing is seen to the end of its sweep (three frames at 12 a second, 250 ms), however short its
// attacking time, but strikes only in the updates that time gives it: with none, the first.
TEST(AttackPlayTest, ASwingIsSeenToTheEndOfItsSweepAndStrikesOnlyInItsAttackingTime) {
    test::SkinFixture skins;
    skins.strip("swing", 3, 12, false);
    test::FightArena arena;
    arena.open(8, 8);
    WeaponItem& sword = arena.weapon(AttackEntity::MELEE, 1);
    AttackEntity& prototype = *arena.templates.back();
    prototype.attackingTime = 0.0f;
    prototype.directions = 4;
    prototype.attacking.count = 4;
    // All four direction sectors share the same three-frame strip.
    for (std::size_t sector = 0; sector < 4; ++sector) {
        prototype.attacking.animators[sector].setSkin(skins.set, "swing");
    }
    user(arena, sword, {3.5f, 3.5f}, 90.0f);
    Probe& ahead = victim(arena, {4.5f, 3.5f});
    AttackEntity& swing = use(arena, sword, 90.0f);
    // Aimed at 90 with four sectors, the swing draws sector 1.
    EXPECT_EQ(swing.attacking.sector, 1)
        << "drawn on the side it was aimed at from its first frame, before any update";
    // With zero attacking time, only the first update strikes.
    arena.run(2);
    EXPECT_EQ(ahead.count(5, &swing), 1);
    // Twelve updates make the 240 ms named below, so each update is 20 ms; the 250 ms sweep still
    // runs.
    arena.run(10);
    EXPECT_TRUE(onFloor(arena, &swing)) << "still sweeping after 240 ms";
    EXPECT_EQ(ahead.count(5, &swing), 1) << "but striking no more";
    // Two more updates take it to 280 ms, past the sweep's end, and it leaves the floor.
    arena.run(2);
    EXPECT_FALSE(onFloor(arena, &swing));
}

// A struck foe flashes red for a moment, then shows as before.
TEST(AttackPlayTest, AStruckFoeFlashesRedForAMoment) {
    test::SkinFixture skins;
    skins.strip("ghoul", 1, 1, true);
    test::FightArena arena;
    arena.open(8, 8);
    EnemyEntity& ghoul = arena.enemy({3.5f, 3.5f}, nullptr);
    ghoul.idle.count = 1;
    ghoul.idle.animators[0].setSkin(skins.set, "ghoul");
    // Renders into a fresh queue and reads the colour of the first sprite, or all zeros when
    // nothing is drawn, so an empty draw fails the white check.
    const auto shownColour = [&] {
        DrawQueue queue;
        ghoul.render(queue);
        return queue.getEntries().empty() ? dun::Util::Vec4f(0.0f, 0.0f, 0.0f, 0.0f)
                                          : queue.getEntries().front().sprite->colour;
    };
    const dun::Util::Vec4f plain = shownColour();
    ASSERT_EQ(plain, dun::Util::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    EntityEvent blow;
    blow.type = EntityEvent::HIT;
    blow.amount = 5.0f;
    ghoul.event(blow);
    const dun::Util::Vec4f struck = shownColour();
    // Red stays full while green drops below half: a red tint.
    EXPECT_EQ(struck[0], 1.0f);
    EXPECT_LT(struck[1], 0.5f);
    arena.run(10);
    EXPECT_EQ(shownColour(), plain) << "200 ms later";
}

TEST(AttackPlayTest, AnAreaHitsEveryoneInsideEachUpdateItAttacksAfterItsDelay) {
    struct Case {
        float activateDelay;
        // The update after which the first hits land.
        int firstHit;
    };
    // A 60 ms delay is three 20 ms updates, which moves the first hit from update 2 to update 5.
    for (const Case& c : {Case{0.0f, 2}, Case{60.0f, 5}}) {
        test::FightArena arena;
        arena.open(12, 12);
        WeaponItem& bomb = arena.weapon(AttackEntity::AREA, 1);
        arena.templates.back()->activateDelay = c.activateDelay;
        arena.templates.back()->targetGroups = {0, 1};
        Probe& bomber = user(arena, bomb, {5.5f, 5.5f}, 0.0f);
        // Each of these is within about 1.1 of the bomber, while the outside one is 2.3 away.
        std::vector<Probe*> inside{&victim(arena, {6.5f, 5.5f}), &victim(arena, {5.0f, 4.5f}),
                                   &victim(arena, {5.5f, 6.6f})};
        Probe& outside = victim(arena, {7.8f, 5.5f});
        AttackEntity& blast = use(arena, bomb, 0.0f);
        int attackingUpdates = 0;
        int first = 0;
        for (int update = 1; update <= 20; ++update) {
            arena.run(1);
            if (first == 0 && inside[0]->count(5) > 0) {
                first = update;
            }
            // Still on the floor after the update: its sightings of this update were dispatched.
            attackingUpdates += onFloor(arena, &blast) && blast.phase == AttackEntity::ATTACKING ? 1 : 0;
        }
        EXPECT_EQ(first, c.firstHit) << c.activateDelay;
        for (Probe* probe : inside) {
            // Every victim inside takes exactly one hit per attacking update, so hits and
            // attacking updates match one to one.
            EXPECT_EQ(probe->count(5, &blast), attackingUpdates);
        }
        EXPECT_GT(attackingUpdates, 1);
        EXPECT_EQ(outside.count(5), 0);
        // Group 0 is targeted, yet the bomber is never struck by its own blast.
        EXPECT_EQ(bomber.count(5), 0);
        EXPECT_FALSE(onFloor(arena, &blast));
    }
}

TEST(AttackPlayTest, TrapsStrikeWhenTouchedUnlessActiveAndEndAsConfigured) {
    struct Case {
        const char* name;
        float activateDelay;
        bool neverExpire;
        bool oneUse;
        bool hurts;
        bool staysAfterItsStrike;
    };
    const std::vector<Case> cases{
        {"expiring", 1000.0f, false, false, true, false},
        {"never expiring", 1000.0f, true, false, true, true},
        {"never expiring, one use", 1000.0f, true, true, true, false},
        {"active at once", 0.0f, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FightArena arena;
        arena.open(12, 12);
        WeaponItem& snare = arena.weapon(AttackEntity::TRAP, 1);
        AttackEntity& shape = *arena.templates.back();
        shape.activateDelay = c.activateDelay;
        shape.expiryDelay = 5000.0f;
        shape.trapNeverExpire = c.neverExpire;
        shape.trapOneUse = c.oneUse;
        Probe& setter = user(arena, snare, {3.5f, 3.5f}, 0.0f);
        AttackEntity& trap = use(arena, snare, 0.0f);
        // The setter walks away, so only the walker who arrives later can touch the trap.
        setter.position = Vec2f(9.5f, 9.5f);
        arena.run(3);
        Probe& walker = victim(arena, {3.5f, 3.5f});
        arena.run(2);
        // A trap not yet active strikes whoever touches it; the one active at once leaves the
        // walker unhurt.
        EXPECT_EQ(walker.count(5) > 0, c.hurts);
        // Well past the attacking time.
        arena.run(12);
        EXPECT_EQ(onFloor(arena, &trap), c.staysAfterItsStrike);
        EXPECT_EQ(setter.count(5), 0);
        // Only a never-expiring trap without one use stays armed and hits one more time per
        // update.
        if (c.neverExpire && !c.oneUse) {
            const int before = walker.count(5);
            arena.run(2);
            EXPECT_EQ(walker.count(5), before + 2) << "still armed for whoever stands on it";
        }
    }
}
