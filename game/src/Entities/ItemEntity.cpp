#include "Entities/ItemEntity.h"

ItemEntity::ItemEntity() : IEntity(ITEM) {
    touchable = true;
    hearsSilence = true;
}

void ItemEntity::init(dun::Media::Config& config, const String& entry) {
    setOptionalSkins(config, entry, "skinIdle", idle);
}

void ItemEntity::update(float dt) {
    idle.update(dt, getFacingSector());
}

void ItemEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void ItemEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void ItemEntity::reset() {
    reattachSound();
}

void ItemEntity::copyFrom(const ItemEntity& source) {
    copyBase(source);
    idle = source.idle;
}
