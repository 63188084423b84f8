#include "Entities/PlayerEntity.h"

PlayerEntity::PlayerEntity() : IEntity(PLAYER) {
    dynamic = true;
    spawnable = false;
    touchable = true;
    hearsSilence = true;
}

void PlayerEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinIdle", idle);
}

void PlayerEntity::update(float dt) {
    idle.update(dt, getFacingSector());
}

void PlayerEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void PlayerEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void PlayerEntity::reset() {
    reattachSound();
}

void PlayerEntity::copyFrom(const PlayerEntity& source) {
    copyBase(source);
    idle = source.idle;
}
