#include "Entities/DoorEntity.h"

#include "Managers/ConfigManager.h"

DoorEntity::DoorEntity() : IEntity(DOOR) {
    touchable = true;
    canSee = true;
    hearsSilence = true;
}

void DoorEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    stayOpened = readFlag(config, entry, "stayOpened", context);
    openDelay = getNumberOrThrow(config, entry, "openDelay", context);
    openingTime = getNumberOrThrow(config, entry, "openingTime", context);
    unlockingTime = getNumberOrThrow(config, entry, "unlockingTime", context);
    lockingTime = getNumberOrThrow(config, entry, "lockingTime", context);
    closeDelay = getNumberOrThrow(config, entry, "closeDelay", context);
    unlockDelay = getNumberOrThrow(config, entry, "unlockDelay", context);
    closingTime = getNumberOrThrow(config, entry, "closingTime", context);
    const String key = getStringOrThrow(config, entry, "unlockItem", context);
    unlockItem = key.trim().isEmpty() ? nullptr : findItem(key, context, __FILE__);
    viewDistance = getNumberOrThrow(config, entry, "checkForItemRadius", context);
    fieldOfView = 360.0f;
    for (std::size_t i = 0; i < stateCount; ++i) {
        sounds[i] = readOptionalSound(config, entry, soundKeys[i], soundNames[i]);
    }
    for (std::size_t i = 0; i < stateCount; ++i) {
        setOptionalSkins(config, entry, skinKeys[i], stateAnimators[i]);
    }
    locked = unlockItem != nullptr;
    state = nextState = locked ? LOCKED : CLOSED;
    requested = false;
    stateTimer = 0.0f;
    baseName = name;
}

void DoorEntity::update(float dt) {
    if (state >= 0 && static_cast<std::size_t>(state) < stateCount) {
        stateAnimators[static_cast<std::size_t>(state)].update(dt, getFacingSector());
    }
}

void DoorEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void DoorEntity::render(DrawQueue& queue) {
    if (state >= 0 && static_cast<std::size_t>(state) < stateCount) {
        stateAnimators[static_cast<std::size_t>(state)].render(queue, position);
    }
}

void DoorEntity::reset() {
    reattachSound();
}

void DoorEntity::copyFrom(const DoorEntity& source) {
    copyBase(source);
    stateAnimators = source.stateAnimators;
    soundNames = source.soundNames;
    sounds = source.sounds;
    baseName = source.baseName;
    stayOpened = source.stayOpened;
    unlockItem = source.unlockItem;
    openDelay = source.openDelay;
    openingTime = source.openingTime;
    unlockingTime = source.unlockingTime;
    lockingTime = source.lockingTime;
    closeDelay = source.closeDelay;
    closingTime = source.closingTime;
    unlockDelay = source.unlockDelay;
    // A door once unlocked stays unlocked in its copies: a restored checkpoint must not lock it again.
    locked = source.locked;
    state = nextState = locked ? LOCKED : CLOSED;
    requested = false;
    stateTimer = 0.0f;
}
