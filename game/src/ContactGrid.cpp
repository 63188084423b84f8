/*
 * Finds which entities on a floor touch and which see each other, through a coarse grid of square
 * buckets and a per-cell index. fill empties everything and then takes each touchable entity in
 * turn. It works out the entity's clamped bucket range and pairs it with the entries already
 * listed in those buckets, and in the same buckets of a settled grid. Only after that does it list
 * the entity itself, both in the buckets and in the cell index. Once every entity is listed, each
 * seer scans the buckets under its view bounds in both grids. A sighting must pass, in order, the
 * distance test, the hidden flag, the cone test and finally the caller's blocking test. A settled
 * grid is read with this grid's bucket indices, so it needs the same bucket layout.
 */
#include "ContactGrid.h"

#include "Entity.h"
#include "MapFloor.h"

#include <algorithm>
#include <cmath>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

bool touches(const float left, const float top, const float right, const float bottom, const float otherLeft,
             const float otherTop, const float otherRight, const float otherBottom) {
    // The comparisons are strict, so boxes that only share an edge do not touch: a right edge at 3
    // against a left edge at 3 gives false.
    return left < otherRight && otherLeft < right && top < otherBottom && otherTop < bottom;
}

// Vector of length `length` along a compass angle (0 toward -y, 90 toward +x).
Vec2f compassVector(float degrees, float length) {
    const float radians = degrees * 3.14159265358979f / 180.0f;
    // Sine goes to x and negative cosine to y. So 0 degrees gives (0, -length) and 90 gives
    // (length, 0), up to rounding.
    return Vec2f(std::sin(radians) * length, -std::cos(radians) * length);
}

// Closed segment against closed box (slab clipping).
bool segmentMeetsBox(const Vec2f& from, const Vec2f& to, float left, float top, float right, float bottom) {
    // [enter, leave] is the part of the segment, as a fraction from `from` to `to`, still inside
    // every slab checked so far; it starts as the whole segment.
    float enter = 0.0f;
    float leave = 1.0f;
    const float low[2] = {left, top};
    const float high[2] = {right, bottom};
    for (int axis = 0; axis < 2; ++axis) {
        const float delta = to[axis] - from[axis];
        // A segment parallel to this axis cannot be divided by its zero delta. It meets the slab
        // only when its fixed coordinate lies within the bounds. For example, (0,0) to (4,0)
        // against a box spanning y 1..2 returns false here.
        if (delta == 0.0f) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (low[axis] - from[axis]) / delta;
        float t1 = (high[axis] - from[axis]) / delta;
        // When the segment runs toward lower values, the high bound is reached first; swapping
        // keeps t0 as the entry.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // An empty interval means the segment leaves one slab before it enters the other.
        if (enter > leave) {
            return false;
        }
    }
    return true;
}

// The point lies in the cone's disc sector: within the radius and within the opening around the facing
// (the apex itself counts).
template <typename Cone> bool inSector(const Cone& cone, const Vec2f& point) {
    const float dx = point[0] - cone.eye[0];
    const float dy = point[1] - cone.eye[1];
    const float squared = dx * dx + dy * dy;
    if (squared > cone.radiusSquared) {
        return false;
    }
    // The dot product is compared with distance × cos(half opening), so no normalising is needed.
    // The zero-distance case is handled first because the apex has no direction. Example: facing
    // (0,-1), half opening 45°, point offset (1,-1): the dot is 1 and √2·0.707 ≈ 1, so the point
    // sits on the edge of the opening.
    return squared == 0.0f ||
           dx * cone.facing[0] + dy * cone.facing[1] >= std::sqrt(squared) * cone.cosHalfOpening;
}

// The box meets the cone's sector: the box holds the apex, a boundary ray crosses the box, a corner lies
// in the sector, or the box edge nearest the apex reaches into it across the arc.
template <typename Cone>
bool boxMeetsCone(const Cone& cone, float left, float top, float right, float bottom) {
    const Vec2f& apex = cone.eye;
    if (apex[0] >= left && apex[0] <= right && apex[1] >= top && apex[1] <= bottom) {
        return true;
    }
    const Vec2f corners[4] = {Vec2f(left, top), Vec2f(right, top), Vec2f(right, bottom), Vec2f(left, bottom)};
    // Only a convex opening (below 180°) is the meet of the two half-planes. For a wider one the
    // sector is their union, so a box outside one half-plane may still lie inside the other.
    if (cone.convex) {
        for (const Vec2f* inward : {&cone.firstInward, &cone.secondInward}) {
            bool outside = true;
            for (const Vec2f& corner : corners) {
                // A negative dot with the inward normal puts the corner on the outer side of that
                // boundary; the box is rejected only when all four corners are.
                outside = outside &&
                          (corner[0] - apex[0]) * (*inward)[0] + (corner[1] - apex[1]) * (*inward)[1] < 0.0f;
            }
            if (outside) {
                return false;
            }
        }
    }
    // The edges are axis aligned, so clamping the apex to each edge's span gives the edge point
    // nearest the apex. That point catches an edge that passes through the sector between two
    // corners that both lie outside it.
    for (int i = 0; i < 4; ++i) {
        const Vec2f& a = corners[i];
        const Vec2f& b = corners[(i + 1) % 4];
        const Vec2f nearest(std::clamp(apex[0], std::min(a[0], b[0]), std::max(a[0], b[0])),
                            std::clamp(apex[1], std::min(a[1], b[1]), std::max(a[1], b[1])));
        if (inSector(cone, a) || inSector(cone, nearest)) {
            return true;
        }
    }
    // What remains is a box that a boundary ray crosses without any corner or nearest edge point
    // inside the sector, such as a thin box lying across the ray.
    return segmentMeetsBox(apex, cone.firstSide, left, top, right, bottom) ||
           segmentMeetsBox(apex, cone.secondSide, left, top, right, bottom);
}

} // namespace

// ---- Cell index ----

void ContactGrid::CellIndex::resize(std::size_t cellCount) {
    // Every head is reset to stamp 0 while generation becomes 1, so every cell reads as empty.
    heads.assign(cellCount, Head{});
    nodes.clear();
    generation = 1;
}

void ContactGrid::CellIndex::clear() {
    nodes.clear();
    // Raising the generation makes every head stale at once. On wrap-around to 0, heads are reset
    // and generation restarts at 1, so 0 is never a live generation and an old stamp can never be
    // mistaken for a current one.
    if (++generation == 0) {
        std::fill(heads.begin(), heads.end(), Head{});
        generation = 1;
    }
}

void ContactGrid::CellIndex::add(std::size_t cell, const BucketEntry& entry) {
    Head& head = heads[cell];
    // A head stamped in an earlier generation still holds an old list index; it is restarted empty
    // before linking.
    if (head.stamp != generation) {
        head.stamp = generation;
        head.first = none;
    }
    // Every cell's nodes share one vector and are linked by index, so the entity listed last comes
    // first in a cell's list.
    nodes.push_back(Node{entry, head.first});
    head.first = static_cast<std::uint32_t>(nodes.size() - 1);
}

// ---- Buckets and contacts ----

void ContactGrid::resize(const Vec2i& floorDimensions, std::int32_t bucketSize) {
    dimensions = floorDimensions;
    // The division rounds up so that a partial bucket covers the floor's edge: 10 cells with a
    // bucket size of 4 give (10+3)/4 = 3 buckets.
    bucketCount = Vec2i((floorDimensions[0] + bucketSize - 1) / bucketSize,
                        (floorDimensions[1] + bucketSize - 1) / bucketSize);
    const float scale = 1.0f / static_cast<float>(bucketSize);
    bucketScale = Vec2f(scale, scale);
    buckets.assign(static_cast<std::size_t>(bucketCount[0]) * static_cast<std::size_t>(bucketCount[1]),
                   Bucket{});
    cells.resize(static_cast<std::size_t>(floorDimensions[0]) * static_cast<std::size_t>(floorDimensions[1]));
    contacts.clear();
    sightings.clear();
    seers.clear();
}

ContactGrid::BucketRange ContactGrid::bucketRange(float left, float top, float right, float bottom) const {
    // The default range has last below first, so the callers' loops do nothing on a grid without
    // buckets.
    BucketRange range{0, 0, -1, -1};
    if (bucketCount[0] <= 0 || bucketCount[1] <= 0) {
        return range;
    }
    // Clamping maps a box edge beyond the floor to the edge bucket. Both a left edge of -3 and a
    // right edge past the floor land in bucket 0 and bucket count − 1 respectively.
    const auto index = [this](float edge, int axis) {
        return std::clamp(MapFloor::toCell(edge * bucketScale[axis]), 0, bucketCount[axis] - 1);
    };
    range.firstColumn = index(left, 0);
    range.firstRow = index(top, 1);
    range.lastColumn = index(right, 0);
    range.lastRow = index(bottom, 1);
    return range;
}

ContactGrid::BucketEntry ContactGrid::bucketEntry(IEntity* entity, const BucketRange& range) {
    BucketEntry entry;
    entry.entity = entity;
    entry.left = entity->topLeft[0];
    entry.top = entity->topLeft[1];
    entry.right = entity->topLeft[0] + entity->dimensions[0];
    entry.bottom = entity->topLeft[1] + entity->dimensions[1];
    entry.firstColumn = range.firstColumn;
    entry.firstRow = range.firstRow;
    entry.position = entity->position;
    entry.id = entity->id;
    entry.type = entity->type;
    entry.hidden = entity->hiddenFromSight;
    return entry;
}

void ContactGrid::indexCells(const BucketEntry& entry) {
    // The cells whose open square the box overlaps.
    const auto firstColumn = std::max(0, MapFloor::toCell(entry.left));
    const auto firstRow = std::max(0, MapFloor::toCell(entry.top));
    const auto lastColumn = std::min(dimensions[0] - 1, MapFloor::toCell(std::ceil(entry.right)) - 1);
    const auto lastRow = std::min(dimensions[1] - 1, MapFloor::toCell(std::ceil(entry.bottom)) - 1);
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            // Cells are numbered row-major: row × columns + column.
            cells.add(static_cast<std::size_t>(row) * static_cast<std::size_t>(dimensions[0]) +
                          static_cast<std::size_t>(column),
                      entry);
        }
    }
}

// Two ranges that share several buckets meet first in the bucket at the larger of their first columns
// and the larger of their first rows: a pair is recorded only there, so it is recorded once.
void ContactGrid::fill(const std::vector<IEntity*>& entities, const ContactGrid* settled,
                       const SightBlocked& blocked) {
    for (Bucket& bucket : buckets) {
        bucket.clear();
    }
    contacts.clear();
    sightings.clear();
    seers.clear();
    cells.clear();
    // Untouchable entities are never listed, so they are never paired or seen. The seer loop below
    // does not check touchable, though.
    for (IEntity* entity : entities) {
        if (!entity->touchable) {
            continue;
        }
        const BucketRange range =
            bucketRange(entity->topLeft[0], entity->topLeft[1], entity->topLeft[0] + entity->dimensions[0],
                        entity->topLeft[1] + entity->dimensions[1]);
        const BucketEntry entry = bucketEntry(entity, range);
        for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row) {
            for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
                const auto meet = [&](const Bucket& bucket) {
                    for (const BucketEntry& other : bucket) {
                        // Example: a range starting at column 1 and another starting at column 2
                        // that both span column 2. max(1, 2) = 2, so the pair is tested only while
                        // column 2 is visited.
                        if (std::max(entry.firstColumn, other.firstColumn) == column &&
                            std::max(entry.firstRow, other.firstRow) == row &&
                            touches(entry.left, entry.top, entry.right, entry.bottom, other.left, other.top,
                                    other.right, other.bottom)) {
                            contacts.push_back(EntityPair{entity, other.entity});
                        }
                    }
                };
                const std::size_t index = bucketIndex(column, row);
                // Each bucket is searched before the entry is pushed into it. The entity therefore
                // never meets itself and meets only the entities listed before it.
                meet(buckets[index]);
                if (settled != nullptr) {
                    // The settled grid's buckets are read at this grid's index, which assumes both
                    // grids were resized alike.
                    meet(settled->buckets[index]);
                }
                buckets[index].push_back(entry);
            }
        }
        indexCells(entry);
    }
    for (IEntity* entity : entities) {
        // Seers are gathered only after every entity is listed, so a seer sees entities listed
        // both before and after it.
        if (entity->canSee && (entity->fieldOfView > 0.0f || entity->viewDistance > 0.0f)) {
            seers.push_back(entity);
            lookAround(entity, settled, blocked);
        }
    }
    // Doors and chests stand still but look out for visitors, who move: the settled grid's seers look at
    // the entities here every fill (what they see of each other is kept in their own grid).
    if (settled != nullptr) {
        for (IEntity* seer : settled->seers) {
            // With null for alsoIn, the settled seers look only at the entries listed here, and
            // their sightings go into this grid's list.
            lookAround(seer, nullptr, blocked);
        }
    }
}

// ---- Sight ----

ContactGrid::ViewCone ContactGrid::viewCone(const IEntity& seer) {
    ViewCone cone;
    cone.eye = seer.position;
    cone.radius = seer.viewDistance;
    cone.radiusSquared = seer.viewDistance * seer.viewDistance;
    // At 360° or more, only the distance test applies and the opening fields stay at their
    // defaults.
    cone.allAround = seer.fieldOfView >= 360.0f;
    if (!cone.allAround) {
        const float half = seer.fieldOfView * 0.5f;
        cone.facing = compassVector(seer.direction, 1.0f);
        cone.cosHalfOpening = std::cos(half * 3.14159265358979f / 180.0f);
        const Vec2f first = compassVector(seer.direction - half, 1.0f);
        const Vec2f second = compassVector(seer.direction + half, 1.0f);
        // These are the ends of the two boundary rays at the view distance, used as segments in
        // the box test.
        cone.firstSide = seer.position + first * seer.viewDistance;
        cone.secondSide = seer.position + second * seer.viewDistance;
        cone.convex = half < 90.0f;
        // Each side turned a quarter toward the inside of the opening.
        cone.firstInward = Vec2f(-first[1], first[0]);
        cone.secondInward = Vec2f(second[1], -second[0]);
    }
    return cone;
}

void ContactGrid::lookAround(IEntity* seer, const ContactGrid* alsoIn, const SightBlocked& blocked) {
    const BucketRange range =
        bucketRange(seer->viewMin[0], seer->viewMin[1], seer->viewMax[0], seer->viewMax[1]);
    const ViewCone cone = viewCone(*seer);
    for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row) {
        for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
            const std::size_t index = bucketIndex(column, row);
            for (const ContactGrid* grid : {static_cast<const ContactGrid*>(this), alsoIn}) {
                if (grid == nullptr) {
                    continue;
                }
                for (const BucketEntry& other : grid->buckets[index]) {
                    // Skipping the seer itself and applying the same first-meeting-bucket rule
                    // means an entry spanning several buckets is tested once per grid.
                    if (other.entity == seer || std::max(range.firstColumn, other.firstColumn) != column ||
                        std::max(range.firstRow, other.firstRow) != row) {
                        continue;
                    }
                    if (sees(*seer, cone, other, blocked)) {
                        sightings.push_back(EntityPair{seer, other.entity});
                    }
                }
            }
        }
    }
}

bool ContactGrid::sees(const IEntity& seer, const ViewCone& cone, const BucketEntry& seen,
                       const SightBlocked& blocked) {
    // The box tests read only the listed entry; the entity itself is reached for the ray alone.
    const float nearestX = std::clamp(cone.eye[0], seen.left, seen.right);
    const float nearestY = std::clamp(cone.eye[1], seen.top, seen.bottom);
    const float dx = nearestX - cone.eye[0];
    const float dy = nearestY - cone.eye[1];
    if (dx * dx + dy * dy > cone.radiusSquared || seen.hidden) {
        return false;
    }
    if (!cone.allAround && !boxMeetsCone(cone, seen.left, seen.top, seen.right, seen.bottom)) {
        return false;
    }
    // The caller's blocking test runs only after the box tests pass. It traces from the eye to the
    // seen entity's position, not to the nearest box point.
    return !blocked(seer, cone.eye, seen.position);
}
