#include "Entities/CheckpointEntity.h"

#include "Managers/ConfigManager.h"

CheckpointEntity::CheckpointEntity() : IEntity(CHECKPOINT) {
    touchable = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void CheckpointEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    checkpointDelay = getNumberOrThrow(config, entry, "checkpointDelay", context);
    oneUse = readFlag(config, entry, "oneUse", context);
    idleSoundAsset = readOptionalSound(config, entry, "idleSound", idleSound);
    collideSoundAsset = readOptionalSound(config, entry, "collideSound", collideSound);
    savedSoundAsset = readOptionalSound(config, entry, "savedSound", savedSound);
    setOptionalSkins(config, entry, "skinIdle", idle);
    setOptionalSkins(config, entry, "skinCollide", collide);
    enabled = true;
    saved = colliding = false;
    timer = 0.0f;
}

void CheckpointEntity::update(float dt) {
    (colliding ? collide : idle).update(dt, getFacingSector());
}

void CheckpointEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void CheckpointEntity::render(DrawQueue& queue) {
    if (enabled) {
        (colliding ? collide : idle).render(queue, position);
    }
}

void CheckpointEntity::reset() {
    reattachSound();
}

void CheckpointEntity::copyFrom(const CheckpointEntity& source) {
    copyBase(source);
    idle = source.idle;
    collide = source.collide;
    idleSound = source.idleSound;
    idleSoundAsset = source.idleSoundAsset;
    collideSound = source.collideSound;
    collideSoundAsset = source.collideSoundAsset;
    savedSound = source.savedSound;
    savedSoundAsset = source.savedSoundAsset;
    checkpointDelay = source.checkpointDelay;
    oneUse = source.oneUse;
    enabled = source.enabled;
    saved = colliding = false;
    timer = 0.0f;
}
