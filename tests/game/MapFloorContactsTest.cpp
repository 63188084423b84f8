/*
 * Checks the contact pass that MapFloor::update runs over the probes on a floor. The tests read
 * count(1, ...) as touches and count(2, ...) as sightings, each kept per other entity. Entities
 * are listed in buckets whose lines fall at multiples of 10, so a box crossing x = 10 or y = 10
 * sits in several buckets. Dynamic probes are moved by update itself; static ones are added with
 * addStaticEntity. A static probe whose flags change after it is added must be added again.
 */
#include "MapFloor.h"
#include "support/FloorFixture.h"

#include <gtest/gtest.h>
#include <string>

using dun::Util::Vec2f;

namespace {

class MapFloorContactsTest : public testing::Test, public test::FloorFixture {
protected:
    // Every test starts with a 30 by 30 floor, reached through floor.
    MapFloorContactsTest() { open(30, 30); }
};

} // namespace

// Both boxes overlap across four shared buckets, yet each side gets exactly one touch per update,
// for every mix of dynamic and static. After two updates each count is 2. A total of 4 shows that
// no touch went to any other entity.
TEST_F(MapFloorContactsTest, TouchEventsOfAPairStraddlingBucketLinesGoOutOncePerUpdate) {
    struct Case {
        bool firstDynamic;
        bool secondDynamic;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firstDynamic ? "dynamic" : "static") + " with " +
                     (c.secondDynamic ? "dynamic" : "static"));
        // Each case opens its own floor and puts both probes on it, so probes from earlier cases
        // take no part.
        MapFloor& here = open(30, 30, 7);
        // Both boxes cross the lines x = 10 and y = 10, so they share four buckets.
        Probe& a = probe(IEntity::ENEMY, Vec2f(9.8f, 9.8f), Vec2f(1.0f, 1.0f), c.firstDynamic, &here);
        Probe& b = probe(IEntity::ITEM, Vec2f(10.2f, 10.2f), Vec2f(1.0f, 1.0f), c.secondDynamic, &here);
        here.update(16.0f);
        EXPECT_EQ(a.count(1, &b), 1);
        EXPECT_EQ(b.count(1, &a), 1);
        here.update(16.0f);
        EXPECT_EQ(a.count(1, &b), 2);
        EXPECT_EQ(b.count(1, &a), 2);
        EXPECT_EQ(a.count(1) + b.count(1), 4);
    }
}

// Positions are box centres. With size 1, a spans x 9 to 10 and b spans 10 to 11: sharing the line
// x = 10 gives no touch. Moving b to 10.49 makes them overlap by 0.01.
TEST_F(MapFloorContactsTest, BoxesThatOnlyMeetAtAnEdgeDoNotTouch) {
    Probe& a = probe(IEntity::ENEMY, Vec2f(9.5f, 5.5f), Vec2f(1.0f, 1.0f), true);
    Probe& b = probe(IEntity::ENEMY, Vec2f(10.5f, 5.5f), Vec2f(1.0f, 1.0f), true);
    floor->update(16.0f);
    EXPECT_EQ(a.count(1), 0);
    EXPECT_EQ(b.count(1), 0);
    // A dynamic probe's new position is picked up at the next update, without adding it again.
    b.position = Vec2f(10.49f, 5.5f);
    floor->update(16.0f);
    EXPECT_EQ(a.count(1, &b), 1);
    EXPECT_EQ(b.count(1, &a), 1);
}

// A silentToTouch probe still receives touches but gives none. A probe that is not touchable
// neither gives nor receives any event.
TEST_F(MapFloorContactsTest, SilentAndUntouchableEntitiesGiveOrGetNoTouch) {
    Probe& player = probe(IEntity::PLAYER, Vec2f(5.5f, 5.5f), Vec2f(1.0f, 1.0f), true);
    Probe& portal = probe(IEntity::PORTAL, Vec2f(5.6f, 5.6f), Vec2f(1.0f, 1.0f), false);
    portal.silentToTouch = true;
    Probe& ghost = probe(IEntity::SPAWNER, Vec2f(5.4f, 5.4f), Vec2f(1.0f, 1.0f), false);
    ghost.touchable = false;
    floor->addStaticEntity(&ghost); // flags changed after adding: rebuild
    floor->update(16.0f);
    EXPECT_EQ(portal.count(1, &player), 1);
    EXPECT_EQ(player.count(1, &portal), 0);
    EXPECT_EQ(player.count(1, &ghost), 0);
    EXPECT_TRUE(ghost.events.empty());
}

// Each case puts a looker of size 0.5 on a fresh floor with a wall cell at (11, 20). In "box edge
// within the radius" the target's near edge is at 13.0 - 0.6 = 12.4, which is 2.9 from the eye and
// inside the radius of 3. In "beyond the radius" the edge is 13.9, which is 4.4 away.
TEST_F(MapFloorContactsTest, SightFollowsRadiusConeWallsAndHiddenEntities) {
    struct Case {
        const char* label;
        Vec2f eye;
        float direction;
        float fieldOfView;
        float viewDistance;
        Vec2f target;
        Vec2f size;
        bool hidden;
        bool seen;
    };
    const Case cases[] = {
        {"all around, across both bucket lines",
         {9.5f, 9.5f},
         0.0f,
         360.0f,
         3.0f,
         {10.5f, 10.5f},
         {1.2f, 1.2f},
         false,
         true},
        {"hidden", {9.5f, 9.5f}, 0.0f, 360.0f, 3.0f, {10.5f, 10.5f}, {1.2f, 1.2f}, true, false},
        {"beyond the radius", {9.5f, 9.5f}, 0.0f, 360.0f, 3.0f, {9.5f, 14.5f}, {1.2f, 1.2f}, false, false},
        {"box edge within the radius",
         {9.5f, 9.5f},
         0.0f,
         360.0f,
         3.0f,
         {9.5f, 13.0f},
         {1.2f, 1.2f},
         false,
         true},
        {"in front", {9.5f, 9.5f}, 90.0f, 90.0f, 4.0f, {12.5f, 9.5f}, {1.0f, 1.0f}, false, true},
        {"behind", {9.5f, 9.5f}, 270.0f, 90.0f, 4.0f, {12.5f, 9.5f}, {1.0f, 1.0f}, false, false},
        {"beside a narrow cone", {9.5f, 9.5f}, 0.0f, 90.0f, 3.0f, {11.0f, 9.5f}, {1.2f, 1.2f}, false, false},
        {"corner inside a wider cone",
         {9.5f, 9.5f},
         0.0f,
         130.0f,
         3.0f,
         {11.0f, 9.5f},
         {1.2f, 1.2f},
         false,
         true},
        // The box reaches into the cone only across its arc: no corner and no boundary ray meets it.
        {"across the arc", {5.5f, 5.5f}, 90.0f, 30.0f, 4.7f, {10.3f, 5.5f}, {0.4f, 5.0f}, false, true},
        {"behind a wall", {9.5f, 20.5f}, 0.0f, 360.0f, 4.0f, {12.5f, 20.5f}, {1.0f, 1.0f}, false, false},
        {"a blind seer", {9.5f, 9.5f}, 0.0f, 0.0f, 0.0f, {9.6f, 9.6f}, {1.0f, 1.0f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MapFloor& here = open(30, 30, 3);
        // Only the "behind a wall" case places its probes on row 20, where this wall cell stands
        // between eye and target.
        here.getCell(11, 20).tile = tile(ITile::WALL, 0);
        Probe& looker = probe(IEntity::ENEMY, c.eye, Vec2f(0.5f, 0.5f), true, &here);
        looker.canSee = true;
        looker.direction = c.direction;
        looker.fieldOfView = c.fieldOfView;
        looker.viewDistance = c.viewDistance;
        Probe& target = probe(IEntity::PLAYER, c.target, c.size, true, &here);
        target.hiddenFromSight = c.hidden;
        here.update(16.0f);
        EXPECT_EQ(looker.count(2, &target), c.seen ? 1 : 0);
        // The target has not set canSee, so sight events go only from looker to target.
        EXPECT_EQ(target.count(2), 0);
        here.update(16.0f);
        EXPECT_EQ(looker.count(2, &target), c.seen ? 2 : 0);
    }
}

// A static chest that can see reports both the static crate and the moving visitor while they are
// within 2.5. The visitor starts 5.5 away. Its step function moves it to 1.5 away during the
// second update, and it is seen in that same update.
TEST_F(MapFloorContactsTest, StandingSeersLookOutForMovingVisitors) {
    // A chest that looks all around itself, with a crate beside it.
    Probe& chest = probe(IEntity::CHEST, Vec2f(10.0f, 10.0f), Vec2f(1.0f, 1.0f), false);
    chest.canSee = true;
    chest.fieldOfView = 360.0f;
    chest.viewDistance = 2.5f;
    // canSee and the view fields were set after the chest was added, so it is added again to take
    // them up.
    floor->addStaticEntity(&chest);
    Probe& crate = probe(IEntity::STATIC, Vec2f(11.5f, 10.0f), Vec2f(0.5f, 0.5f), false);
    Probe& visitor = probe(IEntity::PLAYER, Vec2f(15.5f, 10.0f), Vec2f(0.5f, 0.5f), true);
    floor->update(16.0f);
    EXPECT_EQ(chest.count(2, &crate), 1);
    EXPECT_EQ(chest.count(2, &visitor), 0);
    visitor.step = [](Probe& self, float) { self.position = Vec2f(8.5f, 10.0f); };
    floor->update(16.0f);
    EXPECT_EQ(chest.count(2, &crate), 2);
    EXPECT_EQ(chest.count(2, &visitor), 1);
}
