#include "Tiles/Wall.h"

#include "Map.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

WallTile::~WallTile() = default;

void WallTile::init(dun::Media::Config& config, const String& section) {
    SolidTile::init(config, section);
    if (!config.hasKey(section, "floorTile")) {
        return;
    }
    const auto id = getWholeNumberOrThrow(config, section, "floorTile", context(section));
    ITile* found = map->getTile(id);
    if (found == nullptr) {
        DUN_THROW(
            "Tile's \"floorTile\" could not be found (doesn't exist, or hasn't loaded before this tile)! " +
            context(section) + "[floorTile=" + dun::Util::toString(id) + "]");
    }
    // Walls beneath walls are fine, but a chain that comes back to this wall would add layers for ever.
    for (ITile* below = found; below != nullptr;) {
        if (below == this) {
            DUN_THROW("Tile's \"floorTile\" leads back to the tile itself! " + context(section) +
                      "[floorTile=" + dun::Util::toString(id) + "]");
        }
        const auto* wall = dynamic_cast<const WallTile*>(below);
        below = wall != nullptr ? wall->floorTile : nullptr;
    }
    floorTile = found;
}

void WallTile::hook(MapCell& cell) {
    if (floorTile == nullptr) {
        return;
    }
    if (cell.next != nullptr) {
        // A wall beneath a wall has a layer of its own below.
        floorTile->hook(*cell.next);
        return;
    }
    auto layer = std::make_unique<MapCell>();
    layer->tile = floorTile;
    layer->coordinate = cell.coordinate;
    layer->worldPosition = cell.worldPosition;
    layer->explored = cell.explored;
    layer->visible = cell.visible;
    cell.next = layer.get();
    extraLayers.push_back(std::move(layer));
    floorTile->hook(*cell.next);
}

void WallTile::prepare(MapCell& cell) {
    SolidTile::prepare(cell);
    if (floorTile == nullptr) {
        return;
    }
    // A cell given this wall after the load gets its layer when first drawn.
    if (cell.next == nullptr) {
        hook(cell);
    }
    floorTile->prepare(*cell.next);
}
