#pragma once

#include "Media/Config.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <memory>

class Map;
struct MapCell;

// A kind of floor cell: how it looks and animates, how it sorts when drawn and how costly it is to cross.
// One object per tile ID of a map, shared by every cell that uses that ID.
class ITile {
public:
    using String = dun::Util::BasicString<char>;

    enum TileType { VOID = 0, SOLID = 1, WALL = 2 };

    explicit ITile(TileType type) : type(type) {}
    virtual ~ITile();
    ITile(const ITile&) = delete;
    ITile& operator=(const ITile&) = delete;

    // Reads the kind's keys from its own section of the map configuration.
    virtual void init(dun::Media::Config& config, const String& section) = 0;
    // Sets up the cell's sprite (and any further layers) for this frame.
    virtual void prepare(MapCell& cell) = 0;
    // Advances the kind's animation; every cell of the kind shows the same frame.
    virtual void update(float frameTime) = 0;
    // Called once for each cell the floor factory lays out with this kind; a wall adds its floor layer.
    virtual void hook(MapCell& cell);
    // The kind's TileType.
    virtual int getType() const = 0;

    // "void", "solid" or "wall"; throws for an empty or unknown name.
    static std::unique_ptr<ITile> getTileObject(const String& name);
    static std::unique_ptr<ITile> getTileObject(TileType type);

    // The map whose managers and tile table the kind uses while it initialises; set on registration.
    void setMap(Map* owner) { map = owner; }
    Map* getMap() const { return map; }

    TileType type;
    // Above 0 open (the value is the path cost); 0 or below blocks movement and sight.
    std::int32_t heuristic = 0;
    // Below 1 drawn flat in the background; 1 and above sorted with the entities.
    std::int32_t sortDepth = 0;
    // From the cell centre, in tile units.
    dun::Util::Vec2f sortPivotOffset{0.0f, 0.0f};

protected:
    Map* map = nullptr;
};
