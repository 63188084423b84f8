/*
 * Builds fighters and weapon prototypes field by field on the fixture's `map` and `floor`, then
 * drives that floor. weapon() pairs each WeaponItem with an attack template kept in `templates`,
 * so the item's raw template pointer stays valid for the arena's lifetime. enemy() and player()
 * create the entity through the fixture's entity(), fill in its stats and equip a copy of any
 * weapon handed in. attacks() scans the floor's entities as they stand, and run() calls the
 * floor's update once per step.
 */
#include "game/FightArena.h"

#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"

using dun::Util::Vec2f;

namespace test {

// The shared input list and focus flag are reset here so events left by an earlier test never
// reach this arena's updates.
FightArena::FightArena() {
    inputEvents.clear();
    focused = true;
}

// Cleared again on the way out so the next test starts with no leftover events.
FightArena::~FightArena() {
    inputEvents.clear();
}

WeaponItem& FightArena::weapon(AttackEntity::WeaponType kind, std::int32_t targetGroup) {
    auto attack = std::make_unique<AttackEntity>();
    attack->map = &map;
    attack->directions = 1;
    attack->group = 2;
    attack->name = "[ATTACK] strike";
    attack->baseName = attack->name;
    attack->weaponType = kind;
    attack->damage = 10.0f;
    attack->targetGroups = {targetGroup};
    attack->attackingTime = 100.0f;
    // Only the fields for the chosen kind are set; every other field keeps the AttackEntity
    // default.
    switch (kind) {
    case AttackEntity::PROJECTILE:
        attack->projectileVelocity = 10.0f;
        attack->dimensions = Vec2f(0.5f, 0.5f);
        attack->activateDelay = 1000.0f;
        attack->expiryDelay = 1000.0f;
        break;
    case AttackEntity::MELEE:
        attack->fieldOfView = 90.0f;
        attack->viewDistance = 1.5f;
        break;
    case AttackEntity::AREA:
        attack->fieldOfView = 360.0f;
        attack->viewDistance = 1.5f;
        break;
    case AttackEntity::TRAP:
        attack->dimensions = Vec2f(1.0f, 1.0f);
        attack->activateDelay = 1000.0f;
        break;
    }
    auto item = std::make_unique<WeaponItem>();
    // Ids count up from 10 in creation order: the first weapon is 10, the second 11.
    item->id = 10 + static_cast<std::int32_t>(weapons.size());
    item->name = "[WEAPON] strike";
    item->map = &map;
    // The pointer is taken before the move; moving the unique_ptr into `templates` moves
    // ownership, not the object, so it stays valid.
    item->attackTemplate = attack.get();
    templates.push_back(std::move(attack));
    weapons.push_back(std::move(item));
    // The reference is to the item itself, not the vector slot, so later push_backs do not
    // invalidate it.
    return *weapons.back();
}

EnemyEntity& FightArena::enemy(const Vec2f& position, IItem* held) {
    // The cast relies on entity() building an EnemyEntity for the ENEMY type.
    auto& made = static_cast<EnemyEntity&>(entity(IEntity::ENEMY, position, Vec2f(0.6f, 0.6f)));
    made.group = 1;
    made.directions = 1;
    made.health = 30.0f;
    made.maxHealth = 30.0f;
    made.normal = {90.0f, 4.0f, 1.0f, 3600.0f, 20.0f, 3600.0f};
    made.agro = {360.0f, 6.0f, 3.0f, 3600.0f, 40.0f, 3600.0f};
    made.targetGroups = {0};
    made.attackDelay = 500.0f;
    made.dyingTime = 300.0f;
    made.baseName = made.name;
    made.homeFloor = made.floor;
    if (held != nullptr) {
        // addItem hands back the inventory's stored copy, and that copy, not `held`, becomes the
        // weapon.
        IItem* copy = made.inventoryStore.addItem(held);
        if (copy->isWeapon) {
            made.weapon = copy;
        }
    }
    made.updateBounds();
    // reset() comes last, after bounds and stats are set; callers that change fields afterwards
    // call it again.
    made.reset();
    return made;
}

PlayerEntity& FightArena::player(const Vec2f& position, IItem* held) {
    auto& made = static_cast<PlayerEntity&>(entity(IEntity::PLAYER, position, Vec2f(0.5f, 0.5f)));
    made.group = 0;
    made.directions = 1;
    made.viewDistance = 4.0f;
    made.steering.maxMoveSpeed = 2.0f;
    made.steering.moveAcceleration = 40.0f;
    made.steering.maxTurnSpeed = 3600.0f;
    made.steering.turnAcceleration = 3600.0f;
    made.health = 50.0f;
    made.maxHealth = 50.0f;
    made.dyingTime = 300.0f;
    made.baseName = "Hero";
    if (held != nullptr) {
        IItem* copy = made.inventoryStore.addItem(held);
        if (copy->isWeapon) {
            made.weapon = copy;
        }
    }
    made.updateBounds();
    // Steering starts from where the player stands, so with no input it has nowhere else to head.
    made.steering.previousTile = made.tileCoordinate;
    made.steering.targetPoint = position;
    made.steering.targetTile = made.tileCoordinate;
    made.steering.heading = made.direction;
    return made;
}

// Returned pointers belong to the floor and are only good until it removes those attacks.
std::vector<AttackEntity*> FightArena::attacks() const {
    std::vector<AttackEntity*> found;
    for (IEntity* entity : floor->getEntities()) {
        if (entity->type == IEntity::ATTACK) {
            found.push_back(static_cast<AttackEntity*>(entity));
        }
    }
    return found;
}

void FightArena::run(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        floor->update(dt);
    }
}

} // namespace test
