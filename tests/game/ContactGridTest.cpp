#include "ContactGrid.h"

#include "support/FloorFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;
using Probe = test::FloorFixture::Probe;

namespace {

// A touchable probe with that ID, centred at the position.
void place(Probe& probe, std::int32_t id, const Vec2f& position, const Vec2f& size) {
    probe.id = id;
    probe.position = position;
    probe.dimensions = size;
    probe.touchable = true;
    probe.updateBounds();
}

// A probe that looks all around itself.
void lookAllAround(Probe& probe, float distance) {
    probe.canSee = true;
    probe.fieldOfView = 360.0f;
    probe.viewDistance = distance;
    probe.updateBounds();
}

// "A>B" for each pair, by the entities' IDs.
std::string pairsText(const std::vector<ContactGrid::EntityPair>& pairs) {
    std::string text;
    for (const ContactGrid::EntityPair& pair : pairs) {
        text += std::to_string(pair.first->id) + ">" + std::to_string(pair.second->id) + " ";
    }
    return text;
}

// Nothing blocks sight.
bool clearSight(const IEntity&, const Vec2f&, const Vec2f&) {
    return false;
}

} // namespace

// A 30 × 30 floor has 3 × 3 buckets of 10 cells. Pairs come in the order the later entity was listed,
// once however many buckets they share, and boxes off the floor meet in its edge buckets.
TEST(ContactGrid, FillFindsEachTouchingPairOnceInListingOrder) {
    Probe s1(IEntity::STATIC), s2(IEntity::STATIC), s3(IEntity::STATIC);
    place(s1, 1, Vec2f(10.0f, 10.0f), Vec2f(1.0f, 1.0f));
    place(s2, 2, Vec2f(-2.5f, 5.5f), Vec2f(1.0f, 1.0f));
    place(s3, 3, Vec2f(10.8f, 10.8f), Vec2f(1.0f, 1.0f));
    Probe m4(IEntity::ENEMY), m5(IEntity::ENEMY), m6(IEntity::ENEMY);
    // A long box across all three bucket columns and two rows.
    place(m4, 4, Vec2f(13.5f, 10.0f), Vec2f(23.0f, 0.4f));
    place(m5, 5, Vec2f(-2.0f, 6.0f), Vec2f(1.0f, 1.0f));
    place(m6, 6, Vec2f(20.0f, 10.0f), Vec2f(1.0f, 1.0f));

    ContactGrid settled;
    ContactGrid moving;
    settled.resize(Vec2i(30, 30), 10);
    moving.resize(Vec2i(30, 30), 10);
    EXPECT_EQ(moving.getBucketCount(), Vec2i(3, 3));
    settled.fill({&s1, &s2, &s3}, nullptr, clearSight);
    EXPECT_EQ(pairsText(settled.getContacts()), "3>1 ");
    // A second fill starts afresh.
    for (int fill = 0; fill < 2; ++fill) {
        moving.fill({&m4, &m5, &m6}, &settled, clearSight);
        EXPECT_EQ(pairsText(moving.getContacts()), "4>1 5>2 6>4 ");
    }
}

// The seers here see what is listed here before what is listed in the settled grid, bucket by bucket;
// the settled grid's seers look at the entities here last. The floor's rays decide for each seer.
TEST(ContactGrid, SightingsFollowSeersBucketsAndTheSightTest) {
    Probe chest(IEntity::CHEST), crate(IEntity::STATIC);
    place(chest, 1, Vec2f(10.0f, 10.0f), Vec2f(1.0f, 1.0f));
    lookAllAround(chest, 5.0f);
    place(crate, 2, Vec2f(12.0f, 10.0f), Vec2f(0.5f, 0.5f));
    Probe player(IEntity::PLAYER), wanderer(IEntity::ENEMY);
    place(player, 3, Vec2f(8.0f, 10.0f), Vec2f(0.5f, 0.5f));
    lookAllAround(player, 5.0f);
    place(wanderer, 4, Vec2f(13.0f, 10.0f), Vec2f(0.5f, 0.5f));
    // A wall between the player and the wanderer only.
    const auto blocked = [&](const IEntity& seer, const Vec2f& from, const Vec2f& to) {
        EXPECT_EQ(from, seer.position);
        return &seer == &player && to == wanderer.position;
    };

    ContactGrid settled;
    ContactGrid moving;
    settled.resize(Vec2i(30, 30), 10);
    moving.resize(Vec2i(30, 30), 10);
    settled.fill({&chest, &crate}, nullptr, blocked);
    moving.fill({&player, &wanderer}, &settled, blocked);
    EXPECT_EQ(pairsText(settled.getSightings()), "1>2 ");
    EXPECT_EQ(pairsText(moving.getSightings()), "3>1 3>2 1>3 1>4 ");
    EXPECT_TRUE(moving.getContacts().empty());
}
