#include "Entities/PlayerEntity.h"

#include "Item.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>

namespace {

using String = dun::Util::BasicString<char>;

// The map's item prototypes named by a comma-separated list of IDs; an empty text names none.
std::vector<IItem*> itemList(Map* map, const String& text, const String& context) {
    std::vector<IItem*> prototypes;
    if (text.isEmpty()) {
        return prototypes;
    }
    for (const String& piece : dun::Util::split(text, ',')) {
        std::int32_t id = 0;
        try {
            id = dun::Util::toIntegral<std::int32_t>(piece);
        } catch (const std::exception&) {
            DUN_THROW("Item ID was not a valid integer! [ID=" + piece + "]" + context);
        }
        IItem* prototype = map != nullptr ? map->getItem(id) : nullptr;
        if (prototype == nullptr) {
            DUN_THROW("Item ID does not exist! [itemID=" + dun::Util::toString(id) + "]" + context);
        }
        prototypes.push_back(prototype);
    }
    return prototypes;
}

} // namespace

PlayerEntity::PlayerEntity() : IEntity(PLAYER) {
    dynamic = true;
    spawnable = false;
    touchable = true;
    hearsSilence = true;
    fieldOfView = 45.0f;
    inventory = &inventoryStore;
}

void PlayerEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    viewDistance = getNumberOrThrow(config, entry, "viewDistance", context);
    moveAcceleration = getNumberOrThrow(config, entry, "moveAcceleration", context);
    turnAcceleration = getNumberOrThrow(config, entry, "turnAcceleration", context);
    maxMoveSpeed = getNumberOrThrow(config, entry, "maxMoveSpeed", context);
    maxTurnSpeed = getNumberOrThrow(config, entry, "maxTurnSpeed", context);
    health = getNumberOrThrow(config, entry, "health", context);
    const String carried = getStringOrThrow(config, entry, "inventory", context);
    invincibilityTime = getNumberOrThrow(config, entry, "invincibilityTime", context);
    invincibilityFlickerTime = getNumberOrThrow(config, entry, "invincibilityFlickerTime", context);
    dyingTime = getNumberOrThrow(config, entry, "dyingTime", context);

    const String overlaySkinConfig = getStringOrThrow(config, "Settings", "overlaySkinConfig", context);
    const String lifeSkin = getStringOrThrow(config, "Settings", "lifeSkin", context);
    if (map == nullptr) {
        DUN_THROW("Entity has no map to take its skins from! [skinConfig=" + overlaySkinConfig + "]" +
                  context);
    }
    map->getSkins().prepareSkin(overlaySkinConfig, lifeSkin, context);
    lifeAnimator.setSkin(map->getSkins()[overlaySkinConfig], lifeSkin);

    for (IItem* prototype : itemList(map, carried, context)) {
        IItem* held = inventoryStore.addItem(prototype);
        if (weapon == nullptr && held != nullptr && held->isWeapon) {
            weapon = held;
        }
    }

    idleSoundAsset = readOptionalSound(config, entry, "idleSound", idleSound);
    moveSoundAsset = readOptionalSound(config, entry, "moveSound", moveSound);
    deadSoundAsset = readOptionalSound(config, entry, "deadSound", deadSound);
    hurtSoundAsset = readOptionalSound(config, entry, "hurtSound", hurtSound);
    dyingSoundAsset = readOptionalSound(config, entry, "dyingSound", dyingSound);

    const String skinConfig = getStringOrThrow(config, entry, "skinConfig", context);
    setDirectionalSkins(moving, skinConfig, getStringOrThrow(config, entry, "skinMove", context), context);
    setDirectionalSkins(idle, skinConfig, getStringOrThrow(config, entry, "skinIdle", context), context);
    setDirectionalSkins(dead, skinConfig, getStringOrThrow(config, entry, "skinDead", context), context);
    setDirectionalSkins(dying, skinConfig, getStringOrThrow(config, entry, "skinDying", context), context);

    baseName = name;
    state = IDLE;
    nextState = IDLE;
}

DirectionalAnimators& PlayerEntity::stateAnimators() {
    switch (state) {
    case MOVING:
        return moving;
    case DYING:
        return dying;
    case DEAD:
        return dead;
    default:
        return idle;
    }
}

void PlayerEntity::update(float dt) {
    layOutHud(dt);
    state = nextState;
    if (health <= 0.0f && invincibilityTimer <= 0.0f && state != DEAD) {
        nextState = DYING;
        hidden = false;
        fieldOfView = 0.0f;
        viewDistance = 0.0f;
    } else {
        if (invincibilityTimer > 0.0f) {
            flickerTimer += dt;
            // A zero period would never end the loop; such a player simply does not flicker.
            while (invincibilityFlickerTime > 0.0f && flickerTimer >= invincibilityFlickerTime) {
                flickerTimer -= invincibilityFlickerTime;
                hidden = !hidden;
            }
        } else {
            flickerTimer = 0.0f;
            hidden = false;
        }
        invincibilityTimer = std::max(0.0f, invincibilityTimer - dt);
        if (state != DYING && state != DEAD) {
            processInput(dt);
            EntitySteering::steer(*this, dt);
        }
    }
    inventoryStore.update(dt);
    if (currentFloor != nullptr) {
        currentFloor->revealFogOfWar(position, viewDistance);
        currentFloor->revealRevealOfWar(position, viewDistance);
    }
    runState(dt);
}

void PlayerEntity::runState(float dt) {
    static const char* const labels[] = {"[IDLE] ", "[MOVING] ", "[DYING] ", "[DEAD] "};
    if (state >= IDLE && state <= DEAD) {
        name = labels[state] + baseName;
    }
    stateAnimators().update(dt, getFacingSector());
    switch (state) {
    case IDLE:
        keepSoundCurrent(idleSoundAsset);
        break;
    case MOVING:
        keepSoundCurrent(moveSoundAsset);
        break;
    case DYING:
        // Once, as the dying begins.
        if (dyingTimer == 0.0f && dyingSoundAsset != nullptr) {
            sound.play(dyingSoundAsset);
        }
        dyingTimer += dt;
        if (dyingTimer >= dyingTime) {
            dyingTimer = 0.0f;
            nextState = DEAD;
        }
        break;
    case DEAD:
        keepSoundCurrent(deadSoundAsset);
        if (map != nullptr) {
            map->setState(Map::Dying);
        }
        break;
    default:
        break;
    }
}

void PlayerEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case 3:
        position = event.position;
        if (currentFloor != nullptr) {
            currentFloor->warpEntity(this, event.floorID);
        }
        updateBounds();
        EntitySteering::stop(*this);
        // A key held through the portal must be pressed again.
        mouseHeld = false;
        keyDown.fill(false);
        break;
    case 5:
        if (health > 0.0f && invincibilityTimer <= 0.0f) {
            health -= event.amount;
            if (hurtSoundAsset != nullptr) {
                sound.play(hurtSoundAsset);
            }
            // A fatal hit leaves no invincibility, so the dying starts with the next update.
            invincibilityTimer = health > 0.0f ? invincibilityTime : 0.0f;
        }
        break;
    case 9:
        if (event.source != nullptr && inventoryStore.hasItem(event.itemID)) {
            EntityEvent answer;
            answer.type = 10;
            answer.source = this;
            answer.item = event.item;
            answer.itemID = event.itemID;
            event.source->event(answer);
        }
        break;
    case 10:
        // Taken in, not equipped: a weapon is chosen in the inventory list.
        if (event.item != nullptr) {
            inventoryStore.addItem(event.item);
        }
        break;
    case 11:
        sound.stop();
        break;
    default:
        break;
    }
}

void PlayerEntity::render(DrawQueue& queue) {
    const bool paused = map != nullptr && map->getState() == Map::Paused;
    if (overlayCanvas != nullptr && !paused) {
        if (inventoryOpen) {
            overlayCanvas->addRectangle(&inventoryBackground);
            for (IItem* item : inventoryStore.getItems()) {
                if (item->showInInventory) {
                    overlayCanvas->addSprite(&item->iconSprite);
                    overlayCanvas->addRectangle(&item->frame);
                    if (item->inventoryText.font != nullptr) {
                        overlayCanvas->addText(&item->inventoryText);
                    }
                }
            }
        }
        for (const dun::Graphics::Sprite* sprite : hudSprites) {
            overlayCanvas->addSprite(sprite);
        }
        if (weapon != nullptr && weaponText.font != nullptr) {
            overlayCanvas->addText(&weaponText);
        }
    }
    if (!hidden) {
        stateAnimators().render(queue, position);
    }
    corridor.draw();
}

void PlayerEntity::reset() {
    reattachSound();
    mouseHeld = false;
    keyDown.fill(false);
    inventoryOpen = false;
}

void PlayerEntity::copyFrom(const PlayerEntity& source) {
    copyBase(source);
    moving = source.moving;
    idle = source.idle;
    dead = source.dead;
    dying = source.dying;
    moveSound = source.moveSound;
    idleSound = source.idleSound;
    deadSound = source.deadSound;
    hurtSound = source.hurtSound;
    dyingSound = source.dyingSound;
    moveSoundAsset = source.moveSoundAsset;
    idleSoundAsset = source.idleSoundAsset;
    deadSoundAsset = source.deadSoundAsset;
    hurtSoundAsset = source.hurtSoundAsset;
    dyingSoundAsset = source.dyingSoundAsset;
    maxMoveSpeed = source.maxMoveSpeed;
    maxTurnSpeed = source.maxTurnSpeed;
    moveAcceleration = source.moveAcceleration;
    turnAcceleration = source.turnAcceleration;
    baseName = source.baseName;
    invincibilityTime = source.invincibilityTime;
    invincibilityFlickerTime = source.invincibilityFlickerTime;
    dyingTime = source.dyingTime;
    lifeAnimator = source.lifeAnimator;
    inventoryBackground = source.inventoryBackground;

    // The copies come in the source's order, so the equipped one is found by its place.
    inventoryStore.copyFrom(source.inventoryStore);
    weapon = nullptr;
    const auto sourceItems = source.inventoryStore.getItems();
    const auto ownItems = inventoryStore.getItems();
    const auto equipped = std::find(sourceItems.begin(), sourceItems.end(), source.weapon);
    if (equipped != sourceItems.end()) {
        const auto index = static_cast<std::size_t>(equipped - sourceItems.begin());
        if (index < ownItems.size()) {
            weapon = ownItems[index];
        }
    }

    // Standing still where the source stands, in the idle state.
    speed = 0.0f;
    turnSpeed = 0.0f;
    targetPoint = position;
    targetTile = dun::Util::Vec2i(static_cast<int>(std::floor(position[0])),
                                  static_cast<int>(std::floor(position[1])));
    previousPosition = position;
    previousTile = targetTile;
    heading = direction;
    path.clear();
    mouseHeld = false;
    keyDown.fill(false);
    state = IDLE;
    nextState = IDLE;
    invincibilityTimer = 0.0f;
    flickerTimer = 0.0f;
    hidden = false;
    dyingTimer = 0.0f;
    inventoryScroll = 0.0f;
    inventoryOpen = false;
}
