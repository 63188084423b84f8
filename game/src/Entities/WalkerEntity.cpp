/*
 * Holds what the walker kinds share: the constructor points the base inventory at the walker's own
 * store, readWalker and readInventory load the sounds, the four state skins and the carried items,
 * and copyWalkerFrom builds a copy with its own copies of those items. The equipped weapon is held
 * as a pointer into inventoryStore, so copying and saving turn it into its place in the item list
 * and back. walkerEvent answers floor moves, item requests and gifts, and silence; standStill puts
 * the steering at rest where the walker stands, after a copy or a load.
 */
#include "Entities/WalkerEntity.h"

#include "Item.h"
#include "Managers/ConfigManager.h"
#include "MapFloor.h"
#include "SaveSection.h"
#include "utilities/StringConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>

using String = dun::Util::BasicString<char>;

WalkerEntity::WalkerEntity(EntityType type) : IEntity(type) {
    dynamic = true;
    touchable = true;
    hearsSilence = true;
    inventory = &inventoryStore;
}

DirectionalAnimators* WalkerEntity::animatorsOf(std::int32_t walkerState) {
    switch (walkerState) {
    case IDLE:
        return &idle;
    case MOVING:
        return &moving;
    case DYING:
        return &dying;
    case DEAD:
        return &dead;
    default:
        return nullptr;
    }
}

DirectionalAnimators& WalkerEntity::stateAnimators() {
    // A state value outside the four falls back to the idle set.
    DirectionalAnimators* set = animatorsOf(state);
    return set != nullptr ? *set : idle;
}

void WalkerEntity::readInventory(dun::Media::Config& config, const String& entry, const char* source) {
    for (IItem* prototype : readItemIds(config, entry, "inventory", source)) {
        // Items that could not be added are skipped; only the first weapon among the added items
        // is equipped, and later ones are only carried.
        IItem* held = inventoryStore.addItem(prototype);
        if (weapon == nullptr && held != nullptr && held->isWeapon) {
            weapon = held;
        }
    }
}

void WalkerEntity::readWalker(dun::Media::Config& config, const String& entry) {
    for (std::size_t slot = 0; slot < soundCount; ++slot) {
        // Every slot is read; a key that is absent leaves its name empty and its sound null.
        sounds[slot] = readOptionalSound(config, entry, soundKeys[slot], soundNames[slot]);
    }
    const String context = entryContext(entry);
    // "skinConfig" and all four skin keys are required: getStringOrThrow faults on any that is
    // missing.
    const String skinConfig = getStringOrThrow(config, entry, "skinConfig", context);
    setDirectionalSkins(moving, skinConfig, getStringOrThrow(config, entry, "skinMove", context), context);
    setDirectionalSkins(idle, skinConfig, getStringOrThrow(config, entry, "skinIdle", context), context);
    setDirectionalSkins(dead, skinConfig, getStringOrThrow(config, entry, "skinDead", context), context);
    setDirectionalSkins(dying, skinConfig, getStringOrThrow(config, entry, "skinDying", context), context);
}

void WalkerEntity::copyWalkerFrom(const WalkerEntity& source) {
    copyBase(source);
    moving = source.moving;
    idle = source.idle;
    dead = source.dead;
    dying = source.dying;
    soundNames = source.soundNames;
    sounds = source.sounds;
    // Only the movement limits are copied; the copy's current speed, path and targets come from
    // standStill below.
    steering.maxMoveSpeed = source.steering.maxMoveSpeed;
    steering.maxTurnSpeed = source.steering.maxTurnSpeed;
    steering.moveAcceleration = source.steering.moveAcceleration;
    steering.turnAcceleration = source.steering.turnAcceleration;
    baseName = source.baseName;
    dyingTime = source.dyingTime;

    // The copies come in the source's order, so the equipped one is found by its place.
    inventoryStore.copyFrom(source.inventoryStore);
    weapon = nullptr;
    const auto sourceItems = source.inventoryStore.getItems();
    const auto ownItems = inventoryStore.getItems();
    // Example: the source holds [potion, sword] with the sword equipped, so index 1 equips the
    // copy's second item; a source with no weapon, or one not in its list, gives no weapon.
    const auto equipped = std::find(sourceItems.begin(), sourceItems.end(), source.weapon);
    if (equipped != sourceItems.end()) {
        const auto index = static_cast<std::size_t>(equipped - sourceItems.begin());
        if (index < ownItems.size()) {
            weapon = ownItems[index];
        }
    }

    // Called after copyBase so the steering comes to rest at the position the copy now has.
    standStill();
    dyingTimer = 0.0f;
}

void WalkerEntity::walkerEvent(const EntityEvent& event) {
    switch (event.type) {
    case EntityEvent::MOVE_TO_FLOOR:
        // The position is set before the warp, and the bounds and steering follow it so the walker
        // arrives standing.
        position = event.position;
        if (currentFloor != nullptr) {
            currentFloor->warpEntity(this, event.floorID);
        }
        updateBounds();
        EntitySteering::stop(*this);
        break;
    case EntityEvent::ITEM_ASKED:
        // The answer goes back to the asker only when the item ID is held; it carries the
        // request's own item pointer and ID.
        if (event.source != nullptr && inventoryStore.hasItem(event.itemID)) {
            EntityEvent answer;
            answer.type = EntityEvent::ITEM_GIVEN;
            answer.source = this;
            answer.item = event.item;
            answer.itemID = event.itemID;
            event.source->event(answer);
        }
        break;
    case EntityEvent::ITEM_GIVEN:
        // A given item is added but not equipped, even if it is a weapon.
        if (event.item != nullptr) {
            inventoryStore.addItem(event.item);
        }
        break;
    case EntityEvent::SILENCE:
        sound.stop();
        break;
    default:
        break;
    }
}

void WalkerEntity::standStill() {
    steering.speed = 0.0f;
    steering.turnSpeed = 0.0f;
    steering.path.clear();
    steering.targetPoint = position;
    // floor rather than truncation keeps tiles right for negative coordinates: (3.7, -0.5) gives
    // tile (3, -1), not (3, 0).
    steering.targetTile = dun::Util::Vec2i(static_cast<int>(std::floor(position[0])),
                                           static_cast<int>(std::floor(position[1])));
    steering.previousPosition = position;
    steering.previousTile = steering.targetTile;
    steering.heading = direction;
}

void WalkerEntity::writeState(SaveSection& section) const {
    IEntity::writeState(section);
    inventoryStore.writeState(section);
    const auto held = inventoryStore.getItems();
    const auto equipped = std::find(held.begin(), held.end(), weapon);
    // -1 stands for no weapon, or a weapon not found in the inventory.
    section.putWhole("weapon", equipped == held.end() ? -1 : equipped - held.begin());
}

void WalkerEntity::readState(SaveSection& section) {
    IEntity::readState(section);
    // The place is checked against the list before the inventory changes.
    const std::int32_t place = section.getWhole("weapon", -1, std::numeric_limits<std::int32_t>::max());
    weapon = nullptr;
    inventoryStore.readState(section);
    const auto held = inventoryStore.getItems();
    if (place >= static_cast<std::int32_t>(held.size())) {
        section.fail("Save equips a weapon past the end of the inventory!",
                     "[weapon=" + dun::Util::toString(place) + "]");
    }
    // Both checks run before the place is used as an index into held.
    if (place >= 0 && !held[static_cast<std::size_t>(place)]->isWeapon) {
        section.fail("Save equips an item that is no weapon!", "[weapon=" + dun::Util::toString(place) + "]");
    }
    weapon = place >= 0 ? held[static_cast<std::size_t>(place)] : nullptr;
    // Movement and the dying timer are not saved, so a loaded walker starts at rest.
    standStill();
    dyingTimer = 0.0f;
}
