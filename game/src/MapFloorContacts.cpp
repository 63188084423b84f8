/*
 * Fills the floor's two contact grids and turns their pairs into events: the static grid holds
 * pairs among static entities, and the dynamic grid is filled against the static one. Both use a
 * sight test that casts the floor's rays with the seer's own costs. dispatchEvents sends touch
 * events, then sight events, dynamic pairs before static.
 */
#include "Entity.h"
#include "MapFloor.h"

#include <algorithm>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

// What a seer on the floor sees is cut by the floor's rays, with the seer's own costs.
ContactGrid::SightBlocked raysOf(const MapFloor& floor) {
    // Captures the floor by reference, so it is used only within the fill call that receives it.
    // The blocked cell is discarded.
    return [&floor](const IEntity& seer, const Vec2f& from, const Vec2f& to) {
        Vec2i blocked;
        return floor.castRay(&seer, from, to, blocked);
    };
}

} // namespace

// Clamps the centre onto the box to find its nearest point. Box (0,0) of size 2×2 and centre (4,1)
// give nearest point (2,1) and a squared distance of 4, so radius 2 meets it. Dimensions must not
// be negative, as std::clamp requires.
bool MapFloor::boxMeetsCircle(const IEntity& entity, const Vec2f& centre, float radius) {
    const float nearestX = std::clamp(centre[0], entity.topLeft[0], entity.topLeft[0] + entity.dimensions[0]);
    const float nearestY = std::clamp(centre[1], entity.topLeft[1], entity.topLeft[1] + entity.dimensions[1]);
    const float dx = nearestX - centre[0];
    const float dy = nearestY - centre[1];
    return dx * dx + dy * dy <= radius * radius;
}

void MapFloor::rebuildStatic() {
    staticGrid.fill(staticEntities.getEntities(), nullptr, raysOf(*this));
}

void MapFloor::findDynamic() {
    dynamicGrid.fill(dynamicEntities.getEntities(), &staticGrid, raysOf(*this));
}

void MapFloor::dispatchEvents() {
    for (const std::vector<EntityPair>* contacts : {&dynamicGrid.getContacts(), &staticGrid.getContacts()}) {
        for (const EntityPair& pair : *contacts) {
            // Each side of a touching pair is told separately: it must be touchable, and the other
            // side must not be silentToTouch.
            if (pair.first->touchable && !pair.second->silentToTouch) {
                EntityEvent event;
                event.type = EntityEvent::TOUCHED;
                event.source = pair.second;
                pair.first->event(event);
            }
            if (pair.second->touchable && !pair.first->silentToTouch) {
                EntityEvent event;
                event.type = EntityEvent::TOUCHED;
                event.source = pair.first;
                pair.second->event(event);
            }
        }
    }
    for (const std::vector<EntityPair>* sightings :
         {&dynamicGrid.getSightings(), &staticGrid.getSightings()}) {
        // Sightings are one-way: the first entity sees the second and is the only one told.
        for (const EntityPair& pair : *sightings) {
            EntityEvent event;
            event.type = EntityEvent::SEEN;
            event.source = pair.second;
            pair.first->event(event);
        }
    }
}
