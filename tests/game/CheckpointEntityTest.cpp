#include "Entities/CheckpointEntity.h"

#include "KindMap.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string checkpointSection = "[Shrine]\ntype = checkpoint\ncheckpointDelay = 750\noneUse = 0\n";

} // namespace

TEST(CheckpointEntity, ReadsItsDelayAndCopiesWithoutItsWait) {
    test::KindMap crypt("Shrine = 1\n", checkpointSection);
    auto& shrine = crypt.init<CheckpointEntity>("Shrine");
    EXPECT_EQ(shrine.checkpointDelay, 750.0f);
    EXPECT_FALSE(shrine.oneUse);
    EXPECT_TRUE(shrine.enabled);
    EXPECT_FALSE(shrine.saved || shrine.colliding);
    EXPECT_TRUE(shrine.idleSound.isEmpty() && shrine.collideSound.isEmpty() && shrine.savedSound.isEmpty());

    shrine.oneUse = true;
    shrine.enabled = false;
    shrine.saved = shrine.colliding = true;
    shrine.timer = 300.0f;
    CheckpointEntity copy;
    copyEntity(copy, shrine);
    EXPECT_EQ(copy.checkpointDelay, 750.0f);
    EXPECT_TRUE(copy.oneUse);
    EXPECT_FALSE(copy.enabled) << "a spent one-use checkpoint stays spent";
    EXPECT_FALSE(copy.saved || copy.colliding);
    EXPECT_EQ(copy.timer, 0.0f);
}

TEST(CheckpointEntity, Messages) {
    const std::string config = "src/Managers/ConfigManager";
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"checkpointDelay = 750", "",
         "Could not find \"checkpointDelay\" key in configuration! "
         "[section=Shrine][map=Crypt][entity=Shrine]"},
        {"oneUse = 0", "oneUse = no",
         "\"oneUse\" is not a valid number! [section=Shrine][value=no][map=Crypt][entity=Shrine]"},
    };
    for (const auto& c : cases) {
        test::KindMap crypt("Shrine = 1\n", test::replaceLine(checkpointSection, c.from, c.to));
        EXPECT_EQ(crypt.initError("Shrine", config), c.message) << c.to;
    }
}
