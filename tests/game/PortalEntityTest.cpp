/*
 * Reads portal sections through a small kind map and checks the parsed target, groups and flags,
 * the messages for bad values, and the warps that touches trigger. PortalScene opens a 4 × 3 floor
 * 0 and a 5 × 4 floor 1 and puts a portal at (1.5, 1.5) on floor 0; wanderers are real players
 * placed on that same spot. A touch reaches the portal as a TOUCHED event naming the toucher, and
 * the portal moves the toucher only when its group is listed.
 */
#include "Entities/PortalEntity.h"

#include "KindMap.h"
#include "support/FirstLine.h"
#include "support/FloorFixture.h"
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

    // Disabled before copying so the check shows that enabled is carried over, not reset.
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
    // Targets outside 0 ≤ x < 4 and 0 ≤ y < 3 are refused, so (4, 1) and (1, −0.5) fail while the
    // corner (0, 0) passes; a floor id too large for an integer is reported with its text as
    // written.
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
        // Yields the first message from the portal's source file, or <no exception> when none is
        // raised.
        const std::string error = crypt.initError("Stairs", portal);
        EXPECT_EQ(error, c.message) << c.to;
    }
}

namespace {

// A portal on floor 0 leading to (3.5, 2.5) on floor 1, for groups 0 and 3.
struct PortalScene {
    PortalScene() {
        fixture.open(4, 3, 0);
        fixture.open(5, 4, 1);
        // fixture.floor still names floor 0 after both opens, so the portal and the wanderers are
        // made there.
        portal = &static_cast<PortalEntity&>(fixture.entity(IEntity::PORTAL, {1.5f, 1.5f}, {1, 1}));
        portal->targetFloor = 1;
        portal->targetPosition = {3.5f, 2.5f};
        portal->warpGroups = {0, 3};
    }
    // A wanderer of the group, a real player that moves itself when told to.
    IEntity& wanderer(std::int32_t group) {
        IEntity& player = fixture.entity(IEntity::PLAYER, {1.5f, 1.5f}, {0.5f, 0.5f});
        player.group = group;
        return player;
    }
    // Delivers the touch straight to the portal; the last part of the warp test lets the floor's
    // own update do it instead.
    void touch(IEntity& by) {
        EntityEvent event;
        event.type = EntityEvent::TOUCHED;
        event.source = &by;
        portal->event(event);
    }

    test::FloorFixture fixture;
    PortalEntity* portal = nullptr;
};

} // namespace

TEST(PortalEntity, WarpsItsGroupsToTheTargetFloorAndPosition) {
    PortalScene scene;
    IEntity& traveller = scene.wanderer(3);
    IEntity& stranger = scene.wanderer(2);
    // Group 2 is not among 0 and 3, so the stranger stays on floor 0.
    scene.touch(stranger);
    EXPECT_EQ(stranger.floor, 0) << "group 2 is not one it warps";

    scene.touch(traveller);
    EXPECT_EQ(traveller.floor, 1);
    EXPECT_EQ(traveller.currentFloor, scene.fixture.map.findFloor(1));
    EXPECT_EQ(traveller.position, dun::Util::Vec2f(3.5f, 2.5f));
    EXPECT_TRUE(scene.fixture.map.findFloor(1)->getEntities().contains(&traveller));
    EXPECT_FALSE(scene.fixture.floor->getEntities().contains(&traveller));
    EXPECT_TRUE(scene.portal->enabled) << "a portal for many stays open";

    // The floor's own touches do it too.
    IEntity& second = scene.wanderer(0);
    // A 10 ms floor update with the wanderer standing on the portal warps it without a hand-made
    // touch.
    scene.fixture.floor->update(10.0f);
    EXPECT_EQ(second.floor, 1);
}

TEST(PortalEntity, AOneUsePortalWarpsOnlyTheFirst) {
    PortalScene scene;
    scene.portal->oneUse = true;
    IEntity& first = scene.wanderer(0);
    IEntity& second = scene.wanderer(0);
    scene.touch(first);
    // The first warp disables the portal, so this second touch does nothing.
    scene.touch(second);
    EXPECT_EQ(first.floor, 1);
    EXPECT_EQ(second.floor, 0);
    EXPECT_FALSE(scene.portal->enabled) << "it shows its disabled skin from now on";
}

TEST(PortalEntity, AWarpToAFloorThatIsGoneSaysSoAndLosesNobody) {
    PortalScene scene;
    scene.portal->targetFloor = 7;
    IEntity& traveller = scene.wanderer(0);
    // Floor 7 does not exist; the floor reports it and the traveller stays listed on floor 0.
    EXPECT_EQ(test::firstLine([&] { scene.touch(traveller); }, "[File=src/MapFloor"),
              "Entity returned floor that doesn't exist! [floor ID=7]");
    EXPECT_TRUE(scene.fixture.floor->getEntities().contains(&traveller));
}
