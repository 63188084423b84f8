#include "Entities/FogRevealerEntity.h"

#include "Managers/ConfigManager.h"
#include "MapFloor.h"

FogRevealerEntity::FogRevealerEntity() : IEntity(FOG_REVEALER) {
    silentToTouch = true;
    hiddenFromSight = true;
}

void FogRevealerEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    revealFogOfWar = readFlag(config, entry, "revealFogOfWar", context);
    revealRevealOfWar = readFlag(config, entry, "revealRevealOfWar", context);
    radius = getNumberOrThrow(config, entry, "radius", context);
}

void FogRevealerEntity::update(float) {}

void FogRevealerEntity::event(const EntityEvent& event) {
    if (event.type != 4 || currentFloor == nullptr) {
        return;
    }
    if (revealFogOfWar) {
        currentFloor->revealFogOfWar(position, radius);
    }
    if (revealRevealOfWar) {
        currentFloor->revealRevealOfWar(position, radius);
    }
}

void FogRevealerEntity::render(DrawQueue&) {}

void FogRevealerEntity::reset() {
    reattachSound();
}

void FogRevealerEntity::copyFrom(const FogRevealerEntity& source) {
    copyBase(source);
    radius = source.radius;
    revealFogOfWar = source.revealFogOfWar;
    revealRevealOfWar = source.revealRevealOfWar;
}
