#include "Entities/PortalEntity.h"

PortalEntity::PortalEntity() : IEntity(PORTAL) {
    touchable = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void PortalEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinIdle", idle);
}

void PortalEntity::update(float dt) {
    idle.update(dt, getFacingSector());
}

void PortalEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void PortalEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void PortalEntity::reset() {
    reattachSound();
}

void PortalEntity::copyFrom(const PortalEntity& source) {
    copyBase(source);
    idle = source.idle;
}
