#include "Entities/ChestEntity.h"

#include "Item.h"
#include "Managers/ConfigManager.h"
#include "MapFloor.h"
#include "Pipeline.h"

ChestEntity::ChestEntity() : IEntity(CHEST), random(tick.load()) {
    touchable = true;
    canSee = true;
    hearsSilence = true;
}

void ChestEntity::init(dun::Media::Config& config, const String& entry) {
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
    directItems = readItemIds(config, entry, "directItems", __FILE__);
    dropEntities = readEntityIds(
        config, entry, "dropEntities",
        {"Entity ID was not a valid integer!", "Entity ID does not exist!", "[entityID="}, true, __FILE__);
    for (std::size_t i = 0; i < stateCount; ++i) {
        sounds[i] = readOptionalSound(config, entry, soundKeys[i], soundNames[i]);
    }
    lootSoundAsset = readOptionalSound(config, entry, "lootSound", lootSound);
    for (std::size_t i = 0; i < stateCount; ++i) {
        setOptionalSkins(config, entry, skinKeys[i], stateAnimators[i]);
    }
    dropLocation = dun::Util::Vec2i(getStringOrThrow(config, entry, "dropLocation", context));
    locked = unlockItem != nullptr;
    state = nextState = locked ? LOCKED : CLOSED;
    requested = false;
    looted = false;
    stateTimer = 0.0f;
    baseName = name;
}

namespace {

constexpr std::array<const char*, ChestEntity::stateCount> labels{
    "[CLOSED] ", "[OPENING] ", "[OPENED] ", "[LOCKED] ", "[UNLOCKING] ", "[LOCKING] ", "[CLOSING] "};

bool fromPlayer(const EntityEvent& event) {
    return event.source != nullptr && event.source->type == IEntity::PLAYER;
}

} // namespace

void ChestEntity::update(float dt) {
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

void ChestEntity::giveLoot(IEntity& player) {
    for (IItem* item : directItems) {
        EntityEvent given;
        given.type = 10;
        given.source = this;
        given.item = item;
        given.itemID = item != nullptr ? item->id : 0;
        player.event(given);
    }
    if (currentFloor == nullptr) {
        return;
    }
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    for (const IEntity* drop : dropEntities) {
        const float x = static_cast<float>(dropLocation[0]) + fraction(random);
        const float y = static_cast<float>(dropLocation[1]) + fraction(random);
        currentFloor->spawnEntity(drop, {x, y}, angle(random));
    }
}

void ChestEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case 1:
    case 2:
        if (!fromPlayer(event)) {
            break;
        }
        if (state == LOCKED) {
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
        } else if (state == CLOSING) {
            nextState = OPENED;
        } else if (state == OPENED) {
            if (!looted) {
                // Marked first: a drop spawned on the player touches it again, and must find it looted.
                looted = true;
                giveLoot(*event.source);
                sound.play(lootSoundAsset, true);
            }
            nextState = OPENED;
        }
        break;
    case 4:
        if (state == OPENED) {
            nextState = OPENED;
        } else if (state != OPENING) {
            nextState = OPENING;
        }
        break;
    case 10:
        if (fromPlayer(event) && state == LOCKED && unlockItem != nullptr && nextState != UNLOCKING &&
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

void ChestEntity::render(DrawQueue& queue) {
    if (state >= 0 && static_cast<std::size_t>(state) < stateCount) {
        stateAnimators[static_cast<std::size_t>(state)].render(queue, position);
    }
}

void ChestEntity::reset() {
    reattachSound();
    random.seed(tick.load());
}

void ChestEntity::copyFrom(const ChestEntity& source) {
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
    directItems = source.directItems;
    dropEntities = source.dropEntities;
    dropLocation = source.dropLocation;
    lootSound = source.lootSound;
    lootSoundAsset = source.lootSoundAsset;
    // Progress the player made: a restored checkpoint must neither lock an opened lock again nor give the
    // loot a second time.
    locked = source.locked;
    looted = source.looted;
    state = nextState = locked ? LOCKED : CLOSED;
    requested = false;
    stateTimer = 0.0f;
}
