#include "Entities/ChestEntity.h"

#include "Managers/ConfigManager.h"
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

void ChestEntity::update(float dt) {
    if (state >= 0 && static_cast<std::size_t>(state) < stateCount) {
        stateAnimators[static_cast<std::size_t>(state)].update(dt, getFacingSector());
    }
}

void ChestEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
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
