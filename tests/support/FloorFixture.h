#pragma once

#include "Entity.h"
#include "Graphics/Sprite.h"
#include "Map.h"
#include "MapFloor.h"
#include "Tile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

// A map with one hand-made floor whose cells come from a picture, and entities the test owns.
class FloorFixture {
public:
    // An entity of any type but door (the floor reads a door's state) that records the events it
    // receives and draws one plain sprite. Its flags are set by the test; its update runs the test's step,
    // if any.
    class Probe : public IEntity {
    public:
        explicit Probe(EntityType type) : IEntity(type) {}

        void init(dun::Media::Config&, const String&) override {}
        void update(float dt) override;
        void event(const EntityEvent& event) override { events.push_back(event); }
        void render(DrawQueue& queue) override;
        void reset() override { ++resets; }

        // Events of the type, from the source when one is given.
        int count(std::int32_t type, const IEntity* source = nullptr) const;

        std::vector<EntityEvent> events;
        std::function<void(Probe&, float)> step;
        int updates = 0;
        int resets = 0;
        dun::Graphics::Sprite sprite;
    };

    FloorFixture();
    ~FloorFixture();

    // One string per row, one character per cell: '.' open (cost 1), '#' solid wall (cost 0),
    // 'v' void, '2'..'9' open with that cost, 'w' a wall tile of cost 1.
    MapFloor& build(const std::vector<std::string>& rows, std::int32_t floorId = 0);
    // An open floor of that size.
    MapFloor& open(std::int32_t columns, std::int32_t rows, std::int32_t floorId = 0);

    // A probe centred at the position, owned by the fixture, added to the floor as static or dynamic.
    Probe& probe(IEntity::EntityType type, const dun::Util::Vec2f& position, const dun::Util::Vec2f& size,
                 bool dynamic, MapFloor* target = nullptr);
    // A real entity kind, owned by the fixture, standing on the floor.
    IEntity& entity(IEntity::EntityType type, const dun::Util::Vec2f& position, const dun::Util::Vec2f& size,
                    MapFloor* target = nullptr);

    // The fixture's tile kind of that type and value, made on first use.
    ITile* tile(ITile::TileType type, std::int32_t heuristic);

    Map map;
    std::vector<std::unique_ptr<ITile>> tiles;
    // Entities the test made, with IDs from 1000 on.
    std::vector<std::unique_ptr<IEntity>> owned;
    MapFloor* floor = nullptr;

private:
    dun::Util::Vec2f savedScale;
    dun::Util::Vec2f savedInverse;
};

} // namespace test
