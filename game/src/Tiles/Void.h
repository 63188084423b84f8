#pragma once

#include "Tile.h"

// An empty cell: draws nothing and blocks movement and sight.
class VoidTile : public ITile {
public:
    VoidTile() : ITile(VOID) {}

    void init(dun::Media::Config&, const String&) override {}
    void prepare(MapCell&) override {}
    void update(float) override {}
    int getType() const override { return type; }
};
