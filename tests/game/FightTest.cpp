/*
 * Plays one scripted fight twice from the same seed and checks that both runs match update for
 * update. fight() builds the arena and seeds both the global `tick` and the floor's random source.
 * It feeds key and mouse events through the global inputEvents one update at a time and records
 * the player's and guard's health, positions and the guard's behaviour, plus the roamer's path.
 */
#include "Isometric.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "game/FightArena.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2f;

namespace {

// `flag` carries the key state: true for a press, false for a release.
WindowEvent keyEvent(std::int16_t code, bool pressed) {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = code;
    event.flag = pressed;
    return event;
}

// A right click released over the map point: the player strikes toward it.
WindowEvent strikeAt(const Vec2f& mapPoint) {
    // The same isometric projection and worldScale the game uses turn the map point into window
    // pixels, so the click lands on the guard; coordinates are truncated to int.
    const Vec2f window = isometricProjection(mapPoint, worldScale);
    WindowEvent event;
    event.type = WindowEvent::Mouse;
    event.button = WindowEvent::Right;
    event.position = dun::Util::Vector<int, 2>(static_cast<int>(window[0]), static_cast<int>(window[1]));
    event.flag = false;
    return event;
}

struct Outcome {
    std::string transcript;
    std::string roamerTrack;
    bool enemyDead = false;
    bool playerDown = false;
};

// The wanderer walks right toward a guard and strikes at it every 300 ms with a sword; the guard clubs
// back on its timer. A second guard roams at random far off. Everything random draws from `seed`.
Outcome fight(std::uint32_t seed) {
    test::FightArena arena;
    arena.open(16, 16);
    // Both sources of chance are seeded, so nothing random differs between two runs with the same
    // seed.
    tick = seed;
    arena.floor->getRandom().seed(seed);
    WeaponItem& sword = arena.weapon(AttackEntity::MELEE, 1);
    // templates.back() is the template weapon() just made, so these edits reach the sword's attack
    // only.
    arena.templates.back()->damage = 4.0f;
    arena.templates.back()->attackingTime = 40.0f;
    WeaponItem& club = arena.weapon(AttackEntity::MELEE, 0);
    arena.templates.back()->damage = 6.0f;
    arena.templates.back()->attackingTime = 0.0f;
    sword.useAgroRadius = 20.0f;
    PlayerEntity& player = arena.player({3.5f, 8.5f}, &sword);
    EnemyEntity& guard = arena.enemy({9.5f, 8.5f}, &club);
    guard.direction = 270.0f;
    guard.attackDelay = 400.0f;
    // Called again so the guard takes up its new facing and attack delay.
    guard.reset();
    EnemyEntity& roamer = arena.enemy({13.5f, 2.5f});
    roamer.randomRoam = true;
    // With no target groups the roamer chases nobody and only wanders, so its path depends on the
    // random draws alone.
    roamer.targetGroups = {};

    Outcome outcome;
    std::ostringstream transcript;
    std::ostringstream track;
    for (int update = 0; update < 400; ++update) {
        std::vector<WindowEvent> events;
        // Right is held for updates 0 to 29, 30 updates of 20 ms, so 600 ms of walking.
        if (update == 0) {
            events.push_back(keyEvent(keyMoveRight, true));
        } else if (update == 30) {
            events.push_back(keyEvent(keyMoveRight, false));
        }
        // Strikes land at updates 5, 20, 35 and so on, once every 15 updates, which is every 300
        // ms.
        if (update % 15 == 5) {
            events.push_back(strikeAt(guard.position));
        }
        // Each update sees only its own events; clearing afterwards keeps a click from repeating
        // in the next update.
        inputEvents = events;
        arena.run(1);
        inputEvents.clear();
        transcript << update << ' ' << player.health << ' ' << guard.health << ' ' << player.position[0]
                   << ',' << player.position[1] << ' ' << guard.position[0] << ',' << guard.position[1] << ' '
                   << guard.behaviour << '\n';
        track << roamer.position[0] << ',' << roamer.position[1] << ';';
    }
    outcome.transcript = transcript.str();
    outcome.roamerTrack = track.str();
    outcome.enemyDead = guard.state == EnemyEntity::DEAD;
    outcome.playerDown = player.health <= 0.0f;
    return outcome;
}

} // namespace

TEST(FightTest, TheSameSeedAndInputPlayTheSameFightTwice) {
    const Outcome first = fight(7u);
    const Outcome second = fight(7u);
    EXPECT_TRUE(first.enemyDead || first.playerDown) << "the fight comes to an end";
    // The behaviour is printed last on each line, so " 1\n" finds an update in which the guard's
    // behaviour was 1.
    EXPECT_NE(first.transcript.find(" 1\n"), std::string::npos) << "the guard turns on the wanderer";
    EXPECT_EQ(first.transcript, second.transcript);
    EXPECT_EQ(first.roamerTrack, second.roamerTrack);
    EXPECT_EQ(first.enemyDead, second.enemyDead);
    // The seed is what the roaming draws from.
    EXPECT_NE(fight(8u).roamerTrack, first.roamerTrack);
}
