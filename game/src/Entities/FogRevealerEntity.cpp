#include "Entities/FogRevealerEntity.h"

FogRevealerEntity::FogRevealerEntity() : IEntity(FOG_REVEALER) {
    silentToTouch = true;
    hiddenFromSight = true;
}

void FogRevealerEntity::init(dun::Media::Config&, const String&) {}

void FogRevealerEntity::update(float) {}

void FogRevealerEntity::event(const EntityEvent&) {}

void FogRevealerEntity::render(DrawQueue&) {}

void FogRevealerEntity::reset() {
    reattachSound();
}

void FogRevealerEntity::copyFrom(const FogRevealerEntity& source) {
    copyBase(source);
}
