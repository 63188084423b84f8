#include "Entities/AttackEntity.h"
#include "Entities/EnemyEntity.h"
#include "Entities/PlayerEntity.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "Tile.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

constexpr std::int32_t floorSize = 256;
// The game's fixed update step at 60 updates a second.
constexpr float step = 1000.0f / 60.0f;

// A 256 x 256 floor with a wall pillar every eighth cell; the player stands in the middle, enemies all
// over the floor have noticed it and run at it, and projectiles fly across the middle of the floor. Timed
// for 150 updates (2.5 s of play), while the enemies are still on their way and the projectiles in the
// air, so that every update timed is the same kind of update.
struct Battle {
    Battle(std::int64_t enemies, std::int64_t projectiles) {
        open = ITile::getTileObject(ITile::SOLID);
        open->heuristic = 1;
        wall = ITile::getTileObject(ITile::WALL);
        floor = &map.getFloor(0);
        floor->create(0, Vec2i(floorSize, floorSize));
        for (std::int32_t row = 0; row < floorSize; ++row) {
            for (std::int32_t column = 0; column < floorSize; ++column) {
                const bool pillar = column % 8 == 4 && row % 8 == 4;
                floor->getCell(column, row).tile = pillar ? wall.get() : open.get();
            }
        }
        inputEvents.clear();

        player = place<PlayerEntity>(IEntity::PLAYER, Vec2f(128.5f, 128.5f), Vec2f(0.5f, 0.5f));
        player->health = 1.0e9f;
        player->viewDistance = 8.0f;
        player->steering.targetPoint = player->position;
        player->steering.targetTile = player->tileCoordinate;

        std::mt19937 random(2024);
        std::uniform_real_distribution<float> anywhere(1.0f, floorSize - 1.0f);
        std::uniform_real_distribution<float> middle(64.0f, floorSize - 64.0f);
        for (std::int64_t i = 0; i < enemies; ++i) {
            Vec2f at(anywhere(random), anywhere(random));
            // Not inside a pillar.
            at = Vec2f(static_cast<float>(static_cast<int>(at[0]) | 1) + 0.5f,
                       static_cast<float>(static_cast<int>(at[1]) | 1) + 0.5f);
            auto* enemy = place<EnemyEntity>(IEntity::ENEMY, at, Vec2f(0.6f, 0.6f));
            enemy->group = 1;
            enemy->health = 100.0f;
            enemy->normal = {90.0f, 4.0f, 1.0f, 30.0f, 10.0f, 30.0f};
            // An aggressive view as wide as the floor: none of them gives up the chase.
            enemy->agro = {360.0f, 400.0f, 2.5f, 60.0f, 20.0f, 60.0f};
            enemy->targetGroups = {0};
            enemy->attackDelay = 1000.0f;
            enemy->homeFloor = 0;
            enemy->reset();
            EntityEvent seen;
            seen.type = EntityEvent::SEEN;
            seen.source = player;
            enemy->event(seen);
        }

        arrow.dimensions = Vec2f(0.2f, 0.2f);
        arrow.weaponType = AttackEntity::PROJECTILE;
        arrow.projectileVelocity = 2.0f;
        arrow.activateDelay = 1.0e9f;
        arrow.expiryDelay = 1.0e9f;
        arrow.damage = 1.0f;
        // Hitting nothing that stands on this floor, they fly on for the whole run.
        arrow.targetGroups = {7};
        arrow.group = 2;
        arrow.map = &map;
        // Along the rows between the pillars, so that all of them stay in flight while timed.
        for (std::int64_t i = 0; i < projectiles; ++i) {
            const float row = static_cast<float>(static_cast<int>(middle(random)) | 1) + 0.5f;
            auto* flying = static_cast<AttackEntity*>(
                floor->spawnEntity(&arrow, Vec2f(middle(random), row), i % 2 == 0 ? 90.0f : 270.0f));
            flying->start(player);
        }
        floor->rebuildContacts();
    }

    template <typename Kind> Kind* place(IEntity::EntityType type, const Vec2f& at, const Vec2f& size) {
        owned.push_back(IEntity::getEntityObject(type));
        auto* made = static_cast<Kind*>(owned.back().get());
        made->id = static_cast<std::int32_t>(owned.size());
        made->map = &map;
        made->position = at;
        made->dimensions = size;
        made->directions = 1;
        made->floor = 0;
        made->currentFloor = floor;
        made->updateBounds();
        floor->addDynamicEntity(made);
        return made;
    }

    Map map;
    std::unique_ptr<ITile> open;
    std::unique_ptr<ITile> wall;
    std::vector<std::unique_ptr<IEntity>> owned;
    AttackEntity arrow;
    PlayerEntity* player = nullptr;
    MapFloor* floor = nullptr;
};

// Arguments: enemies and projectiles.
void BM_FightUpdate(benchmark::State& state) {
    Battle battle(state.range(0), state.range(1));
    // The first updates plan every enemy's route across the floor; time the chase that follows.
    for (int i = 0; i < 10; ++i) {
        battle.floor->update(step);
    }
    for (auto _ : state) {
        battle.floor->update(step);
    }
    std::int64_t flying = 0;
    for (IEntity* entity : battle.floor->getEntities()) {
        flying += entity->type == IEntity::ATTACK ? 1 : 0;
    }
    state.counters["flying"] = static_cast<double>(flying);
    state.counters["contacts"] = static_cast<double>(battle.floor->getDynamicContacts().size());
}
BENCHMARK(BM_FightUpdate)
    ->ArgNames({"enemies", "projectiles"})
    ->Args({500, 200})
    ->Iterations(150)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
