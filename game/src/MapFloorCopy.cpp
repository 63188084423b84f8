#include "MapFloor.h"

void MapFloor::copyFrom(const MapFloor& source) {
    if (&source == this) {
        return;
    }
    create(source.id, source.dimensions);
    map = source.map;
    // Each layer chain gets layers of its own, so that fog flags set on one floor after the copy do not
    // show on the other.
    std::vector<std::unique_ptr<MapCell>> layers;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = source.cells[i];
        MapCell* last = &cells[i];
        for (const MapCell* layer = source.cells[i].next; layer != nullptr; layer = layer->next) {
            layers.push_back(std::make_unique<MapCell>(*layer));
            last->next = layers.back().get();
            last = last->next;
        }
        last->next = nullptr;
    }
    copiedLayers = std::move(layers);
    doors = source.doors;
    entities = source.entities;
    staticEntities = source.staticEntities;
    dynamicEntities = source.dynamicEntities;
    removalQueue = source.removalQueue;
    alarmListeners = source.alarmListeners;
    triggers = source.triggers;
    random = source.random;
    staticChanged = true;
    tileKindsStale = true;
}
