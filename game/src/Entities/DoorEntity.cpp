#include "Entities/DoorEntity.h"

DoorEntity::DoorEntity() : IEntity(DOOR) {
    touchable = true;
    canSee = true;
    hearsSilence = true;
}

void DoorEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinClosedIdle", closedIdle);
}

void DoorEntity::update(float dt) {
    closedIdle.update(dt, getFacingSector());
}

void DoorEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void DoorEntity::render(DrawQueue& queue) {
    closedIdle.render(queue, position);
}

void DoorEntity::reset() {
    reattachSound();
}

void DoorEntity::copyFrom(const DoorEntity& source) {
    copyBase(source);
    closedIdle = source.closedIdle;
    locked = source.locked;
    state = locked ? LOCKED : CLOSED;
    nextState = state;
}
