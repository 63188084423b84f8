/*
 * Runs a checkpoint that saves the game after the player has stood on it for its delay. event
 * turns touches from a living player, and triggers, into the colliding flag while the checkpoint
 * is enabled. update consumes that flag every frame. While colliding, it adds to the timer, and
 * once the delay has passed it asks the map for a checkpoint. Without a touch, it clears the saved
 * flag and the timer. Only enabled goes into a save, so a restored checkpoint is never halfway
 * through its wait.
 */
#include "Entities/CheckpointEntity.h"

#include "Managers/ConfigManager.h"
#include "Map.h"
#include "SaveSection.h"

CheckpointEntity::CheckpointEntity() : IEntity(CHECKPOINT) {
    touchable = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

// Besides the keys, init starts the checkpoint enabled and idle.
void CheckpointEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    checkpointDelay = getNumberOrThrow(config, entry, "checkpointDelay", context);
    oneUse = readFlag(config, entry, "oneUse", context);
    restoresHealth = readOptionalSwitch(config, entry, "restoresHealth", "checkpoint", context);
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
    // While disabled, only the label changes. The saved flag and the timer wait where they were.
    if (!enabled) {
        name = "[INACTIVE] " + baseName;
    } else if (colliding) {
        name = "[COLLIDING] " + baseName;
        // The timer counts only the time spent on the checkpoint.
        timer += dt;
        if (collideSoundAsset != nullptr && sound.getSound() != collideSoundAsset) {
            sound.play(collideSoundAsset);
        }
        // Once saved, it does not save again until the player has stepped off.
        if (!saved) {
            name = "[DELAYING] " + baseName;
            if (timer >= checkpointDelay) {
                // The timer restarts even when the map refuses. With a 2000 ms delay, a refused
                // request at 2000 is tried again at 4000.
                timer = 0.0f;
                // The map refuses to save a player killed during the wait; this one then waits for the
                // next live touch, a one-use checkpoint unspent. The save itself is taken at the end of
                // the world's update.
                if (map == nullptr || map->requestCheckpoint(restoresHealth)) {
                    saved = true;
                    if (oneUse) {
                        enabled = false;
                    }
                    sound.play(savedSoundAsset, true);
                }
            }
        }
        collide.update(dt, getFacingSector());
        // The floor's touches set it again on every update while the player stays.
        colliding = false;
    } else {
        // An update without a touch means the player has left, so the next stand saves afresh.
        name = "[IDLE] " + baseName;
        saved = false;
        timer = 0.0f;
        idle.update(dt, getFacingSector());
        keepSoundCurrent(idleSoundAsset);
    }
}

void CheckpointEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case EntityEvent::TOUCHED:
        if (enabled && event.source != nullptr && event.source->type == PLAYER &&
            event.source->health > 0.0f) {
            colliding = true;
        }
        break;
    // A trigger marks it stood on without the check for a living player.
    case EntityEvent::TRIGGERED:
        if (enabled) {
            colliding = true;
        }
        break;
    case EntityEvent::ENABLED:
        // An enable event revives even a one-use checkpoint that has been spent.
        enabled = true;
        break;
    case EntityEvent::DISABLED:
        enabled = false;
        break;
    case EntityEvent::SILENCE:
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
    restoresHealth = source.restoresHealth;
    // enabled is copied, so a spent one-use checkpoint stays spent in the copy.
    enabled = source.enabled;
    baseName = source.baseName;
    saved = colliding = false;
    timer = 0.0f;
}

void CheckpointEntity::writeState(SaveSection& section) const {
    IEntity::writeState(section);
    section.putFlag("enabled", enabled);
}

void CheckpointEntity::readState(SaveSection& section) {
    IEntity::readState(section);
    enabled = section.getFlag("enabled");
    // A restored checkpoint starts idle, with no wait in progress.
    saved = colliding = false;
    timer = 0.0f;
}
