/*
 * Tests the trigger entity: reading its targets, touch groups, delay and parent from
 * configuration, copying it, its error messages, and when it fires its targets. The configuration
 * tests use test::KindMap with a door, a text and a static registered under ids 2, 3 and 4. The
 * behaviour tests place the trigger and probe entities on a test::FloorFixture floor and drive it
 * with events and updates. The probe targets record what the trigger sends them, so a count can be
 * checked after every step.
 */
#include "Entities/TriggerEntity.h"

#include "KindMap.h"
#include "support/FloorFixture.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Targets: a door (2) and a text (3); the parent is a static (4).
const std::string registrations = "Plate = 1\nGate = 2\nNote = 3\nPillar = 4\n";
const std::string triggerSection = "[Plate]\ntype = trigger\n"
                                   "targetEntities = 3, 2\n"
                                   "oneUse = 1\n"
                                   "delay = 250\n"
                                   "triggerOnTouchGroups = 7\n"
                                   "parent = 4\n"
                                   "[Gate]\ntype = door\n[Note]\ntype = text\n[Pillar]\ntype = static\n";

} // namespace

TEST(TriggerEntity, ReadsTargetsGroupsAndParent) {
    test::KindMap crypt(registrations, triggerSection);
    auto& plate = crypt.init<TriggerEntity>("Plate");
    // The targets are listed as 3, 2 and keep that order.
    EXPECT_EQ(plate.targets, (std::vector<IEntity*>{crypt.map.getEntity(3), crypt.map.getEntity(2)}))
        << "targets keep their order, texts included";
    EXPECT_TRUE(plate.oneUse);
    EXPECT_EQ(plate.delay, 250.0f);
    EXPECT_EQ(plate.triggerOnTouchGroups, std::vector<std::int32_t>{7});
    EXPECT_EQ(plate.parent, crypt.map.getEntity(4));
    EXPECT_TRUE(plate.enabled);
    EXPECT_TRUE(plate.triggerSound.isEmpty() && plate.touchSound.isEmpty());

    // Moving the parent and then updating the trigger moves the trigger to the parent's position.
    crypt.map.getEntity(4)->position = dun::Util::Vec2f(2.5f, 1.5f);
    plate.update(16.0f);
    EXPECT_EQ(plate.position, dun::Util::Vec2f(2.5f, 1.5f)) << "it rides along with its parent";

    // With the parent line removed the parent is null rather than an error.
    test::KindMap orphan(registrations, test::replaceLine(triggerSection, "parent = 4", ""));
    EXPECT_EQ(orphan.init<TriggerEntity>("Plate").parent, nullptr);
}

TEST(TriggerEntity, CopyKeepsTargetsAndSpentStateButNoFiringUnderWay) {
    test::KindMap crypt(registrations, triggerSection);
    auto& plate = crypt.init<TriggerEntity>("Plate");
    // pending, started and timer describe a firing under way, which the copy must not inherit.
    plate.enabled = false;
    plate.pending = plate.started = true;
    plate.timer = 100.0f;
    TriggerEntity copy;
    copyEntity(copy, plate);
    EXPECT_EQ(copy.targets, plate.targets);
    EXPECT_EQ(copy.parent, plate.parent);
    EXPECT_EQ(copy.triggerOnTouchGroups, plate.triggerOnTouchGroups);
    EXPECT_EQ(copy.delay, 250.0f);
    EXPECT_TRUE(copy.oneUse);
    EXPECT_FALSE(copy.enabled) << "a spent one-use trigger stays spent";
    EXPECT_FALSE(copy.pending || copy.started);
    EXPECT_EQ(copy.timer, 0.0f);
}

TEST(TriggerEntity, Messages) {
    const std::string trigger = "src/Entities/TriggerEntity";
    // Ids 12 and 40 are registered to no entity, so they reach the does-not-exist messages rather
    // than the parse messages.
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"targetEntities = 3, 2", "targetEntities = 3, gate",
         "Target ID was not a valid integer! [ID=gate][map=Crypt][entity=Plate]"},
        {"targetEntities = 3, 2", "targetEntities = 3, 12",
         "Entity target ID does not exist! [entityID=12][map=Crypt][entity=Plate]"},
        {"triggerOnTouchGroups = 7", "triggerOnTouchGroups = 7,seven",
         "Group ID was not a valid integer! [ID=seven][map=Crypt][entity=Plate]"},
        {"parent = 4", "parent = pillar",
         "Parent ID was not a valid integer! [ID=pillar][map=Crypt][entity=Plate]"},
        {"parent = 4", "parent = 40",
         "Entity parent ID does not exist! [entityID=40][map=Crypt][entity=Plate]"},
    };
    for (const auto& c : cases) {
        test::KindMap crypt(registrations, test::replaceLine(triggerSection, c.from, c.to));
        EXPECT_EQ(crypt.initError("Plate", trigger), c.message) << c.to;
    }
}

TEST(TriggerEntity, FiresItsTargetsAfterItsDelay) {
    // Each step character is paired with the digit at the same index in fired. The space in the
    // one-use script matches no case and must change nothing. With delay 0 the count first reaches
    // 1 on the second 50-ms update after the touch; delay 120 takes one more update.
    const struct {
        const char* name;
        float delay;
        bool oneUse;
        // 't' touched by its group, 'o' by another group, 'f' fired by a trigger, 'e' enabled,
        // 'd' disabled, 'u' an update of 50 ms.
        const char* steps;
        // How often each target has been fired after each step.
        const char* fired;
    } cases[] = {
        {"delay 0 fires on the update after the touch", 0, false, "tuuu", "0011"},
        {"the delay counts from the touch's update", 120, false, "tuuuu", "00011"},
        {"another group's touch does nothing", 0, false, "ouuu", "0000"},
        {"a trigger's firing starts it as a touch does", 0, false, "fuu", "001"},
        {"it fires again when touched again", 0, false, "tuutuu", "001122"},
        {"one use fires once; an enable re-arms it", 0, true, "tuutuueuu tuu", "0011111111112"},
        {"disabled it ignores touches", 0, false, "dtuueuu", "0000000"},
        {"disabled while a firing is under way it waits", 0, false, "tudueu", "000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FloorFixture fixture;
        fixture.open(4, 3);
        // Both targets are probes that only record what they receive; a firing must reach each of
        // them.
        auto& plate = static_cast<TriggerEntity&>(fixture.entity(IEntity::TRIGGER, {1.5f, 1.5f}, {1, 1}));
        auto& first = fixture.probe(IEntity::STATIC, {3.5f, 0.5f}, {0.5f, 0.5f}, false);
        auto& second = fixture.probe(IEntity::TRAP, {3.5f, 2.5f}, {0.5f, 0.5f}, false);
        plate.targets = {&first, &second};
        plate.delay = c.delay;
        plate.oneUse = c.oneUse;
        plate.triggerOnTouchGroups = {4};
        auto& walker = fixture.probe(IEntity::PLAYER, {0.5f, 0.5f}, {0.5f, 0.5f}, true);
        walker.group = 4;
        auto& other = fixture.probe(IEntity::ENEMY, {0.5f, 2.5f}, {0.5f, 0.5f}, true);
        other.group = 5;
        const std::string steps = c.steps;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EntityEvent event;
            switch (steps[i]) {
            case 'u':
                plate.update(50.0f);
                break;
            case 't':
            case 'o':
                event.type = EntityEvent::TOUCHED;
                event.source = steps[i] == 't' ? &walker : &other;
                plate.event(event);
                break;
            case 'f':
            case 'e':
            case 'd':
                event.type = steps[i] == 'f'   ? EntityEvent::TRIGGERED
                             : steps[i] == 'e' ? EntityEvent::ENABLED
                                               : EntityEvent::DISABLED;
                plate.event(event);
                break;
            default:
                break;
            }
            // Turns the step's digit character into the count expected after that step.
            const int expected = c.fired[i] - '0';
            // Both targets must show the same count, since a firing reaches every target.
            EXPECT_EQ(first.count(4, &plate), expected) << "step " << i;
            EXPECT_EQ(second.count(4, &plate), expected) << "step " << i;
        }
    }
}

TEST(TriggerEntity, RidesWithItsParentAndFiresWhereItIs) {
    test::FloorFixture fixture;
    // The trigger starts in the top-left cell while its parent and the walker share a cell at the
    // far side.
    fixture.open(6, 3);
    auto& plate = static_cast<TriggerEntity&>(fixture.entity(IEntity::TRIGGER, {0.5f, 0.5f}, {1, 1}));
    auto& cart = fixture.probe(IEntity::ENEMY, {4.5f, 1.5f}, {1.0f, 1.0f}, true);
    auto& target = fixture.probe(IEntity::STATIC, {0.5f, 2.5f}, {0.5f, 0.5f}, false);
    plate.parent = &cart;
    plate.targets = {&target};
    plate.triggerOnTouchGroups = {3};
    auto& walker = fixture.probe(IEntity::PLAYER, {4.5f, 1.5f}, {0.5f, 0.5f}, true);
    walker.group = 3;
    // The map updates triggers after the floor; here the floor's update finds the touch at the
    // parent's place once the trigger has moved there.
    plate.update(10.0f);
    EXPECT_EQ(plate.position, cart.position);
    fixture.floor->update(10.0f);
    plate.update(10.0f);
    plate.update(10.0f);
    EXPECT_EQ(target.count(4, &plate), 1);
}
