#pragma once

#include "Entities/AttackEntity.h"
#include "Entities/EnemyEntity.h"
#include "Entities/PlayerEntity.h"
#include "Items/WeaponItem.h"
#include "support/FloorFixture.h"

#include <memory>
#include <vector>

namespace test {

// A hand-made floor on which real players, enemies and weapons fight, set up field by field so that no
// window or package is needed. The player is of group 0, enemies of group 1; each side's attacks hit
// the other side's group. Updates run the floor as the map does.
class FightArena : public FloorFixture {
public:
    FightArena();
    ~FightArena();

    // A weapon prototype with its own attack template of that kind: 10 damage, attacking for 100 ms,
    // hitting `targetGroup`. Projectiles fly 10 tiles per second with a 0.5 x 0.5 box; melee cones open
    // 90 degrees over 1.5 tiles; areas reach 1.5 tiles; traps are 1 x 1.
    WeaponItem& weapon(AttackEntity::WeaponType kind, std::int32_t targetGroup);
    // An enemy of group 1 chasing group 0, with 30 health: calm it sees 4 tiles ahead in a 90-degree cone
    // and walks at 1 tile per second; aggressive it sees 6 tiles all around and runs at 3. It strikes
    // every 500 ms and takes 300 ms to die. `held` goes into its inventory, the first weapon equipped.
    EnemyEntity& enemy(const dun::Util::Vec2f& position, IItem* held = nullptr);
    // A player of group 0 with 50 health and no invincibility, 4 tiles of view, walking at 2.
    PlayerEntity& player(const dun::Util::Vec2f& position, IItem* held = nullptr);
    // Attacks on the floor now, in the floor's order.
    std::vector<AttackEntity*> attacks() const;
    // `count` floor updates of dt milliseconds.
    void run(int count, float dt = 20.0f);

    std::vector<std::unique_ptr<WeaponItem>> weapons;
    std::vector<std::unique_ptr<AttackEntity>> templates;
};

} // namespace test
