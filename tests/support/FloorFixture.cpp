/*
 * Builds test floors on a Map. build turns row strings into cells whose tile kinds are shared
 * through tile(), one per type and cost. probe and entity create entities that the fixture owns
 * and register them on a floor as static or dynamic. The constructor sets the world scale to 64
 * per unit, and the destructor restores the saved scale. build must run first when probe or entity
 * get no target, since floor stays null until then.
 */
#include "support/FloorFixture.h"

#include "Pipeline.h"

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace test {

void FloorFixture::Probe::update(float dt) {
    // The count rises before step runs, so the step sees the current update counted.
    ++updates;
    if (step) {
        step(*this, dt);
    }
}

void FloorFixture::Probe::render(DrawQueue& queue) {
    // The sprite is reset to opaque white on every render.
    sprite.colour = dun::Util::Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
    queue.add(&sprite, 1, position);
}

int FloorFixture::Probe::count(std::int32_t type, const IEntity* source) const {
    int found = 0;
    for (const EntityEvent& event : events) {
        // A null source counts events from any source.
        if (event.type == type && (source == nullptr || event.source == source)) {
            ++found;
        }
    }
    return found;
}

FloorFixture::FloorFixture() : savedScale(worldScale), savedInverse(worldScaleInverse) {
    // There are 64 units per cell, with the inverse kept matching.
    worldScale = Vec2f(64.0f, 64.0f);
    worldScaleInverse = Vec2f(1.0f / 64.0f, 1.0f / 64.0f);
}

FloorFixture::~FloorFixture() {
    worldScale = savedScale;
    worldScaleInverse = savedInverse;
}

ITile* FloorFixture::tile(ITile::TileType type, std::int32_t heuristic) {
    // Cells asking for the same type and cost share one tile object.
    for (const auto& kind : tiles) {
        if (kind->getType() == type && kind->heuristic == heuristic) {
            return kind.get();
        }
    }
    tiles.push_back(ITile::getTileObject(type));
    tiles.back()->heuristic = heuristic;
    return tiles.back().get();
}

MapFloor& FloorFixture::build(const std::vector<std::string>& rows, std::int32_t floorId) {
    MapFloor& made = map.getFloor(floorId);
    const auto height = static_cast<std::int32_t>(rows.size());
    // The width comes from the first row; an empty vector gives a 0 by 0 floor.
    const auto width = height > 0 ? static_cast<std::int32_t>(rows[0].size()) : 0;
    made.create(floorId, Vec2i(width, height));
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            const char mark = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            ITile* kind = nullptr;
            if (mark == '.') {
                kind = tile(ITile::SOLID, 1);
            } else if (mark == '#') {
                kind = tile(ITile::SOLID, 0);
            } else if (mark == 'w') {
                kind = tile(ITile::WALL, 1);
            } else if (mark >= '2' && mark <= '9') {
                // For example, '5' - '0' gives a cost of 5.
                kind = tile(ITile::SOLID, mark - '0');
            } else {
                // Any other character, 'v' included, becomes a void tile.
                kind = tile(ITile::VOID, 0);
            }
            made.getCell(column, row).tile = kind;
        }
    }
    // The first floor built becomes the default target of probe and entity.
    if (floor == nullptr) {
        floor = &made;
    }
    return made;
}

MapFloor& FloorFixture::open(std::int32_t columns, std::int32_t rows, std::int32_t floorId) {
    // For example, open(3, 2) builds the rows "..." and "...".
    return build(std::vector<std::string>(static_cast<std::size_t>(rows),
                                          std::string(static_cast<std::size_t>(columns), '.')),
                 floorId);
}

FloorFixture::Probe& FloorFixture::probe(IEntity::EntityType type, const Vec2f& position, const Vec2f& size,
                                         bool dynamic, MapFloor* target) {
    MapFloor& on = target != nullptr ? *target : *floor;
    auto made = std::make_unique<Probe>(type);
    Probe& probe = *made;
    // Probes and entities draw from one numbering: the first made gets 1000, the next 1001, and so
    // on.
    probe.id = 1000 + static_cast<std::int32_t>(owned.size());
    probe.name = "probe" + dun::Util::toString(probe.id);
    probe.position = position;
    probe.dimensions = size;
    probe.dynamic = dynamic;
    probe.touchable = true;
    probe.floor = on.getId();
    probe.currentFloor = &on;
    probe.map = &map;
    owned.push_back(std::move(made));
    // For a probe the caller chooses static or dynamic, while entity uses the kind's own dynamic
    // flag.
    if (dynamic) {
        on.addDynamicEntity(&probe);
    } else {
        on.addStaticEntity(&probe);
    }
    return probe;
}

IEntity& FloorFixture::entity(IEntity::EntityType type, const Vec2f& position, const Vec2f& size,
                              MapFloor* target) {
    MapFloor& on = target != nullptr ? *target : *floor;
    owned.push_back(IEntity::getEntityObject(type));
    IEntity& made = *owned.back();
    // owned.size() already counts this entity, hence the minus one, which keeps the numbering in
    // step with probe.
    made.id = 1000 + static_cast<std::int32_t>(owned.size()) - 1;
    made.name = "entity" + dun::Util::toString(made.id);
    made.position = position;
    made.dimensions = size;
    made.floor = on.getId();
    made.currentFloor = &on;
    made.map = &map;
    if (made.dynamic) {
        on.addDynamicEntity(&made);
    } else {
        on.addStaticEntity(&made);
    }
    return made;
}

} // namespace test
