#include "Entities/ChestEntity.h"

ChestEntity::ChestEntity() : IEntity(CHEST) {
    touchable = true;
    canSee = true;
    hearsSilence = true;
}

void ChestEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinClosedIdle", closedIdle);
}

void ChestEntity::update(float dt) {
    closedIdle.update(dt, getFacingSector());
}

void ChestEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void ChestEntity::render(DrawQueue& queue) {
    closedIdle.render(queue, position);
}

void ChestEntity::reset() {
    reattachSound();
}

void ChestEntity::copyFrom(const ChestEntity& source) {
    copyBase(source);
    closedIdle = source.closedIdle;
}
