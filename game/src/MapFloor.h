#pragma once

#include "ContactGrid.h"
#include "DrawQueue.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "MapCell.h"
#include "PathSearch.h"
#include "SeededRandom.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class IEntity;
class Map;
class SaveSection;

// One level of a map: a grid of cells showing tile kinds, and the entities standing on it. Each update
// it updates its entities, moves those that changed floor, finds touching and seeing pairs and sends
// them their events; it answers the cell and line queries entities use to move, find paths and attack,
// and renders its cells and entities back to front. Main thread only.
class MapFloor {
public:
    // Entity pointers without duplicates, in a deterministic order (insertion order, disturbed only by
    // removals, which move the last entity into the gap).
    class EntitySet {
    public:
        // False when the entity was already in the set.
        bool insert(IEntity* entity);
        // False when the entity was not in the set.
        bool erase(IEntity* entity);
        bool contains(const IEntity* entity) const { return positions.contains(entity); }
        void clear();
        std::size_t size() const { return entities.size(); }
        bool empty() const { return entities.empty(); }
        std::vector<IEntity*>::const_iterator begin() const { return entities.begin(); }
        std::vector<IEntity*>::const_iterator end() const { return entities.end(); }
        const std::vector<IEntity*>& getEntities() const { return entities; }
        // How many entities have left the set so far.
        std::uint64_t getErasures() const { return erasures; }

    private:
        std::vector<IEntity*> entities;
        std::unordered_map<const IEntity*, std::size_t> positions;
        std::uint64_t erasures = 0;
    };

    // (A, B): A touches B, or A sees B.
    using EntityPair = ContactGrid::EntityPair;

    // Cells per contact bucket side.
    static constexpr std::int32_t bucketSize = 10;

    MapFloor();
    ~MapFloor();
    MapFloor(const MapFloor&) = delete;
    MapFloor& operator=(const MapFloor&) = delete;

    // Empties the floor, then sizes the cell, door and bucket grids for columns × rows.
    void create(std::int32_t id, const dun::Util::Vec2i& dimensions);
    void setMap(Map* owner) { map = owner; }
    // Makes this floor a deep copy of another, for checkpoints: cells with every layer and flag, doors,
    // the entity sets (the same entities), the queued removals and the generator. Contacts and sightings
    // are found afresh at the next update.
    void copyFrom(const MapFloor& source);
    // For saved games: "explored", the run lengths of the cells in row order, unexplored ones first
    // (so "12, 3, 40": twelve dark cells, three explored, forty dark), and "static" and "dynamic", the IDs
    // of the entities standing here, each in its set's order. Attacks and entities queued for removal
    // are left out: a save holds no attack in flight, and a queued entity has already left.
    void writeState(SaveSection& section) const;
    // Makes the floor hold what writeState wrote: the listed entities of the map, whose saved floor must
    // be this one and whose position must lie on it, and the explored cells, every layer of them; the
    // entities it held before leave it. Everything is checked before the floor changes, except that two
    // doors on one cell are found only as they are placed.
    void readState(SaveSection& section);
    Map* getMap() const { return map; }
    std::int32_t getId() const { return id; }
    const dun::Util::Vec2i& getDimensions() const { return dimensions; }
    bool isInside(std::int32_t column, std::int32_t row) const {
        return column >= 0 && row >= 0 && column < dimensions[0] && row < dimensions[1];
    }
    // The first layer of a cell inside the floor, to fill or to read; throws for a cell outside it. The
    // floor's queries read the cell's tile kind as it is at their next call after this one.
    MapCell& getCell(std::int32_t column, std::int32_t row);
    // The door covering a cell, or null (also outside the floor).
    IEntity* getDoor(std::int32_t column, std::int32_t row) const;

    // Puts an entity on this floor. Passive entities are refused; two doors on one cell are refused.
    void addStaticEntity(IEntity* entity);
    void addDynamicEntity(IEntity* entity);
    // Moves an entity of this floor to another floor of the map, keeping it static or dynamic.
    void warpEntity(IEntity* entity, std::int32_t floorId);
    // A copy of the template named "[CLONE] " + its name, standing here at the position facing the
    // direction, reset, owned by the map and added to this floor.
    IEntity* spawnEntity(const IEntity* prototype, const dun::Util::Vec2f& position, float direction);
    // Takes the entity off this floor at the start of the next update; the map still owns it.
    void queueRemoval(IEntity* entity);

    // Removals, entity updates and floor changes, contacts and sightings, their events.
    void update(float frameTime);
    // Background tiles to the base canvas, the rest sorted into the list; the debug overlay in
    // developer mode.
    void render(std::vector<const dun::Graphics::Sprite*>& list);
    // Static rebuild and dynamic contact search without sending events, for a floor the map switches to.
    void rebuildContacts();
    // Event 11 to every entity that hears silence.
    void silence();

    // 0 outside the floor and under a closed door; otherwise the tile kind's value (above 0 is open).
    std::int32_t getPassability(const dun::Util::Vec2i& cell) const;
    // The cost of a cell for the entity: its tile's cost plus the cost of every other entity on it, each
    // counted once; 0 blocks. Without an entity, the passability.
    std::int32_t tileCost(const dun::Util::Vec2i& cell, const IEntity* entity) const;
    // Walks the cells the segment crosses. True when one blocks (its cost is 0 or below, or reaches the
    // entity's maxHeuristic), with that cell in `blockedCell`. Without an entity, passability counts.
    bool castRay(const IEntity* entity, const dun::Util::Vec2f& from, const dun::Util::Vec2f& to,
                 dun::Util::Vec2i& blockedCell) const;
    // True when a cell under the box is blocking (cost or passability exactly 0); `corner` and `size`
    // then span the centres of the blocking cells (a single cell gives its own square).
    bool collideTiles(const IEntity* entity, const dun::Util::Vec2f& topLeft, const dun::Util::Vec2f& size,
                      dun::Util::Vec2f& corner, dun::Util::Vec2f& blockSize) const;
    // True when moving the entity's box straight to `destination` (its new centre) runs into a cell of
    // passability 0 or below; `hit` is then the centre at which the box first touches that cell.
    bool boxMovementHits(const IEntity* entity, const dun::Util::Vec2f& destination,
                         dun::Util::Vec2f& hit) const;
    // Marks every layer of the cells around the centre that the map's sight rule lets it see: `visible`
    // when the map has fog of war, `explored` when it has reveal of war; otherwise nothing.
    void revealFogOfWar(const dun::Util::Vec2f& centre, float radius);
    void revealRevealOfWar(const dun::Util::Vec2f& centre, float radius);
    // A* over the cells from start to goal: the cells of the route after the start, goal last, in
    // `result` (emptied first); empty when there is none. Costs are tileCost for the entity (no cell above
    // its maxHeuristic), or passability without one; diagonal steps never cut a corner.
    void findPath(std::vector<dun::Util::Vec2i>& result, const IEntity* entity, const dun::Util::Vec2i& start,
                  const dun::Util::Vec2i& goal);
    // Waypoints for the route (as findPath gives it) walked from `origin`: each next waypoint is the
    // farthest later cell whose centre a ray with the entity reaches unblocked from the current one; the
    // cells in between are left out. Waypoints are cell coordinates as floats.
    void straightenPath(std::deque<dun::Util::Vec2f>& result, const IEntity* entity,
                        const dun::Util::Vec2f& origin, const std::vector<dun::Util::Vec2i>& route) const;
    // Event 8 to every alarm listener whose box meets the circle, at the position jittered by up to 2 on
    // each axis with the floor's generator.
    void alarm(IEntity* source, const dun::Util::Vec2f& position, float radius);

    // The cell coordinate a value falls in, saturated far beyond any floor (and NaN taken as far below),
    // so that wild positions neither overflow nor loop forever.
    static std::int32_t toCell(float value) {
        constexpr float limit = 16777216.0f;
        if (!(value > -limit)) {
            return -16777216;
        }
        if (value >= limit) {
            return 16777216;
        }
        return static_cast<std::int32_t>(std::floor(value));
    }

    SeededRandom& getRandom() { return random; }
    DrawQueue& getDrawQueue() { return drawQueue; }
    const EntitySet& getEntities() const { return entities; }
    const EntitySet& getStaticEntities() const { return staticEntities; }
    const EntitySet& getDynamicEntities() const { return dynamicEntities; }
    const EntitySet& getAlarmListeners() const { return alarmListeners; }
    // The triggers standing here, which the map updates on every floor (the floor's own update passes
    // them over), so that a delay started on one floor runs out while the player is on another.
    const EntitySet& getTriggers() const { return triggers; }
    const std::vector<IEntity*>& getRemovalQueue() const { return removalQueue; }
    const std::vector<EntityPair>& getDynamicContacts() const { return dynamicGrid.getContacts(); }
    const std::vector<EntityPair>& getStaticContacts() const { return staticGrid.getContacts(); }
    const std::vector<EntityPair>& getDynamicSightings() const { return dynamicGrid.getSightings(); }
    const std::vector<EntityPair>& getStaticSightings() const { return staticGrid.getSightings(); }
    const dun::Util::Vec2i& getBucketCount() const { return dynamicGrid.getBucketCount(); }
    const std::vector<const dun::Graphics::Sprite*>& getBackground() const { return background; }

private:
    // tileCost's second half: the tile's own cost (at least 1) plus the cost of every other entity on the
    // cell, each counted once; 0 when one of them blocks.
    std::int32_t addEntityCosts(const dun::Util::Vec2i& cell, const IEntity& entity, std::int32_t cost) const;
    using BucketEntry = ContactGrid::BucketEntry;
    using CellIndex = ContactGrid::CellIndex;
    // A rectangle of cell indices, inclusive; empty when last < first.
    struct GridRange {
        std::int32_t firstColumn = 0;
        std::int32_t firstRow = 0;
        std::int32_t lastColumn = 0;
        std::int32_t lastRow = 0;
    };

    dun::Util::BasicString<char> nullMapMessage() const;
    void addEntity(IEntity* entity, bool asDynamic);
    // Takes the entity out of every set and grid of this floor; true when it was static here.
    bool detachEntity(IEntity* entity);
    void placeDoor(IEntity* door);
    void clearDoor(const IEntity* door);
    // An entity whose own update changed its floor ID goes to that floor, created if need be.
    void moveToFloor(IEntity* entity, std::int32_t floorId);

    // The cells whose open square the entity's box overlaps (at least the cell of its top-left corner),
    // clipped to the floor.
    GridRange coveredCells(const IEntity& entity) const;
    // Fills the static grid anew: the contacts and sightings among static entities.
    void rebuildStatic();
    // Fills the dynamic grid anew against the static one.
    void findDynamic();
    // Touch events for the contacts, then sight events for the sightings, dynamic before static.
    void dispatchEvents();
    // The entity's box, closed, meets the closed disc.
    static bool boxMeetsCircle(const IEntity& entity, const dun::Util::Vec2f& centre, float radius);

    // The tile kind of a cell inside the floor, from a compact copy of the grid's tile kinds taken again
    // after any getCell.
    const ITile* tileAt(std::int32_t column, std::int32_t row) const {
        if (tileKindsStale) {
            refreshTileKinds();
        }
        return tileKinds[static_cast<std::size_t>(row) * static_cast<std::size_t>(dimensions[0]) +
                         static_cast<std::size_t>(column)];
    }
    void refreshTileKinds() const;
    MapCell& cellRef(std::int32_t column, std::int32_t row) {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(dimensions[0]) +
                     static_cast<std::size_t>(column)];
    }
    const MapCell* cellAt(std::int32_t column, std::int32_t row) const {
        return &cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(dimensions[0]) +
                      static_cast<std::size_t>(column)];
    }

    // The reveal of both layers; `explore` marks `explored`, otherwise `visible`.
    void reveal(const dun::Util::Vec2f& centre, float radius, bool explore);
    // Whether the viewer sees the target cell across open cells and through the first run of walls only.
    bool seesTillLastWall(const dun::Util::Vec2f& from, const dun::Util::Vec2f& to) const;

    void renderCells(const dun::Util::Vec4f& view);
    void renderEntities(const dun::Util::Vec4f& view);
    void renderDebug(const dun::Util::Vec4f& view);
    bool entityInView(const IEntity& entity, const dun::Util::Vec4f& view) const;

    std::int32_t id = -1;
    dun::Util::Vec2i dimensions{0, 0};
    DrawQueue drawQueue;
    std::vector<MapCell> cells;
    std::vector<IEntity*> doors;
    EntitySet entities;
    Map* map = nullptr;
    EntitySet staticEntities;
    EntitySet dynamicEntities;
    std::vector<IEntity*> removalQueue;
    EntitySet alarmListeners;
    EntitySet triggers;
    // The static entities' contacts, sightings and seers, filled again only when they change, and the
    // dynamic entities', filled every update against them.
    ContactGrid staticGrid;
    ContactGrid dynamicGrid;
    bool staticChanged = false;
    std::vector<const dun::Graphics::Sprite*> background;
    SeededRandom random;
    // The further cell layers of a copied floor, which owns them (layers a tile kind adds stay the tile
    // kind's).
    std::vector<std::unique_ptr<MapCell>> copiedLayers;

    // Scratch of findPath, kept between searches.
    PathSearch pathSearch;
    mutable std::vector<const ITile*> tileKinds;
    mutable bool tileKindsStale = true;
    // Scratch of one update: the entities as they were when it began.
    std::vector<IEntity*> updateOrder;
    // The debug overlay's records, kept until the frame has been drawn.
    std::vector<dun::Graphics::Shape> debugLines;
    std::vector<dun::Graphics::Text> debugLabels;
};
