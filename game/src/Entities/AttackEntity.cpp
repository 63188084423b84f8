#include "Entities/AttackEntity.h"

AttackEntity::AttackEntity() : IEntity(ATTACK) {
    dynamic = true;
    touchable = true;
    canSee = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void AttackEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinInactive", inactive);
}

void AttackEntity::update(float dt) {
    inactive.update(dt, getFacingSector());
}

void AttackEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void AttackEntity::render(DrawQueue& queue) {
    inactive.render(queue, position);
}

void AttackEntity::reset() {
    reattachSound();
}

void AttackEntity::copyFrom(const AttackEntity& source) {
    copyBase(source);
    inactive = source.inactive;
}
