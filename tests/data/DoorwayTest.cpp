#include "Entities/DoorEntity.h"
#include "Entity.h"
#include "MapFloor.h"
#include "System/KeyCode.h"
#include "support/Campaign.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2f;
using dun::Util::Vec2i;

// Walking straight at an open door along its way through, W and D held together (the map's +x) or D and
// S (+y) and the opposites, from in line with it or up to a third of a cell aside, passes it: the walker
// slips off the frame's corner into the doorway instead of stopping against it. Everything but the player
// and the doors is taken off the floors, so that only walls and frames stand in the way.
class DoorwayTest : public testing::TestWithParam<const char*> {};

TEST_P(DoorwayTest, AStraightWalkAtAnOpenDoorPassesIt) {
    namespace Key = dun::System::KeyCode;
    test::Campaign campaign(GetParam());
    ASSERT_TRUE(campaign.load()) << campaign.failure();
    IEntity& player = campaign.player();
    std::vector<DoorEntity*> doors;
    for (IEntity* entity : campaign.map().getEntities()) {
        if (entity->type == IEntity::DOOR && entity->currentFloor != nullptr) {
            doors.push_back(static_cast<DoorEntity*>(entity));
        } else if (entity != &player && entity->currentFloor != nullptr) {
            entity->currentFloor->queueRemoval(entity);
        }
    }
    ASSERT_FALSE(doors.empty());
    for (DoorEntity* door : doors) {
        door->locked = false;
        door->stayOpened = true;
        door->state = door->nextState = DoorEntity::OPENED;
    }
    for (DoorEntity* door : doors) {
        MapFloor& floor = *door->currentFloor;
        const Vec2i cell = door->tileCoordinate;
        // The door's way through runs between the two open cells on either side of it.
        const auto open = [&](int dc, int dr) { return floor.tileCost(cell + Vec2i(dc, dr), &player) > 0; };
        const bool alongX = open(-1, 0) && open(1, 0);
        ASSERT_TRUE(alongX || (open(0, -1) && open(0, 1)))
            << door->name.toStdString() << " has no way through";
        const Vec2f axis = alongX ? Vec2f(1.0f, 0.0f) : Vec2f(0.0f, 1.0f);
        const Vec2f across = alongX ? Vec2f(0.0f, 1.0f) : Vec2f(1.0f, 0.0f);
        const Vec2f centre(static_cast<float>(cell[0]) + 0.5f, static_cast<float>(cell[1]) + 0.5f);
        for (const float direction : {1.0f, -1.0f}) {
            // The keys of the map's +x, -x, +y and -y.
            const std::vector<std::int16_t> keys =
                alongX ? (direction > 0 ? std::vector<std::int16_t>{Key::W, Key::D}
                                        : std::vector<std::int16_t>{Key::A, Key::S})
                       : (direction > 0 ? std::vector<std::int16_t>{Key::D, Key::S}
                                        : std::vector<std::int16_t>{Key::W, Key::A});
            std::vector<WindowEvent> press;
            std::vector<WindowEvent> release;
            for (const std::int16_t code : keys) {
                press.push_back(test::keyEvent(code, true));
                release.push_back(test::keyEvent(code, false));
            }
            for (const float aside : {0.0f, -0.3f, 0.3f}) {
                if (!floor.getEntities().contains(&player)) {
                    player.currentFloor->warpEntity(&player, floor.getId());
                }
                player.position = centre - axis * direction + across * aside;
                player.updateBounds();
                campaign.frame();
                campaign.frame(press);
                const auto beyond = [&] {
                    const Vec2f travelled = player.position - centre;
                    return (travelled[0] * axis[0] + travelled[1] * axis[1]) * direction > 0.8f;
                };
                // A floor switch fades first; then three cells a second.
                for (int updates = 0; !beyond() && updates < 200; ++updates) {
                    campaign.frame();
                }
                campaign.frame(release);
                EXPECT_TRUE(beyond()) << door->name.toStdString() << " walked " << (direction > 0 ? "+" : "-")
                                      << (alongX ? "x" : "y") << " from " << aside << " aside: stopped at ("
                                      << player.position[0] << ", " << player.position[1] << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedCampaigns, DoorwayTest, testing::Values("Cellar", "MoorKeep"));
