/*
 * Tests the trap entity: reading its configuration into per-state duration and damage tables,
 * copying it for checkpoints, its error messages, and the state cycle driven by touches, firings,
 * enable and disable events and timed updates. Most tests place a trap on a 4 by 3
 * test::FloorFixture floor with probe entities that record the events they receive. They then
 * drive the trap step by step and check its state and the damage it deals. Both tables hold nine
 * entries indexed by state in the order given in the first test, so each state's time and damage
 * can be set directly.
 */
#include "Entities/TrapEntity.h"

#include "Entities/PlayerEntity.h"
#include "KindMap.h"
#include "support/FloorFixture.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every key is present here; the Messages test removes or spoils one line at a time with
// test::replaceLine.
const std::string trapSection = "[Spikes]\ntype = trap\n"
                                "health = 3\n"
                                "oneUse = 1\n"
                                "stayTriggered = 0\n"
                                "triggerOnTouchGroups = 1, 2\n"
                                "attackGroups = -4\n"
                                "touchDelay = 15\n"
                                "autoIntervalDelay = 2000\n"
                                "triggeringTime = 100\n"
                                "triggeredTime = 200\n"
                                "resettingTime = 300\n"
                                "dyingTime = 400\n"
                                "idleDamage = 1\n"
                                "triggeringDamage = 2\n"
                                "triggeredDamage = 3\n"
                                "resettingDamage = 4\n"
                                "dyingDamage = 5\n"
                                "deadDamage = 6\n";

} // namespace

TEST(TrapEntity, ReadsItsKeysIntoTheStateTables) {
    test::KindMap crypt("Spikes = 1\n", trapSection);
    auto& spikes = crypt.init<TrapEntity>("Spikes");
    EXPECT_EQ(spikes.health, 3.0f);
    EXPECT_TRUE(spikes.oneUse);
    EXPECT_FALSE(spikes.stayTriggered);
    EXPECT_EQ(spikes.triggerOnTouchGroups, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(spikes.attackGroups, std::vector<std::int32_t>{-4});
    EXPECT_EQ(spikes.touchDelay, 15.0f);
    EXPECT_EQ(spikes.autoIntervalDelay, 2000.0f);
    // idle, enabling, triggering, triggered, resetting, disabling, disabled, dying, dead
    EXPECT_EQ(spikes.durations, (std::array<float, 9>{0, 0, 100, 200, 300, 0, 0, 400, 0}));
    EXPECT_EQ(spikes.damages, (std::array<float, 9>{1, 0, 2, 3, 4, 0, 0, 5, 6}));
    EXPECT_TRUE(spikes.enabled);
    EXPECT_EQ(spikes.state, TrapEntity::IDLE);

    // Run state is set before copying so the copy's checks can tell configuration from run state.
    spikes.enabled = false;
    spikes.state = TrapEntity::TRIGGERED;
    spikes.timer = 40.0f;
    spikes.touched = spikes.triggerRequest = true;
    TrapEntity copy;
    // copyEntity keeps the configuration, but with enabled false it starts the copy DISABLED with
    // a zero timer and both touch flags cleared.
    copyEntity(copy, spikes);
    EXPECT_EQ(copy.health, 3.0f);
    EXPECT_EQ(copy.durations, spikes.durations);
    EXPECT_EQ(copy.damages, spikes.damages);
    EXPECT_EQ(copy.attackGroups, spikes.attackGroups);
    EXPECT_EQ(copy.triggerOnTouchGroups, spikes.triggerOnTouchGroups);
    EXPECT_EQ(copy.touchDelay, 15.0f);
    EXPECT_TRUE(copy.oneUse);
    EXPECT_FALSE(copy.enabled) << "a spent one-use trap stays spent";
    EXPECT_EQ(copy.state, TrapEntity::DISABLED);
    EXPECT_EQ(copy.timer, 0.0f);
    EXPECT_FALSE(copy.touched || copy.triggerRequest);
    // A checkpoint's copy is where its trap was in its cycle; touches are found afresh.
    copy.copyRunState(spikes);
    EXPECT_EQ(copy.state, TrapEntity::TRIGGERED);
    EXPECT_EQ(copy.timer, 40.0f);
    EXPECT_FALSE(copy.touched || copy.triggerRequest);
}

// A one-use trap that has gone off rests idle and disabled, and still stings with its idle damage; the
// checkpoint's copy of it must do the same.
TEST(TrapEntity, ASpentOneUseTrapAndItsCopyHurtAlike) {
    test::FloorFixture fixture;
    fixture.open(4, 3);
    auto& trap = static_cast<TrapEntity&>(fixture.entity(IEntity::TRAP, {1.5f, 1.5f}, {1.0f, 1.0f}));
    trap.health = 1;
    trap.oneUse = true;
    trap.attackGroups = {0};
    trap.triggerOnTouchGroups = {0};
    // Triggering, triggered and resetting each last 10 ms, and only the idle state deals damage
    // (2).
    trap.durations = {0, 0, 10, 10, 10, 0, 0, 0, 0};
    trap.damages = {2, 0, 0, 0, 0, 0, 0, 0, 0};
    EntityEvent fired;
    fired.type = EntityEvent::TRIGGERED;
    trap.event(fired);
    // Five 10-ms updates carry the fired trap through its cycle back to IDLE, and being one-use it
    // ends disabled.
    for (int i = 0; i < 5; ++i) {
        trap.update(10.0f);
    }
    ASSERT_FALSE(trap.enabled);
    ASSERT_EQ(trap.state, TrapEntity::IDLE);
    // As a checkpoint copies it.
    TrapEntity copy;
    copyEntity(copy, trap);
    copy.copyRunState(trap);
    auto& wanderer = fixture.probe(IEntity::PLAYER, {3.5f, 2.5f}, {0.5f, 0.5f}, true);
    for (TrapEntity* which : {&trap, &copy}) {
        wanderer.events.clear();
        // Each trap gets an update in its current state before the touch, so the live trap and the
        // copy are driven the same way.
        which->update(10.0f);
        EntityEvent touch;
        touch.type = EntityEvent::TOUCHED;
        touch.source = &wanderer;
        which->event(touch);
        // Both must deal exactly one hit of the idle damage 2 and stay IDLE.
        ASSERT_EQ(wanderer.count(5), 1) << (which == &trap ? "live" : "copy");
        EXPECT_EQ(wanderer.events.back().amount, 2.0f);
        EXPECT_EQ(which->state, TrapEntity::IDLE);
    }
}

TEST(TrapEntity, Messages) {
    const std::string trap = "src/Entities/TrapEntity";
    const std::string config = "src/Managers/ConfigManager";
    const struct {
        std::string from, to, source, message;
    } cases[] = {
        {"health = 3", "", config,
         "Could not find \"health\" key in configuration! [section=Spikes][map=Crypt][entity=Spikes]"},
        {"triggerOnTouchGroups = 1, 2", "triggerOnTouchGroups = 1, one", trap,
         "Group ID was not a valid integer! [ID=one][map=Crypt][entity=Spikes]"},
        {"attackGroups = -4", "attackGroups = x", trap,
         "Group ID was not a valid integer! [ID=x][map=Crypt][entity=Spikes]"},
        {"dyingTime = 400", "", config,
         "Could not find \"dyingTime\" key in configuration! [section=Spikes][map=Crypt][entity=Spikes]"},
        {"deadDamage = 6", "deadDamage = lots", config,
         "\"deadDamage\" is not a valid number! [section=Spikes][value=lots][map=Crypt][entity=Spikes]"},
    };
    // An empty replacement removes the key. Number and missing-key errors come from the
    // configuration manager, while group ID errors come from the trap's own parsing. A group list
    // is read entry by entry, so a bad later entry is named in the message.
    for (const auto& c : cases) {
        test::KindMap crypt("Spikes = 1\n", test::replaceLine(trapSection, c.from, c.to));
        EXPECT_EQ(crypt.initError("Spikes", c.source), c.message) << c.to;
    }
}

namespace {

// One scripted step of the StateCycle test; state is the state expected after the step.
struct TrapStep {
    // 't' the victim (of the attack groups) touches it, 'x' a walker of the touch groups, 'f' a trigger
    // fires it, 'e' enable, 'd' disable, 'u' an update of `dt` milliseconds.
    char action;
    // Used only by 'u' steps.
    float dt;
    std::int32_t state;
    // What a 't' step's touch hurts.
    float damage = 0.0f;
};

// The trap settings one StateCycle case varies, plus its script; the tables and groups are set the
// same for every case.
struct TrapCase {
    const char* name;
    float health;
    float touchDelay;
    float autoIntervalDelay;
    bool stayTriggered;
    bool oneUse;
    std::vector<TrapStep> steps;
};

} // namespace

TEST(TrapEntity, StateCycle) {
    using T = TrapEntity;
    // Worked trace of the first case with the tables set for each case: triggering lasts 0, so a
    // 10-ms update after the firing lands in TRIGGERED. A further 90 ms completes triggered's 100
    // ms, and 49 then 1 ms end resetting's 50. In the dying case health 0 gives DYING on the
    // second update, 39 + 1 ms reach the dying time of 40, and an enable does not bring it back
    // from DEAD.
    const TrapCase cases[] = {
        {"a firing passes the zero-length triggering in the same update; each state hurts its own",
         1,
         0,
         0,
         false,
         false,
         {{'t', 0, T::IDLE, 1},
          {'f', 0, T::IDLE},
          {'u', 10, T::TRIGGERED},
          {'t', 0, T::TRIGGERED, 3},
          {'u', 90, T::RESETTING},
          {'t', 0, T::RESETTING, 4},
          {'u', 49, T::RESETTING},
          {'u', 1, T::IDLE},
          {'t', 0, T::IDLE, 1}}},
        {"a touch sets it off after the touch delay",
         1,
         30,
         0,
         false,
         false,
         {{'x', 0, T::IDLE}, {'u', 20, T::IDLE}, {'u', 10, T::TRIGGERED}}},
        {"its own interval sets it off",
         1,
         0,
         200,
         false,
         false,
         {{'u', 199, T::IDLE}, {'u', 1, T::TRIGGERED}, {'u', 100, T::RESETTING}}},
        {"stay triggered keeps it sprung and hurting",
         1,
         0,
         0,
         true,
         false,
         {{'f', 0, T::IDLE}, {'u', 0, T::TRIGGERED}, {'u', 5000, T::TRIGGERED}, {'t', 0, T::TRIGGERED, 3}}},
        {"one use: it goes off once and an enable re-arms it",
         1,
         0,
         0,
         false,
         true,
         {{'f', 0, T::IDLE},
          {'u', 0, T::TRIGGERED},
          {'u', 100, T::RESETTING},
          {'u', 50, T::IDLE},
          {'x', 0, T::IDLE},
          {'u', 1000, T::IDLE},
          {'e', 0, T::IDLE},
          {'u', 0, T::TRIGGERED}}},
        {"disabled it neither fires nor hurts",
         1,
         0,
         0,
         false,
         false,
         {{'d', 0, T::IDLE},
          {'u', 0, T::DISABLED},
          {'x', 0, T::DISABLED},
          {'u', 100, T::DISABLED},
          {'t', 0, T::DISABLED, 0}}},
        {"without health it dies, and its dying time runs out",
         0,
         0,
         0,
         false,
         false,
         {{'u', 0, T::IDLE},
          {'u', 0, T::DYING},
          {'t', 0, T::DYING, 5},
          {'u', 39, T::DYING},
          {'u', 1, T::DEAD},
          {'e', 0, T::DEAD},
          {'u', 100, T::DEAD},
          {'t', 0, T::DEAD, 6}}},
    };
    for (const TrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::FloorFixture fixture;
        fixture.open(4, 3);
        auto& trap = static_cast<TrapEntity&>(fixture.entity(IEntity::TRAP, {1.5f, 1.5f}, {1.0f, 1.0f}));
        trap.health = c.health;
        trap.touchDelay = c.touchDelay;
        trap.autoIntervalDelay = c.autoIntervalDelay;
        trap.stayTriggered = c.stayTriggered;
        trap.oneUse = c.oneUse;
        trap.triggerOnTouchGroups = {1};
        trap.attackGroups = {2};
        // Durations: triggered 100, resetting 50, dying 40, all others 0. Damages run 1 idle, 2
        // triggering, 3 triggered, 4 resetting, 5 dying and 6 dead.
        trap.durations = {0, 0, 0, 100, 50, 0, 0, 40, 0};
        trap.damages = {1, 0, 2, 3, 4, 0, 0, 5, 6};
        // The walker is only in touch group 1 and the victim only in attack group 2, so touches by
        // one set the trap off and touches by the other are hurt.
        auto& walker = fixture.probe(IEntity::ENEMY, {0.5f, 0.5f}, {0.5f, 0.5f}, true);
        walker.group = 1;
        auto& victim = fixture.probe(IEntity::PLAYER, {2.5f, 0.5f}, {0.5f, 0.5f}, true);
        victim.group = 2;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const TrapStep& step = c.steps[i];
            EntityEvent event;
            // The count is taken before the step so a 't' step can check for exactly one new hit.
            const std::size_t hitsBefore = victim.events.size();
            switch (step.action) {
            case 'u':
                trap.update(step.dt);
                break;
            case 't':
            case 'x':
                event.type = EntityEvent::TOUCHED;
                event.source = step.action == 't' ? static_cast<IEntity*>(&victim) : &walker;
                trap.event(event);
                break;
            default:
                event.type = step.action == 'f'   ? EntityEvent::TRIGGERED
                             : step.action == 'e' ? EntityEvent::ENABLED
                                                  : EntityEvent::DISABLED;
                trap.event(event);
                break;
            }
            EXPECT_EQ(trap.state, step.state) << "step " << i;
            // A damage of 0 in the script means the touch must deliver no hit at all, as when the
            // trap is disabled.
            if (step.action == 't') {
                if (step.damage > 0.0f) {
                    ASSERT_EQ(victim.events.size(), hitsBefore + 1) << "step " << i;
                    EXPECT_EQ(victim.events.back().type, EntityEvent::HIT);
                    EXPECT_EQ(victim.events.back().amount, step.damage) << "step " << i;
                    EXPECT_EQ(victim.events.back().source, &trap);
                } else {
                    EXPECT_EQ(victim.events.size(), hitsBefore) << "step " << i;
                }
            }
        }
        // The walker is in touch group 1 only, so over the whole script it must never have been
        // hurt.
        EXPECT_EQ(walker.count(5), 0) << "the walker is in no attack group";
    }
}

TEST(TrapEntity, AToucherInBothGroupsIsHurtByTheStateTheTouchFinds) {
    test::FloorFixture fixture;
    fixture.open(4, 3);
    auto& trap = static_cast<TrapEntity&>(fixture.entity(IEntity::TRAP, {1.5f, 1.5f}, {1.0f, 1.0f}));
    trap.health = 1;
    trap.triggerOnTouchGroups = {0};
    trap.attackGroups = {0};
    trap.durations = {0, 0, 0, 100, 50, 0, 0, 0, 0};
    // Triggering lasts 0 and does 2, and idle does 0. The first floor update's touch passes
    // straight through triggering to TRIGGERED, so only the triggered damage 7 is ever dealt.
    trap.damages = {0, 0, 2, 7, 0, 0, 0, 0, 0};
    auto& wanderer = fixture.probe(IEntity::PLAYER, {1.5f, 1.5f}, {0.5f, 0.5f}, true);
    // Through the floor: the touch of one update sets it off, the next touch finds it sprung.
    fixture.floor->update(10.0f);
    EXPECT_EQ(wanderer.count(5), 0) << "idle it does no harm";
    fixture.floor->update(10.0f);
    EXPECT_EQ(trap.state, TrapEntity::TRIGGERED);
    ASSERT_EQ(wanderer.count(5), 1);
    EXPECT_EQ(wanderer.events.back().amount, 7.0f);
}

TEST(TrapEntity, AWandererStandingOnItIsHurtOncePerSpellOfInvincibility) {
    test::FloorFixture fixture;
    fixture.open(4, 3);
    auto& trap = static_cast<TrapEntity&>(fixture.entity(IEntity::TRAP, {1.5f, 1.5f}, {0.9f, 0.9f}));
    trap.health = 1;
    trap.touchDelay = 300;
    trap.triggerOnTouchGroups = {0};
    trap.attackGroups = {0};
    trap.durations = {0, 0, 0, 800, 400, 0, 0, 0, 0};
    trap.damages = {0, 0, 0, 5, 0, 0, 0, 0, 0};
    // A real player is used so its invincibility time limits the hits.
    auto& wanderer = static_cast<PlayerEntity&>(fixture.entity(IEntity::PLAYER, {1.5f, 1.5f}, {0.5f, 0.5f}));
    wanderer.health = wanderer.maxHealth = 100.0f;
    wanderer.invincibilityTime = 1000.0f;
    // Three seconds of standing: the trap springs every 1.5 s, and each spell of invincibility lets one
    // sting through.
    for (int frame = 0; frame < 180; ++frame) {
        fixture.floor->update(1000.0f / 60.0f);
    }
    EXPECT_LT(wanderer.health, 100.0f);
    // 180 frames of 1000/60 ms make 3 s. Each sting costs 5, so health below 100 means at least
    // one sting got through and health at or above 85 means no more than three did.
    EXPECT_GE(wanderer.health, 85.0f);
}
