/*
 * Tests of EnemyEntity run inside a test::FightArena. Each test opens or builds a floor, places an
 * enemy and a player, provokes the enemy with hits or alarms, runs a number of updates, and checks
 * the result: behaviour, target, active movement set, name prefix, attacks, position or drops.
 * hitFromPlayer routes damage through an attack entity whose creator is the player, so the enemy
 * credits the player. Random choices are pinned by seeding the floor's generator or the global
 * tick before acting. The tests count time at 20 ms an update, so 25 updates make 500 ms.
 */
#include "Entities/EnemyEntity.h"
#include "Item.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "game/FightArena.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using dun::Util::Vec2f;

namespace {

// Euclidean length of a − b, used for step sizes and gaps; points (0, 0) and (3, 4) give 5.
float distance(const Vec2f& a, const Vec2f& b) {
    const Vec2f d = a - b;
    return std::sqrt(d[0] * d[0] + d[1] * d[1]);
}

// Damage as a weapon deals it: from an attack entity the player made.
void hitFromPlayer(test::FightArena& arena, EnemyEntity& enemy, PlayerEntity& player, float amount) {
    // The swing is kept in arena.templates so it outlives the event. The tests expect the enemy to
    // reach the player through swing.creator, both as its target and as the killer who takes its
    // rewards.
    AttackEntity& swing = *arena.templates.emplace_back(std::make_unique<AttackEntity>());
    swing.creator = &player;
    EntityEvent hit;
    hit.type = EntityEvent::HIT;
    hit.source = &swing;
    hit.amount = amount;
    enemy.event(hit);
}

} // namespace

// Table-driven: each case places the player, applies a situation, runs its updates, then checks
// behaviour, target, the matching movement set's stats and the name label.
TEST(EnemyBehaviourTest, SituationsAndTheBehaviourTheyLeadTo) {
    using Situation = std::function<void(test::FightArena&, EnemyEntity&, PlayerEntity&)>;
    struct Case {
        const char* name;
        // Where the player stands; the enemy stands at (10.5, 10.5) facing -y.
        Vec2f playerAt;
        Situation situation;
        int updates;
        std::int32_t behaviour;
        bool chasesPlayer;
    };
    const Situation nothing = [](test::FightArena&, EnemyEntity&, PlayerEntity&) {};
    // Puts the enemy into a chase first (a hit, then 2 updates, asserting the player is the
    // target), so the situations built on it start from AGRO.
    const Situation agroFirst = [](test::FightArena& arena, EnemyEntity& enemy, PlayerEntity& player) {
        hitFromPlayer(arena, enemy, player, 1.0f);
        arena.run(2);
        ASSERT_EQ(enemy.target, &player);
    };
    const std::vector<Case> cases{
        {"sees the target ahead", {10.5f, 7.5f}, nothing, 2, EnemyEntity::AGRO, true},
        {"the target stands behind, out of the cone", {10.5f, 13.5f}, nothing, 5, EnemyEntity::ROAM, false},
        {"the target stands beyond the calm view", {10.5f, 5.5f}, nothing, 5, EnemyEntity::ROAM, false},
        {"sees an entity of another group",
         {10.5f, 7.5f},
         [](test::FightArena&, EnemyEntity&, PlayerEntity& player) { player.group = 4; },
         5,
         EnemyEntity::ROAM,
         false},
        {"sees a dead target",
         {10.5f, 7.5f},
         [](test::FightArena&, EnemyEntity&, PlayerEntity& player) { player.health = 0.0f; },
         5,
         EnemyEntity::ROAM,
         false},
        {"is touched from behind", {10.5f, 11.0f}, nothing, 2, EnemyEntity::AGRO, true},
        {"is hit by the player's attack from afar",
         {10.5f, 15.5f},
         [](test::FightArena& arena, EnemyEntity& enemy, PlayerEntity& player) {
             // The player stands 5 cells behind, out of the cone, yet the hit alone turns the
             // enemy on the player within one update.
             hitFromPlayer(arena, enemy, player, 5.0f);
         },
         1,
         EnemyEntity::AGRO,
         true},
        {"hears the player's alarm",
         {2.5f, 18.5f},
         [](test::FightArena& arena, EnemyEntity&, PlayerEntity& player) {
             // The noise is near the enemy, but the player stands far off at (2.5, 18.5). The case
             // expects AGRO with no target: the alarm sends the enemy without naming whom to
             // chase.
             arena.floor->alarm(&player, Vec2f(10.5f, 16.5f), 8.0f);
         },
         1,
         EnemyEntity::AGRO,
         false},
        {"the target walks out of the aggressive view",
         {10.5f, 7.5f},
         [agroFirst](test::FightArena& arena, EnemyEntity& enemy, PlayerEntity& player) {
             agroFirst(arena, enemy, player);
             // Moves the player 7 cells behind the chasing enemy. The case expects this to lie
             // beyond the aggressive view, so the chase drops within 3 updates.
             player.position = enemy.position + Vec2f(0.0f, 7.0f);
             player.updateBounds();
         },
         3,
         EnemyEntity::ROAM,
         false},
        {"the target dies",
         {10.5f, 7.5f},
         [agroFirst](test::FightArena& arena, EnemyEntity& enemy, PlayerEntity& player) {
             agroFirst(arena, enemy, player);
             // Health below zero counts as dead, as 0 does in the "sees a dead target" case; the
             // enemy is expected to let go and roam.
             player.health = -1.0f;
         },
         3,
         EnemyEntity::ROAM,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FightArena arena;
        arena.open(21, 21);
        EnemyEntity& enemy = arena.enemy({10.5f, 10.5f});
        PlayerEntity& player = arena.player(c.playerAt);
        // Seeded before the situation runs, so any random roaming or jitter repeats identically on
        // every run of every case.
        arena.floor->getRandom().seed(3u);
        c.situation(arena, enemy, player);
        arena.run(c.updates);
        EXPECT_EQ(enemy.behaviour, c.behaviour);
        EXPECT_EQ(enemy.target, c.chasesPlayer ? &player : nullptr);
        // The set is picked from the expected behaviour, so viewDistance and maxMoveSpeed must
        // both have been switched along with the state.
        const EnemyEntity::MovementSet& active = c.behaviour == EnemyEntity::AGRO ? enemy.agro : enemy.normal;
        EXPECT_FLOAT_EQ(enemy.viewDistance, active.viewDistance);
        EXPECT_FLOAT_EQ(enemy.steering.maxMoveSpeed, active.maxMoveSpeed);
        const std::string label = c.behaviour == EnemyEntity::AGRO ? "[AGRO] " : "[ROAMING] ";
        // rfind(label, 0) == 0 checks that the name starts with the behaviour's label.
        EXPECT_EQ(enemy.name.toStdString().rfind(label, 0), 0u) << enemy.name.toStdString();
    }
}

TEST(EnemyBehaviourTest, AnAlarmSendsItToThePlaceHeardAndItCalmsDownThere) {
    test::FightArena arena;
    arena.open(21, 21);
    EnemyEntity& enemy = arena.enemy({10.5f, 10.5f});
    PlayerEntity& player = arena.player({1.5f, 19.5f});
    arena.floor->getRandom().seed(9u);
    arena.floor->alarm(&player, Vec2f(10.5f, 15.5f), 8.0f);
    // The alarm sets the steering target at once, jittered from the noise by at most 2 cells on
    // each axis.
    const Vec2f heard = enemy.steering.targetPoint;
    EXPECT_LE(std::abs(heard[0] - 10.5f), 2.0f);
    EXPECT_LE(std::abs(heard[1] - 15.5f), 2.0f);
    int updates = 0;
    // Exact equality: the test relies on steering finishing on the target point itself. 400
    // updates bound the walk so a miss fails rather than hangs.
    while (enemy.position != heard && updates < 400) {
        arena.run(1);
        ++updates;
    }
    ASSERT_EQ(enemy.position, heard);
    // Two more updates at the point heard are expected to bring it back to ROAM with the calm
    // speed.
    arena.run(2);
    EXPECT_EQ(enemy.behaviour, EnemyEntity::ROAM);
    EXPECT_FLOAT_EQ(enemy.steering.maxMoveSpeed, enemy.normal.maxMoveSpeed);
}

// Alarms are heard at a point jittered around the noise, which may be where the enemy cannot stand or
// cannot go. It must never be left standing aggressive for good.
TEST(EnemyBehaviourTest, AnAlarmWhereItCannotStandOrGoLetsItCalmDown) {
    // A 21 × 21 open floor. A 3 × 3 wall block covers rows and columns 4 to 6, and column 10 is
    // 'v' in every row. The enemy starts at (2.5, 2.5) left of that column; the "across a void"
    // case expects no way across it.
    std::vector<std::string> rows(21, std::string(21, '.'));
    for (int r = 4; r <= 6; ++r) {
        rows[static_cast<std::size_t>(r)].replace(4, 3, "###");
    }
    for (auto& row : rows) {
        row[10] = 'v';
    }
    const struct {
        const char* name;
        Vec2f heard;
        bool follows;
    } cases[] = {
        {"inside a wall", {5.5f, 5.5f}, true},
        {"closer to a wall than half its box", {3.9f, 5.5f}, true},
        {"off the floor", {-1.5f, 2.5f}, true},
        {"across a void", {14.5f, 5.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FightArena arena;
        arena.build(rows);
        EnemyEntity& enemy = arena.enemy({2.5f, 2.5f});
        PlayerEntity& player = arena.player({19.5f, 19.5f});
        EntityEvent alarm;
        alarm.type = EntityEvent::ALARM;
        alarm.source = &player;
        alarm.position = c.heard;
        // The event is sent straight to the enemy rather than through the floor's alarm, so the
        // point is used as given, without jitter.
        enemy.event(alarm);
        arena.run(1);
        // After one update the enemy is aggressive only when it found somewhere to go; across the
        // void it is expected to stay calm.
        EXPECT_EQ(enemy.behaviour == EnemyEntity::AGRO, c.follows);
        int updates = 0;
        // At most 500 updates, 10 s of game time, for the chase to end.
        while (enemy.behaviour == EnemyEntity::AGRO && updates < 500) {
            arena.run(1);
            ++updates;
        }
        EXPECT_EQ(enemy.behaviour, EnemyEntity::ROAM) << "still aggressive after " << updates * 20 << " ms";
        EXPECT_EQ(enemy.target, nullptr);
        Vec2f corner;
        Vec2f size;
        // No tile collision for the enemy's box: wherever it ended, it fits.
        EXPECT_FALSE(arena.floor->collideTiles(&enemy, enemy.topLeft, enemy.dimensions, corner, size));
        if (c.follows) {
            // A followed alarm ends within about 2 cells of the point heard, for the inside-wall,
            // near-wall and off-floor cases alike.
            EXPECT_LE(distance(enemy.position, c.heard), 2.001f) << "it went to the nearest place it fits";
        }
    }
}

TEST(EnemyBehaviourTest, StrikesOnItsTimerTowardItsFacingWhileAgro) {
    struct Case {
        float attackDelay;
        int updates;
        std::size_t attacks;
    };
    // With a 500 ms delay, 24 updates (480 ms) give no strike, 25 (500 ms) give the first and 50
    // give two. With no delay, each of 4 updates strikes.
    for (const Case& c : {Case{500.0f, 24, 0}, Case{500.0f, 25, 1}, Case{500.0f, 50, 2}, Case{0.0f, 4, 4}}) {
        test::FightArena arena;
        arena.open(21, 21);
        WeaponItem& club = arena.weapon(AttackEntity::AREA, 0);
        // The newest template's attackingTime is raised to 5000 ms, so every attack made in a run
        // is still there to be counted.
        arena.templates.back()->attackingTime = 5000.0f;
        EnemyEntity& enemy = arena.enemy({10.5f, 10.5f}, &club);
        enemy.attackDelay = c.attackDelay;
        // Out of reach of its steps, inside its aggressive view.
        PlayerEntity& player = arena.player({10.5f, 15.5f});
        // With a chase speed of 0 the enemy stays put, so each attack is expected at its own
        // position.
        enemy.agro.maxMoveSpeed = 0.0f;
        hitFromPlayer(arena, enemy, player, 1.0f);
        arena.run(c.updates);
        const auto attacks = arena.attacks();
        EXPECT_EQ(attacks.size(), c.attacks) << c.attackDelay << " ms, " << c.updates << " updates";
        for (AttackEntity* attack : attacks) {
            EXPECT_EQ(attack->creator, &enemy);
            EXPECT_EQ(attack->position, enemy.position);
        }
    }
    // Without a weapon of its own nothing is used.
    test::FightArena arena;
    arena.open(21, 21);
    EnemyEntity& enemy = arena.enemy({10.5f, 10.5f});
    enemy.attackDelay = 0.0f;
    hitFromPlayer(arena, enemy, arena.player({10.5f, 15.5f}), 1.0f);
    arena.run(5);
    EXPECT_TRUE(arena.attacks().empty());
}

TEST(EnemyBehaviourTest, WalksWithTheCalmSetAndChasesWithTheAggressiveOne) {
    struct Case {
        bool agro;
        float fastestStep;
    };
    // At 20 ms an update, 1 cell a second is 0.02 cells a step when calm, and 3 cells a second is
    // 0.06 when chasing. The largest step over 60 updates must match.
    for (const Case& c : {Case{false, 1.0f * 0.02f}, Case{true, 3.0f * 0.02f}}) {
        test::FightArena arena;
        arena.open(21, 21);
        EnemyEntity& enemy = arena.enemy({3.5f, 10.5f});
        // The single waypoint is 14 cells away, far enough that the calm walk is still under way
        // after 60 updates.
        enemy.wayPoints = {Vec2f(17.5f, 10.5f)};
        PlayerEntity& player = arena.player({17.5f, 19.5f});
        if (c.agro) {
            player.position = Vec2f(8.5f, 10.5f);
            player.updateBounds();
            hitFromPlayer(arena, enemy, player, 1.0f);
        }
        float fastest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            const Vec2f before = enemy.position;
            arena.run(1);
            fastest = std::max(fastest, distance(before, enemy.position));
        }
        EXPECT_NEAR(fastest, c.fastestStep, 1e-4f) << (c.agro ? "agro" : "calm");
        EXPECT_EQ(enemy.state, EnemyEntity::MOVING);
    }
}

TEST(EnemyBehaviourTest, AChaseEndsWhereTheBoxesMeetFacingTheTarget) {
    test::FightArena arena;
    arena.open(21, 21);
    EnemyEntity& enemy = arena.enemy({3.5f, 10.5f});
    // Straight along +x from the enemy; the enemy starts facing away.
    PlayerEntity& player = arena.player({8.5f, 10.5f});
    enemy.direction = 270.0f;
    hitFromPlayer(arena, enemy, player, 1.0f);
    // 300 updates give ample time to close the 5 cells, so only the final stop and facing are
    // checked.
    arena.run(300);
    // The chase stops where the boxes meet: the sum of the larger half-dimension of each box.
    const float reach = std::max(enemy.halfDimensions[0], enemy.halfDimensions[1]) +
                        std::max(player.halfDimensions[0], player.halfDimensions[1]);
    EXPECT_NEAR(distance(enemy.position, player.position), reach, 0.05f);
    // Facing 90° is expected to point along +x, toward the player, after starting at 270°.
    EXPECT_NEAR(enemy.direction, 90.0f, 1.0f);
    EXPECT_EQ(enemy.behaviour, EnemyEntity::AGRO);
}

TEST(EnemyBehaviourTest, RoamsItsWaypointsInTurnOrStandsOrRoamsAtRandom) {
    // Waypoints in order, waiting at each.
    {
        test::FightArena arena;
        arena.open(12, 12);
        EnemyEntity& enemy = arena.enemy({2.5f, 2.5f});
        enemy.wayPoints = {Vec2f(5.5f, 2.5f), Vec2f(5.5f, 6.5f)};
        enemy.wayPointDelay = 200.0f;
        std::vector<Vec2f> targets;
        int waitedAtFirst = 0;
        for (int i = 0; i < 600 && targets.size() < 4; ++i) {
            arena.run(1);
            // A target is recorded only when it changes. targets[0] is whatever the first update
            // set, so the waypoint order is checked from targets[1].
            if (targets.empty() || targets.back() != enemy.steering.targetPoint) {
                targets.push_back(enemy.steering.targetPoint);
            }
            // Counts the updates spent exactly on the first waypoint; a wait of 200 ms at 20 ms
            // each is at least 10 of them.
            if (enemy.position == Vec2f(5.5f, 2.5f)) {
                ++waitedAtFirst;
            }
        }
        ASSERT_EQ(targets.size(), 4u);
        EXPECT_EQ(targets[1], Vec2f(5.5f, 2.5f));
        EXPECT_EQ(targets[2], Vec2f(5.5f, 6.5f));
        EXPECT_EQ(targets[3], Vec2f(5.5f, 2.5f)) << "round again";
        // The wait runs 200 ms at 20 ms an update before the next target is set.
        EXPECT_GE(waitedAtFirst, 10);
        EXPECT_EQ(enemy.name.toStdString().rfind("[ROAMING] ", 0), 0u);
    }
    struct Case {
        const char* name;
        bool randomRoam;
        bool awayFromHome;
        bool moves;
        const char* label;
    };
    for (const Case& c : {Case{"no waypoints", false, false, false, "[ROAMING] "},
                          Case{"random roam", true, false, true, "[RANDOM ROAM] "},
                          Case{"off its home floor", false, true, true, "[RANDOM ROAM] "}}) {
        test::FightArena arena;
        arena.open(12, 12);
        EnemyEntity& enemy = arena.enemy({5.5f, 5.5f});
        enemy.randomRoam = c.randomRoam;
        if (c.awayFromHome) {
            // Home floor 3 is expected to differ from the arena's floor, and being away is
            // expected to send the enemy roaming at random.
            enemy.homeFloor = 3;
        }
        float farthest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            arena.run(1);
            farthest = std::max(farthest, distance(enemy.position, Vec2f(5.5f, 5.5f)));
            // Random targets must always stay on the 12 × 12 floor.
            EXPECT_TRUE(enemy.steering.targetPoint[0] >= 0.0f && enemy.steering.targetPoint[0] < 12.0f &&
                        enemy.steering.targetPoint[1] >= 0.0f && enemy.steering.targetPoint[1] < 12.0f);
        }
        EXPECT_EQ(farthest > 0.5f, c.moves) << c.name;
        EXPECT_EQ(enemy.name.toStdString().rfind(c.label, 0), 0u) << c.name;
    }
}

TEST(EnemyBehaviourTest, DiesOnceGivingItsRewardsToTheAttacksCreatorAndScattersSeededDrops) {
    test::FightArena arena;
    arena.open(12, 12);
    auto coin = IItem::getItemObject(IItem::LOOT);
    coin->id = 3;
    coin->map = &arena.map;
    auto bones = IEntity::getEntityObject(IEntity::STATIC);
    bones->name = "bones";
    bones->dimensions = Vec2f(0.3f, 0.3f);
    // The global tick seeds the drop generator, as the replay below assumes.
    tick = 1234u;
    EnemyEntity& enemy = arena.enemy({5.5f, 5.5f});
    enemy.directItems = {coin.get()};
    enemy.dropEntities = {bones.get(), bones.get()};
    PlayerEntity& player = arena.player({5.5f, 9.5f});

    hitFromPlayer(arena, enemy, player, 12.0f);
    // 12 damage leaves 18, so the enemy starts with 30; the next 20 takes it to −2 and kills it.
    EXPECT_FLOAT_EQ(enemy.health, 18.0f);
    EXPECT_FALSE(player.inventoryStore.hasItem(3));
    hitFromPlayer(arena, enemy, player, 20.0f);
    EXPECT_TRUE(enemy.dropped);
    ASSERT_TRUE(player.inventoryStore.hasItem(3)) << "the killer is the one who used the weapon";

    // The drops, as the generator seeded from the tick places them over the enemy's box.
    std::mt19937 expected(1234u);
    // Replays the drop generator: each draw divided by 2^32 gives a fraction in [0, 1). Each drop
    // takes three fractions: x offset, y offset, direction. A fraction of 0.75 with a half-width
    // of 0.5 gives an offset of 0.5 × (1.5 − 1) = 0.25.
    const auto fraction = [&] { return static_cast<float>(static_cast<double>(expected()) / 4294967296.0); };
    std::vector<IEntity*> drops;
    for (IEntity* entity : arena.floor->getEntities()) {
        // Drops appear on the floor as clones named "[CLONE] bones", one per entry, even with the
        // same template given twice.
        if (entity->name.toStdString() == "[CLONE] bones") {
            drops.push_back(entity);
        }
    }
    ASSERT_EQ(drops.size(), 2u);
    for (IEntity* drop : drops) {
        const float dx = enemy.halfDimensions[0] * (2.0f * fraction() - 1.0f);
        const float dy = enemy.halfDimensions[1] * (2.0f * fraction() - 1.0f);
        EXPECT_EQ(drop->position, enemy.position + Vec2f(dx, dy));
        EXPECT_FLOAT_EQ(drop->direction, 360.0f * fraction());
    }

    // Later hits change nothing, and it dies in its time.
    hitFromPlayer(arena, enemy, player, 5.0f);
    // The dead enemy's health still drops to −2 from this hit, but it gives no second reward: the
    // inventory keeps its one item.
    EXPECT_FLOAT_EQ(enemy.health, -2.0f);
    EXPECT_EQ(player.inventoryStore.getItems().size(), 1u);
    arena.run(2);
    EXPECT_EQ(enemy.state, EnemyEntity::DYING);
    EXPECT_EQ(enemy.name.toStdString().rfind("[DYING] ", 0), 0u);
    const Vec2f lying = enemy.position;
    // After 20 more updates it lies DEAD where it fell.
    arena.run(20);
    EXPECT_EQ(enemy.state, EnemyEntity::DEAD);
    EXPECT_EQ(enemy.name.toStdString().rfind("[DEAD] ", 0), 0u);
    EXPECT_EQ(enemy.position, lying);
    EXPECT_FLOAT_EQ(enemy.viewDistance, 0.0f) << "the dead see nothing";
}

TEST(EnemyBehaviourTest, DropsNearAnEdgeLandOnTheFloorWhenATryAllows) {
    // At the corner three quarters of the box lie off the floor: with four tries nearly every drop lands
    // on it; the generator decides which.
    int onFloor = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        test::FightArena arena;
        arena.open(6, 6);
        auto bones = IEntity::getEntityObject(IEntity::STATIC);
        bones->name = "bones";
        tick = seed;
        // With a 2 × 2 box at (0.05, 0.05), an offset of half × (2f − 1) puts a drop anywhere in
        // [−0.95, 1.05) on each axis. It lands on the floor with chance 1.05 / 2 = 0.525 per axis,
        // and 0.525² = 0.2756 for both together.
        EnemyEntity& enemy = arena.enemy({0.05f, 0.05f});
        enemy.dimensions = Vec2f(2.0f, 2.0f);
        enemy.updateBounds();
        enemy.dropEntities = {bones.get()};
        enemy.health = 1.0f;
        // The hit has no source; health 1 with 5 damage kills, which is all the drop needs.
        EntityEvent hit;
        hit.type = EntityEvent::HIT;
        hit.amount = 5.0f;
        enemy.event(hit);
        for (IEntity* entity : arena.floor->getEntities()) {
            if (entity->name.toStdString() == "[CLONE] bones") {
                // Only drops with both coordinates at 0 or above count as landed on the floor.
                onFloor += entity->position[0] >= 0.0f && entity->position[1] >= 0.0f ? 1 : 0;
            }
        }
    }
    // One try lands with chance 0.2756; four tries miss together with chance 0.28.
    EXPECT_GE(onFloor, 10);
}
