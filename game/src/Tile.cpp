/*
 * Turns a tile kind name into its TileType, then into a new tile object of that kind: void, solid
 * or wall.
 */
#include "Tile.h"

#include "Tiles/Solid.h"
#include "Tiles/Void.h"
#include "Tiles/Wall.h"
#include "utilities/Throw.h"

#include <map>

ITile::~ITile() = default;

void ITile::hook(MapCell&) {}

std::unique_ptr<ITile> ITile::getTileObject(const String& name) {
    // Built once on first call and shared by later calls.
    static const std::map<String, TileType> types{{"void", VOID}, {"solid", SOLID}, {"wall", WALL}};
    if (name.isEmpty()) {
        DUN_THROW(String("Empty tile type object requested!"));
    }
    const auto found = types.find(name);
    if (found == types.end()) {
        DUN_THROW("Unknown tile type object requested! [type=" + name + "]");
    }
    return getTileObject(found->second);
}

std::unique_ptr<ITile> ITile::getTileObject(TileType type) {
    switch (type) {
    case VOID:
        return std::make_unique<VoidTile>();
    case SOLID:
        return std::make_unique<SolidTile>();
    case WALL:
        return std::make_unique<WallTile>();
    }
    // Reached only by a value outside the three enumerators, such as an integer cast to TileType.
    DUN_THROW(String("Unknown tile type enum object requested!"));
}
