#include "Entities/TrapEntity.h"

#include "KindMap.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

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

    spikes.enabled = false;
    spikes.state = TrapEntity::TRIGGERED;
    spikes.timer = 40.0f;
    spikes.touched = spikes.triggerRequest = true;
    TrapEntity copy;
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
    for (const auto& c : cases) {
        test::KindMap crypt("Spikes = 1\n", test::replaceLine(trapSection, c.from, c.to));
        EXPECT_EQ(crypt.initError("Spikes", c.source), c.message) << c.to;
    }
}
