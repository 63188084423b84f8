#include "Entities/DoorEntity.h"

#include "Item.h"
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

namespace {

constexpr std::array<const char*, DoorEntity::stateCount> labels{
    "[CLOSED] ", "[OPENING] ", "[OPENED] ", "[LOCKED] ", "[UNLOCKING] ", "[LOCKING] ", "[CLOSING] "};

} // namespace

void DoorEntity::update(float dt) {
    stateTimer += dt;
    if (nextState != state && !requested) {
        state = nextState;
        stateTimer = 0.0f;
        // The moving states play their sound once as they begin; the resting ones loop theirs below.
        if (state == OPENING || state == UNLOCKING || state == LOCKING || state == CLOSING) {
            sound.play(sounds[static_cast<std::size_t>(state)]);
        }
    }
    if (state < 0 || static_cast<std::size_t>(state) >= stateCount) {
        return;
    }
    const auto index = static_cast<std::size_t>(state);
    name = labels[index] + baseName;
    stateAnimators[index].update(dt, getFacingSector());
    // "At d": the state's time is up, the next state is chosen and the time is carried over.
    const auto elapse = [this](float duration, std::int32_t next) {
        if (stateTimer >= duration) {
            nextState = next;
            stateTimer -= duration;
        }
    };
    switch (state) {
    case CLOSED:
        keepSoundCurrent(sounds[index]);
        if (locked) {
            nextState = LOCKED;
        }
        if (requested && stateTimer >= openDelay) {
            nextState = OPENING;
            requested = false;
            stateTimer -= openDelay;
        }
        break;
    case OPENING:
        elapse(openingTime, OPENED);
        break;
    case OPENED:
        keepSoundCurrent(sounds[index]);
        if (!stayOpened) {
            elapse(closeDelay, CLOSING);
        }
        break;
    case LOCKED:
        keepSoundCurrent(sounds[index]);
        if (requested && stateTimer >= unlockDelay) {
            nextState = UNLOCKING;
            requested = false;
        }
        break;
    case UNLOCKING:
        elapse(unlockingTime, CLOSED);
        break;
    case LOCKING:
        elapse(lockingTime, LOCKED);
        break;
    case CLOSING:
        elapse(closingTime, locked ? LOCKED : CLOSED);
        break;
    default:
        break;
    }
}

void DoorEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case 1:
    case 2:
        if (event.source == nullptr) {
            break;
        }
        if (state == LOCKED) {
            // Asked again on every visit while locked: the visitor may have found the key meanwhile.
            if (unlockItem != nullptr) {
                EntityEvent request;
                request.type = 9;
                request.source = this;
                request.item = unlockItem;
                request.itemID = unlockItem->id;
                event.source->event(request);
            }
        } else if (state == CLOSED) {
            if (nextState != OPENING) {
                requested = true;
                nextState = OPENING;
            }
        } else if (state == OPENED || state == CLOSING) {
            nextState = OPENED;
        }
        break;
    case 4:
        // A trigger opens at once, without the key and without the delay.
        if (state == OPENED) {
            nextState = OPENED;
        } else if (state != OPENING) {
            nextState = OPENING;
        }
        break;
    case 10:
        if (state == LOCKED && unlockItem != nullptr && nextState != UNLOCKING &&
            event.itemID == unlockItem->id) {
            nextState = UNLOCKING;
            requested = true;
            locked = false;
        }
        break;
    case 11:
        sound.stop();
        break;
    default:
        break;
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
