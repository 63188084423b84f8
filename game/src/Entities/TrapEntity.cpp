#include "Entities/TrapEntity.h"

TrapEntity::TrapEntity() : IEntity(TRAP) {
    touchable = true;
    hearsSilence = true;
}

void TrapEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinIdle", idle);
}

void TrapEntity::update(float dt) {
    idle.update(dt, getFacingSector());
}

void TrapEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void TrapEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void TrapEntity::reset() {
    reattachSound();
}

void TrapEntity::copyFrom(const TrapEntity& source) {
    copyBase(source);
    idle = source.idle;
}
