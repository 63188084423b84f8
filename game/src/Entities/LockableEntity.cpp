/*
 * Shared lock state machine for doors and chests. Subclasses read their configuration with
 * readLock, readStateSounds and readStateSkins, then call start. event only records a request in
 * nextState, and sometimes in requested; update applies it on the next tick, times the current
 * state and chooses its successor. Each update prefixes the name with the current state's label,
 * built from baseName. writeState saves only the locked flag, and readState and copyLockFrom
 * rebuild the resting state from it.
 */
#include "Entities/LockableEntity.h"

#include "Inventory.h"
#include "Item.h"
#include "Managers/ConfigManager.h"
#include "SaveSection.h"

namespace {

// Prepended to baseName and indexed by State, so the order must match the enum.
constexpr std::array<const char*, LockableEntity::stateCount> labels{
    "[CLOSED] ", "[OPENING] ", "[OPENED] ", "[LOCKED] ", "[UNLOCKING] ", "[LOCKING] ", "[CLOSING] "};

} // namespace

LockableEntity::LockableEntity(EntityType type, bool playerOnly) : IEntity(type), playerOnly(playerOnly) {
    touchable = true;
    canSee = true;
    hearsSilence = true;
}

void LockableEntity::readLock(dun::Media::Config& config, const String& entry, const char* source) {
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
    // A blank key means there is no lock at all, so start begins closed.
    unlockItem = key.trim().isEmpty() ? nullptr : findItem(key, context, source);
    viewDistance = getNumberOrThrow(config, entry, "checkForItemRadius", context);
    // A full circle, so visitors are seen from any direction within checkForItemRadius.
    fieldOfView = 360.0f;
}

void LockableEntity::readStateSounds(dun::Media::Config& config, const String& entry) {
    for (std::size_t i = 0; i < stateCount; ++i) {
        sounds[i] = readOptionalSound(config, entry, soundKeys[i], soundNames[i]);
    }
}

void LockableEntity::readStateSkins(dun::Media::Config& config, const String& entry) {
    for (std::size_t i = 0; i < stateCount; ++i) {
        setOptionalSkins(config, entry, skinKeys[i], stateAnimators[i]);
    }
}

void LockableEntity::start() {
    locked = unlockItem != nullptr;
    state = nextState = locked ? LOCKED : CLOSED;
    requested = false;
    stateTimer = 0.0f;
    // baseName is taken here, before update first prefixes the label, so labels never pile up on
    // the name.
    baseName = name;
}

void LockableEntity::update(float dt) {
    stateTimer += dt;
    // A transition waits while requested is set, until the CLOSED or LOCKED case clears requested
    // once its delay has passed. A TRIGGERED request leaves requested false, so it is applied at
    // the very next update with no delay.
    if (nextState != state && !requested) {
        state = nextState;
        stateTimer = 0.0f;
        // The moving states play their sound once as they begin; the resting ones loop theirs below.
        if (state == OPENING || state == UNLOCKING || state == LOCKING || state == CLOSING) {
            sound.play(sounds[static_cast<std::size_t>(state)]);
        }
    }
    // A state outside the seven skips the label, the animation and the timing.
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
        // A closed one whose locked flag is set moves on to LOCKED.
        if (locked) {
            nextState = LOCKED;
        }
        // The delay is counted from entering CLOSED. Example: with openDelay 300 and a visit at
        // stateTimer 100, opening is chosen in the update where stateTimer reaches 300.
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
        // With stayOpened it rests in OPENED for good.
        if (!stayOpened) {
            elapse(closeDelay, CLOSING);
        }
        break;
    case LOCKED:
        keepSoundCurrent(sounds[index]);
        // requested was set by the key's arrival. The wait is measured from entering LOCKED, so a
        // lock that has already sat locked longer than unlockDelay unlocks at once.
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
        // It relocks only while locked is still set; an unlocked one settles in CLOSED.
        elapse(closingTime, locked ? LOCKED : CLOSED);
        break;
    default:
        break;
    }
}

bool LockableEntity::counts(const IEntity* source) const {
    // A null source counts only when playerOnly is off.
    return !playerOnly || (source != nullptr && source->type == PLAYER);
}

void LockableEntity::visitOpened(IEntity&) {
    // Setting the current state overwrites a CLOSING that the close delay has chosen, provided the
    // visit comes before the next update applies it.
    nextState = OPENED;
}

void LockableEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case EntityEvent::TOUCHED:
    case EntityEvent::SEEN:
        if (event.source == nullptr || !counts(event.source)) {
            break;
        }
        if (state == LOCKED) {
            // Asked again on every visit while locked: the visitor may have found the key meanwhile.
            if (unlockItem != nullptr) {
                EntityEvent request;
                request.type = EntityEvent::ITEM_ASKED;
                request.source = this;
                request.item = unlockItem;
                request.itemID = unlockItem->id;
                // Any answer comes back as an event to this entity; only an ITEM_GIVEN carrying
                // the key's ID unlocks it.
                event.source->event(request);
            }
        } else if (state == CLOSED) {
            // A visit while an opening is already pending is ignored.
            if (nextState != OPENING) {
                requested = true;
                nextState = OPENING;
            }
        } else if (state == CLOSING) {
            // A visit during closing goes straight to OPENED and skips the opening animation.
            nextState = OPENED;
        } else if (state == OPENED) {
            visitOpened(*event.source);
        }
        break;
    case EntityEvent::TRIGGERED:
        // A trigger opens at once, without the key and without the delay.
        if (state == OPENED) {
            // locked is left set here. Example: a trigger on a LOCKED one runs OPENING, then
            // OPENED, and after closing, CLOSING picks LOCKED again.
            nextState = OPENED;
        } else if (state != OPENING) {
            nextState = OPENING;
        }
        break;
    case EntityEvent::ITEM_GIVEN:
        // Accepted only while resting LOCKED and not already unlocking, with an ID that matches
        // the key's. Clearing locked here is what a save records.
        if (counts(event.source) && state == LOCKED && unlockItem != nullptr && nextState != UNLOCKING &&
            event.itemID == unlockItem->id) {
            nextState = UNLOCKING;
            requested = true;
            locked = false;
        }
        break;
    case EntityEvent::SILENCE:
        sound.stop();
        break;
    default:
        break;
    }
}

void LockableEntity::render(DrawQueue& queue) {
    if (state >= 0 && static_cast<std::size_t>(state) < stateCount) {
        stateAnimators[static_cast<std::size_t>(state)].render(queue, position);
    }
}

void LockableEntity::reset() {
    reattachSound();
}

void LockableEntity::copyLockFrom(const LockableEntity& source) {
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
    locked = source.locked;
    state = nextState = locked ? LOCKED : CLOSED;
    requested = false;
    stateTimer = 0.0f;
}

bool LockableEntity::opensFor(const IEntity& holder) const {
    // Only the ID is compared, so any copy of the key prototype in the holder's inventory opens
    // it.
    return unlockItem != nullptr && holder.inventory != nullptr && holder.inventory->hasItem(unlockItem->id);
}

void LockableEntity::writeState(SaveSection& section) const {
    IEntity::writeState(section);
    section.putFlag("locked", locked);
}

void LockableEntity::readState(SaveSection& section) {
    IEntity::readState(section);
    const bool waits = section.getFlag("locked");
    if (waits && unlockItem == nullptr) {
        // A saved locked flag on a lock that has no key is reported through section.fail.
        section.fail("Save locks a lock that has no key!");
    }
    locked = waits;
    // Like start, the restored state is a resting one; progress through an opening or closing is
    // not saved.
    state = nextState = locked ? LOCKED : CLOSED;
    requested = false;
    stateTimer = 0.0f;
}
