#pragma once

#include "utilities/BasicVector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class IEntity;

// The touching and seeing pairs of one set of entities on a floor, found through square buckets of
// cells, and which of the entities overlap each cell. A floor keeps one grid for the entities that stand
// still, filled again only when they change, and one for those that move, filled every update against the
// first. The grid knows the floor only by its size; the floor's rays decide what sight reaches.
class ContactGrid {
public:
    // (A, B): A touches B, or A sees B.
    struct EntityPair {
        IEntity* first = nullptr;
        IEntity* second = nullptr;
    };

    // One entity listed in a bucket: its box and bucket range kept beside the pointer, so that the pair
    // searches read a compact array.
    struct BucketEntry {
        IEntity* entity = nullptr;
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        std::int32_t firstColumn = 0;
        std::int32_t firstRow = 0;
        dun::Util::Vec2f position{0.0f, 0.0f};
        std::int32_t id = -1;
        std::int32_t type = 0;
        bool hidden = false;
    };

    // Which listed entities overlap each cell, so that the cost of a cell reads only what stands on it.
    // Emptied in constant time: a cell's list counts only when it was started in the current generation.
    class CellIndex {
    public:
        static constexpr std::uint32_t none = 0xffffffffu;
        struct Node {
            BucketEntry entry;
            std::uint32_t next = none;
        };

        // Sizes the index for that many cells, all empty.
        void resize(std::size_t cellCount);
        // Empties every cell's list.
        void clear();
        // Puts the entry at the front of the cell's list.
        void add(std::size_t cell, const BucketEntry& entry);
        // The first node of the cell's list, or none.
        std::uint32_t first(std::size_t cell) const {
            return heads[cell].stamp == generation ? heads[cell].first : none;
        }
        // A node of some cell's list, with the index of the next node of that list.
        const Node& node(std::uint32_t index) const { return nodes[index]; }
        // No cell lists anything: a reader may skip the cells' lists altogether.
        bool isEmpty() const { return nodes.empty(); }

    private:
        // The list of a cell and the generation it was started in, side by side: one read per cell.
        struct Head {
            std::uint32_t stamp = 0;
            std::uint32_t first = none;
        };
        std::vector<Head> heads;
        std::vector<Node> nodes;
        std::uint32_t generation = 1;
    };

    // True when something on the floor blocks the seer's sight along the segment.
    using SightBlocked =
        std::function<bool(const IEntity& seer, const dun::Util::Vec2f& from, const dun::Util::Vec2f& to)>;

    // Empties the grid and sizes it for a floor of columns × rows, in buckets of `bucketSize` cells a side.
    void resize(const dun::Util::Vec2i& floorDimensions, std::int32_t bucketSize);
    // Lists the touchable entities in the buckets and the cell index, and finds the pairs anew: each
    // touching pair once, the entity listed later first, against the entities listed here before it and
    // then those of `settled` (a grid sized like this one, or null); what every entity here that looks sees
    // of both grids; then what the seers of `settled` see of the entities here.
    void fill(const std::vector<IEntity*>& entities, const ContactGrid* settled, const SightBlocked& blocked);

    const std::vector<EntityPair>& getContacts() const { return contacts; }
    const std::vector<EntityPair>& getSightings() const { return sightings; }
    const CellIndex& getCells() const { return cells; }
    const dun::Util::Vec2i& getBucketCount() const { return bucketCount; }

private:
    // A rectangle of bucket indices, inclusive; empty when last < first.
    struct BucketRange {
        std::int32_t firstColumn = 0;
        std::int32_t firstRow = 0;
        std::int32_t lastColumn = 0;
        std::int32_t lastRow = 0;
    };
    // What a seer sees: its view circle and, below 360 degrees, the cone's opening.
    struct ViewCone {
        dun::Util::Vec2f eye{0.0f, 0.0f};
        float radius = 0.0f;
        float radiusSquared = 0.0f;
        bool allAround = true;
        dun::Util::Vec2f facing{0.0f, 0.0f};
        float cosHalfOpening = 1.0f;
        dun::Util::Vec2f firstSide{0.0f, 0.0f};
        dun::Util::Vec2f secondSide{0.0f, 0.0f};
        // Below 180 degrees the opening is the meet of two half-planes through the eye, given by their
        // inward normals: a box wholly outside either one is out of sight.
        bool convex = false;
        dun::Util::Vec2f firstInward{0.0f, 0.0f};
        dun::Util::Vec2f secondInward{0.0f, 0.0f};
    };
    using Bucket = std::vector<BucketEntry>;

    // The buckets a box reaches, clamped to the grid so that boxes off the floor still meet at its edge.
    BucketRange bucketRange(float left, float top, float right, float bottom) const;
    // The entity's listing, with the first bucket of its range.
    static BucketEntry bucketEntry(IEntity* entity, const BucketRange& range);
    // Lists the entry in the cell index under every cell its box overlaps.
    void indexCells(const BucketEntry& entry);
    static ViewCone viewCone(const IEntity& seer);
    // The sight test of A looking at B, listed with its box.
    static bool sees(const IEntity& seer, const ViewCone& cone, const BucketEntry& seen,
                     const SightBlocked& blocked);
    // Adds what the seer sees of the entities listed here and in `alsoIn` (if any) to the sightings.
    void lookAround(IEntity* seer, const ContactGrid* alsoIn, const SightBlocked& blocked);
    std::size_t bucketIndex(std::int32_t column, std::int32_t row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(bucketCount[0]) +
               static_cast<std::size_t>(column);
    }

    dun::Util::Vec2i dimensions{0, 0};
    dun::Util::Vec2i bucketCount{0, 0};
    dun::Util::Vec2f bucketScale{0.0f, 0.0f};
    std::vector<Bucket> buckets;
    CellIndex cells;
    std::vector<EntityPair> contacts;
    std::vector<EntityPair> sightings;
    // The entities that look, found by the last fill; those of a settled grid look out again at every fill
    // of the grid filled against it.
    std::vector<IEntity*> seers;
};
