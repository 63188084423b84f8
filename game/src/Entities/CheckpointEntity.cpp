#include "Entities/CheckpointEntity.h"

#include "Managers/ConfigManager.h"
#include "Map.h"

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
    baseName = name;
}

void CheckpointEntity::update(float dt) {
    if (!enabled) {
        name = "[INACTIVE] " + baseName;
    } else if (colliding) {
        name = "[COLLIDING] " + baseName;
        timer += dt;
        if (collideSoundAsset != nullptr && sound.getSound() != collideSoundAsset) {
            sound.play(collideSoundAsset);
        }
        if (!saved) {
            name = "[DELAYING] " + baseName;
            if (timer >= checkpointDelay) {
                saved = true;
                timer = 0.0f;
                if (oneUse) {
                    enabled = false;
                }
                if (map != nullptr) {
                    map->saveCheckpoint();
                }
                sound.play(savedSoundAsset, true);
            }
        }
        collide.update(dt, getFacingSector());
        // The floor's touches set it again on every update while the player stays.
        colliding = false;
    } else {
        name = "[IDLE] " + baseName;
        saved = false;
        timer = 0.0f;
        idle.update(dt, getFacingSector());
        keepSoundCurrent(idleSoundAsset);
    }
}

void CheckpointEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case 1:
        if (enabled && event.source != nullptr && event.source->type == PLAYER &&
            event.source->health > 0.0f) {
            colliding = true;
        }
        break;
    case 4:
        if (enabled) {
            colliding = true;
        }
        break;
    case 6:
        enabled = true;
        break;
    case 7:
        enabled = false;
        break;
    case 11:
        sound.stop();
        break;
    default:
        break;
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
    baseName = source.baseName;
    saved = colliding = false;
    timer = 0.0f;
}
