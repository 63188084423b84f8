#include "Entities/PortalEntity.h"

#include "KindMap.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The map's floor 0 is 4 × 3 cells.
const std::string portalSection = "[Stairs]\ntype = portal\n"
                                  "targetFloor = 0\n"
                                  "targetPosition = { 3.5, 2.25 }\n"
                                  "oneUse = 1\n"
                                  "warpGroups = 0, 3\n";

} // namespace

TEST(PortalEntity, ReadsItsTargetAndGroups) {
    test::KindMap crypt("Stairs = 1\n", portalSection);
    auto& stairs = crypt.init<PortalEntity>("Stairs");
    EXPECT_EQ(stairs.targetFloor, 0);
    EXPECT_EQ(stairs.targetPosition, dun::Util::Vec2f(3.5f, 2.25f));
    EXPECT_TRUE(stairs.oneUse);
    EXPECT_EQ(stairs.warpGroups, (std::vector<std::int32_t>{0, 3}));
    EXPECT_TRUE(stairs.enabled);
    EXPECT_TRUE(stairs.idleSound.isEmpty() && stairs.useSound.isEmpty());

    stairs.enabled = false;
    PortalEntity copy;
    copyEntity(copy, stairs);
    EXPECT_EQ(copy.targetFloor, 0);
    EXPECT_EQ(copy.targetPosition, stairs.targetPosition);
    EXPECT_EQ(copy.warpGroups, stairs.warpGroups);
    EXPECT_TRUE(copy.oneUse);
    EXPECT_FALSE(copy.enabled) << "a spent one-use portal stays spent";
}

TEST(PortalEntity, Messages) {
    const std::string portal = "src/Entities/PortalEntity";
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"targetFloor = 0", "targetFloor = 2",
         "Target floor does not exist! [floor=2][map=Crypt][entity=Stairs]"},
        {"targetFloor = 0", "targetFloor = 1e30",
         "Target floor does not exist! [floor=1e30][map=Crypt][entity=Stairs]"},
        {"targetPosition = { 3.5, 2.25 }", "targetPosition = { 4, 1 }",
         "Target destination is not a valid position on floor! [target={ 4, 1 }][map=Crypt][entity=Stairs]"},
        {"targetPosition = { 3.5, 2.25 }", "targetPosition = { 1, -0.5 }",
         "Target destination is not a valid position on floor! [target={ 1, -0.5 "
         "}][map=Crypt][entity=Stairs]"},
        {"targetPosition = { 3.5, 2.25 }", "targetPosition = { 0, 0 }", "<no exception>"},
        {"warpGroups = 0, 3", "warpGroups = 0, players",
         "Group ID was not a valid integer! [ID=players][map=Crypt][entity=Stairs]"},
    };
    for (const auto& c : cases) {
        test::KindMap crypt("Stairs = 1\n", test::replaceLine(portalSection, c.from, c.to));
        const std::string error = crypt.initError("Stairs", portal);
        EXPECT_EQ(error, c.message) << c.to;
    }
}
