#include "Entities/CheckpointEntity.h"

CheckpointEntity::CheckpointEntity() : IEntity(CHECKPOINT) {
    touchable = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void CheckpointEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinIdle", idle);
}

void CheckpointEntity::update(float dt) {
    idle.update(dt, getFacingSector());
}

void CheckpointEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void CheckpointEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void CheckpointEntity::reset() {
    reattachSound();
}

void CheckpointEntity::copyFrom(const CheckpointEntity& source) {
    copyBase(source);
    idle = source.idle;
}
