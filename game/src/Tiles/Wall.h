#pragma once

#include "MapCell.h"
#include "Tiles/Solid.h"

#include <memory>
#include <vector>

// A solid tile that may have a floor tile drawn beneath it in the same cell, as a further layer of the
// cell sorted by the floor tile's own depth.
class WallTile : public SolidTile {
public:
    WallTile() : SolidTile(WALL) {}
    ~WallTile() override;

    // The solid tile's keys, then the optional "floorTile": the ID of a tile of the same map.
    void init(dun::Media::Config& config, const String& section) override;
    // The wall's frame at the cell; with a floor tile, also the layer beneath it.
    void prepare(MapCell& cell) override;
    // Gives a cell laid out with this wall the floor tile's layer, when it has none yet. The floor factory
    // calls it, so that the load's checkpoint copies the layer and a restored floor keeps it.
    void hook(MapCell& cell) override;

    ITile* getFloorTile() const { return floorTile; }
    std::size_t getLayerCount() const { return extraLayers.size(); }

private:
    ITile* floorTile = nullptr;
    // The layers made for the floor tile, one per wall cell laid out or drawn without one.
    std::vector<std::unique_ptr<MapCell>> extraLayers;
};
