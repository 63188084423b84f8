#include "Entities/EnemyEntity.h"

EnemyEntity::EnemyEntity() : IEntity(ENEMY) {
    dynamic = true;
    touchable = true;
    canSee = true;
    hearsAlarms = true;
    hearsSilence = true;
}

void EnemyEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinIdle", idle);
}

void EnemyEntity::update(float dt) {
    idle.update(dt, getFacingSector());
}

void EnemyEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void EnemyEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void EnemyEntity::reset() {
    reattachSound();
}

void EnemyEntity::copyFrom(const EnemyEntity& source) {
    copyBase(source);
    idle = source.idle;
}
