#include "Entities/SpawnerEntity.h"

SpawnerEntity::SpawnerEntity() : IEntity(SPAWNER) {
    hearsSilence = true;
}

void SpawnerEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinIdle", idle);
}

void SpawnerEntity::update(float dt) {
    idle.update(dt, getFacingSector());
}

void SpawnerEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void SpawnerEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void SpawnerEntity::reset() {
    reattachSound();
}

void SpawnerEntity::copyFrom(const SpawnerEntity& source) {
    copyBase(source);
    idle = source.idle;
}
