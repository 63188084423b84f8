#include "Entity.h"
#include "Map.h"
#include "MapFloor.h"
#include "Tile.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

// The fixed floor's side; the constant-density cases scale it with the entity count.
constexpr std::int32_t floorSize = 256;
// The game's fixed update step at 60 updates a second.
constexpr float step = 1000.0f / 60.0f;

// An enemy-like entity that wanders: it turns by a random amount each update and walks on at a steady
// pace, turning back at the floor's edge. It touches, sees and counts what it is told.
class Walker : public IEntity {
public:
    Walker(std::uint32_t seed, bool looks, std::int32_t side) : IEntity(ENEMY), random(seed), side(side) {
        dynamic = true;
        touchable = true;
        canSee = looks;
        hearsAlarms = true;
        hearsSilence = true;
        dimensions = Vec2f(0.6f, 0.6f);
        fieldOfView = 120.0f;
        viewDistance = 4.0f;
    }

    void init(dun::Media::Config&, const String&) override {}
    void update(float dt) override {
        std::uniform_real_distribution<float> turn(-20.0f, 20.0f);
        direction = std::fmod(direction + turn(random) + 360.0f, 360.0f);
        const float radians = direction * 3.14159265f / 180.0f;
        const float distance = speed * dt / 1000.0f;
        Vec2f next(position[0] + std::sin(radians) * distance, position[1] - std::cos(radians) * distance);
        const auto far = static_cast<float>(side) - 1.0f;
        if (next[0] < 1.0f || next[1] < 1.0f || next[0] > far || next[1] > far) {
            direction = std::fmod(direction + 180.0f, 360.0f);
            return;
        }
        position = next;
    }
    void event(const EntityEvent& event) override {
        if (event.type == EntityEvent::TOUCHED) {
            ++touches;
        } else if (event.type == EntityEvent::SEEN) {
            ++sightings;
        }
    }
    void render(DrawQueue&) override {}
    void reset() override {}

    std::int64_t touches = 0;
    std::int64_t sightings = 0;

private:
    // A generator of a few bytes: a Mersenne twister's 5 KB a walker would make 20,000 walkers a bench of
    // the generators' memory rather than of the floor.
    std::minstd_rand random;
    std::int32_t side;
    float speed = 1.5f;
};

// A side x side floor of open cells with a wall pillar every eighth cell, and walkers scattered on it.
struct World {
    World(std::int64_t count, bool looks, std::int32_t side = floorSize) {
        open = ITile::getTileObject(ITile::SOLID);
        open->heuristic = 1;
        wall = ITile::getTileObject(ITile::WALL);
        floor = &map.getFloor(0);
        floor->create(0, Vec2i(side, side));
        for (std::int32_t row = 0; row < side; ++row) {
            for (std::int32_t column = 0; column < side; ++column) {
                const bool pillar = column % 8 == 4 && row % 8 == 4;
                floor->getCell(column, row).tile = pillar ? wall.get() : open.get();
            }
        }
        std::mt19937 random(2024);
        std::uniform_real_distribution<float> place(1.0f, static_cast<float>(side) - 1.0f);
        std::uniform_real_distribution<float> face(0.0f, 360.0f);
        for (std::int64_t i = 0; i < count; ++i) {
            auto walker = std::make_unique<Walker>(static_cast<std::uint32_t>(i) + 1u, looks, side);
            walker->id = static_cast<std::int32_t>(i);
            walker->map = &map;
            walker->position = Vec2f(place(random), place(random));
            walker->direction = face(random);
            walker->currentFloor = floor;
            floor->addDynamicEntity(walker.get());
            walkers.push_back(std::move(walker));
        }
        floor->rebuildContacts();
    }

    Map map;
    std::unique_ptr<ITile> open;
    std::unique_ptr<ITile> wall;
    std::vector<std::unique_ptr<Walker>> walkers;
    MapFloor* floor = nullptr;
};

// Times floor updates of the world, with the contacts and sightings of an update beside the time.
void timeUpdates(benchmark::State& state, World& world) {
    // Let the walkers spread from their start before timing.
    for (int i = 0; i < 30; ++i) {
        world.floor->update(step);
    }
    std::int64_t contacts = 0;
    std::int64_t sightings = 0;
    for (auto _ : state) {
        world.floor->update(step);
        contacts += static_cast<std::int64_t>(world.floor->getDynamicContacts().size());
        sightings += static_cast<std::int64_t>(world.floor->getDynamicSightings().size());
    }
    const auto updates = static_cast<double>(state.iterations());
    state.counters["contacts"] = static_cast<double>(contacts) / updates;
    state.counters["sightings"] = static_cast<double>(sightings) / updates;
}

// Arguments: the number of walkers, and whether they look (sight tests on) or only touch. On the fixed
// floor more walkers are also a denser crowd: the pairs in sight grow with the square of the count.
void BM_FloorUpdate(benchmark::State& state) {
    World world(state.range(0), state.range(1) != 0);
    timeUpdates(state, world);
}
BENCHMARK(BM_FloorUpdate)
    ->ArgNames({"entities", "sight"})
    ->ArgsProduct({{200, 2000, 20000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// Looking walkers at the density of 2,000 on 256 x 256, on a floor as much larger as there are more of them
// (20,000 on 810 x 810): what an update costs when a map grows rather than crowds.
void BM_FloorUpdateDensity(benchmark::State& state) {
    const double scale = std::sqrt(static_cast<double>(state.range(0)) / 2000.0);
    World world(state.range(0), true, static_cast<std::int32_t>(std::lround(floorSize * scale)));
    timeUpdates(state, world);
}
BENCHMARK(BM_FloorUpdateDensity)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
