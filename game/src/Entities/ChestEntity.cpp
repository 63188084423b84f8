/*
 * Runs a lockable chest that hands out its loot once. When visitOpened runs on a chest not yet
 * looted, each direct item is sent to the visitor as an item-given event. Each drop entity is
 * spawned at a random point within the drop cell, facing a random angle. The random engine is
 * seeded from tick when the chest is built and again on reset. looted goes into saves and copies
 * so the loot is never given twice.
 */
#include "Entities/ChestEntity.h"

#include "Item.h"
#include "Managers/ConfigManager.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "SaveSection.h"

// Seeding from tick varies drop placement from run to run.
ChestEntity::ChestEntity() : LockableEntity(CHEST, true), random(tick.load()) {}

void ChestEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    readLock(config, entry, __FILE__);
    directItems = readItemIds(config, entry, "directItems", __FILE__);
    dropEntities = readEntityIds(
        config, entry, "dropEntities",
        {"Entity ID was not a valid integer!", "Entity ID does not exist!", "[entityID="}, true, __FILE__);
    readStateSounds(config, entry);
    lootSoundAsset = readOptionalSound(config, entry, "lootSound", lootSound);
    readStateSkins(config, entry);
    dropLocation = dun::Util::Vec2i(getStringOrThrow(config, entry, "dropLocation", context));
    looted = false;
    start();
}

void ChestEntity::giveLoot(IEntity& player) {
    for (IItem* item : directItems) {
        EntityEvent given;
        given.type = EntityEvent::ITEM_GIVEN;
        given.source = this;
        given.item = item;
        // A null item is sent with ID 0.
        given.itemID = item != nullptr ? item->id : 0;
        player.event(given);
    }
    // Without a floor the items are still given, but no drops are spawned.
    if (currentFloor == nullptr) {
        return;
    }
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    for (const IEntity* drop : dropEntities) {
        // Each drop lands somewhere in the cell. A drop location of (3, 5) gives x in [3, 4) and y
        // in [5, 6).
        const float x = static_cast<float>(dropLocation[0]) + fraction(random);
        const float y = static_cast<float>(dropLocation[1]) + fraction(random);
        currentFloor->spawnEntity(drop, {x, y}, angle(random));
    }
}

void ChestEntity::visitOpened(IEntity& visitor) {
    if (!looted) {
        // Marked first: a drop spawned on the player touches it again, and must find it looted.
        looted = true;
        giveLoot(visitor);
        sound.play(lootSoundAsset, true);
    }
    // Every visit sets the opened state, whether or not the loot was already taken.
    nextState = OPENED;
}

void ChestEntity::reset() {
    LockableEntity::reset();
    // Reseeding makes drops after a reset follow the new tick.
    random.seed(tick.load());
}

void ChestEntity::copyFrom(const ChestEntity& source) {
    copyBase(source);
    copyLockFrom(source);
    directItems = source.directItems;
    dropEntities = source.dropEntities;
    dropLocation = source.dropLocation;
    lootSound = source.lootSound;
    lootSoundAsset = source.lootSoundAsset;
    // Progress the player made: a restored checkpoint must not give the loot a second time.
    looted = source.looted;
}

void ChestEntity::writeState(SaveSection& section) const {
    LockableEntity::writeState(section);
    section.putFlag("looted", looted);
}

void ChestEntity::readState(SaveSection& section) {
    LockableEntity::readState(section);
    // A restored chest keeps its looted flag, so it gives nothing again.
    looted = section.getFlag("looted");
}
