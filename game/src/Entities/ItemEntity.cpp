/*
 * Places a pickable item on a floor. init reads its target groups, optional sounds, idle skin and
 * the map's item prototype, and throws on any missing or invalid value. Each update animates the
 * idle set and keeps the idle sound going until the item is picked up. A touch from an entity
 * whose group is listed sends that entity an ITEM_GIVEN event carrying the prototype, queues this
 * entity's removal from its floor and plays the pickup sound. A silence event stops only the idle
 * sound, and copyFrom clones the configuration into a fresh, unpicked instance.
 */
#include "Entities/ItemEntity.h"

#include "Item.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>

ItemEntity::ItemEntity() : IEntity(ITEM) {
    touchable = true;
    hearsSilence = true;
}

void ItemEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);

    // Cleared first so a repeated init does not append to an earlier list. A blank value leaves no
    // groups, so no entity can ever pick the item up.
    targetGroups.clear();
    const String groups = getStringOrThrow(config, entry, "targetGroups", context);
    if (!groups.trim().isEmpty()) {
        // Each comma-separated piece must convert to an integer; a piece that fails is reported
        // with its trimmed text.
        for (const String& piece : dun::Util::split(groups, ',')) {
            try {
                targetGroups.push_back(dun::Util::toIntegral<std::int32_t>(piece));
            } catch (const std::exception&) {
                DUN_THROW("Group ID was not a valid integer! [ID=" + piece.trim() + "]" + context);
            }
        }
    }

    idleSoundAsset = readOptionalSound(config, entry, "idleSound", idleSound);
    pickupSoundAsset = readOptionalSound(config, entry, "pickupSound", pickupSound);

    setDirectionalSkins(idle, getStringOrThrow(config, entry, "skinConfig", context),
                        getStringOrThrow(config, entry, "skinIdle", context), context);

    const auto itemId = getWholeNumberOrThrow(config, entry, "item", context);
    // Without a map there is no item table, so the lookup is skipped and the null result throws
    // just as an unknown ID does.
    item = map != nullptr ? map->getItem(itemId) : nullptr;
    if (item == nullptr) {
        DUN_THROW("Item for item entity doesn't exist! [itemID=" + dun::Util::toString(itemId) + "]" +
                  context);
    }
}

void ItemEntity::update(float dt) {
    idle.update(dt, getFacingSector());
    if (!pickedUp) {
        keepSoundCurrent(idleSoundAsset);
    }
}

void ItemEntity::event(const EntityEvent& event) {
    if (event.type == EntityEvent::TOUCHED) {
        IEntity* taker = event.source;
        // The pickedUp guard turns away a second toucher in the same update. A taker whose group
        // is not listed, or no taker at all, is ignored.
        if (pickedUp || taker == nullptr ||
            std::find(targetGroups.begin(), targetGroups.end(), taker->group) == targetGroups.end()) {
            return;
        }
        pickedUp = true;
        EntityEvent given;
        given.type = EntityEvent::ITEM_GIVEN;
        given.source = this;
        given.item = item;
        given.itemID = item != nullptr ? item->id : 0;
        taker->event(given);
        if (currentFloor != nullptr) {
            // Removal is queued on the floor rather than done while this entity is still handling
            // an event.
            currentFloor->queueRemoval(this);
        }
        if (pickupSoundAsset != nullptr) {
            sound.play(pickupSoundAsset);
        }
    } else if (event.type == EntityEvent::SILENCE) {
        // Only the idle sound is stopped, so a pickup sound that is already playing carries on.
        if (idleSoundAsset != nullptr && sound.getSound() == idleSoundAsset) {
            sound.stop();
        }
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
    idleSound = source.idleSound;
    pickupSound = source.pickupSound;
    idleSoundAsset = source.idleSoundAsset;
    pickupSoundAsset = source.pickupSoundAsset;
    item = source.item;
    targetGroups = source.targetGroups;
    // The copy is never marked picked up, even when the source was.
    pickedUp = false;
}
