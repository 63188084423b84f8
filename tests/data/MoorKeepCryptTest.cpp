#include "Entity.h"
#include "MapFloor.h"
#include "support/Campaign.h"

#include <gtest/gtest.h>
#include <string>

// The crypt's dead rise from the vault's grate when the bier's key is taken, not when the wanderer
// arrives: the key lying on the wake trigger must not set it off itself.
TEST(MoorKeepCrypt, TheDeadRiseOnlyWhenTheBiersKeyIsTaken) {
    test::Campaign campaign("MoorKeep");
    ASSERT_TRUE(campaign.load()) << campaign.failure();
    const auto risen = [&] { return campaign.entitiesNamed("[entity=RisenGhoul]").size(); };
    const std::size_t sleeping = risen();
    IEntity& player = campaign.player();
    IEntity* key = campaign.entitiesNamed("[entity=BierKey]").front();
    ASSERT_EQ(key->floor, 2);

    // Into the crypt, far from the bier: the floor plays for five seconds and nothing stirs.
    player.currentFloor->warpEntity(&player, 2);
    player.position = {1.5f, 7.5f};
    player.updateBounds();
    for (int i = 0; i < 300; ++i) {
        campaign.frame();
    }
    ASSERT_EQ(campaign.map().getCurrentFloorId(), 2);
    EXPECT_EQ(risen(), sleeping);

    // The wanderer takes the key: the grate wakes.
    player.position = key->position;
    player.updateBounds();
    for (int i = 0; i < 300; ++i) {
        campaign.frame();
    }
    EXPECT_GT(risen(), sleeping);
}
