#include "Entities/TriggerEntity.h"

#include "KindMap.h"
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
    EXPECT_EQ(plate.targets, (std::vector<IEntity*>{crypt.map.getEntity(3), crypt.map.getEntity(2)}))
        << "targets keep their order, texts included";
    EXPECT_TRUE(plate.oneUse);
    EXPECT_EQ(plate.delay, 250.0f);
    EXPECT_EQ(plate.triggerOnTouchGroups, std::vector<std::int32_t>{7});
    EXPECT_EQ(plate.parent, crypt.map.getEntity(4));
    EXPECT_TRUE(plate.enabled);
    EXPECT_TRUE(plate.triggerSound.isEmpty() && plate.touchSound.isEmpty());

    crypt.map.getEntity(4)->position = dun::Util::Vec2f(2.5f, 1.5f);
    plate.update(16.0f);
    EXPECT_EQ(plate.position, dun::Util::Vec2f(2.5f, 1.5f)) << "it rides along with its parent";

    test::KindMap orphan(registrations, test::replaceLine(triggerSection, "parent = 4", ""));
    EXPECT_EQ(orphan.init<TriggerEntity>("Plate").parent, nullptr);
}

TEST(TriggerEntity, CopyKeepsTargetsAndSpentStateButNoFiringUnderWay) {
    test::KindMap crypt(registrations, triggerSection);
    auto& plate = crypt.init<TriggerEntity>("Plate");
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
