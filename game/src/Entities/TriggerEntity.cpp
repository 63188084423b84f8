#include "Entities/TriggerEntity.h"

TriggerEntity::TriggerEntity() : IEntity(TRIGGER) {
    dynamic = true;
    touchable = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void TriggerEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinIdle", idle);
}

void TriggerEntity::update(float dt) {
    idle.update(dt, getFacingSector());
}

void TriggerEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void TriggerEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void TriggerEntity::reset() {
    reattachSound();
}

void TriggerEntity::copyFrom(const TriggerEntity& source) {
    copyBase(source);
    idle = source.idle;
}
