/*
 * Runs the player each frame. update lays out the HUD and applies the state chosen earlier. It
 * starts dying once health is gone and invincibility has run out; otherwise it flickers while
 * invincible and reads input and steering. It then ticks the inventory, lifts the fog around the
 * player and runs the state step. event handles floor moves and hits and passes every other type
 * to walkerEvent. render draws the HUD on the overlay canvas unless the map is paused, then the
 * player with a faint copy of its sprites on top.
 */
#include "Entities/PlayerEntity.h"

#include "Graphics/Canvas.h"
#include "Item.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>

using String = dun::Util::BasicString<char>;

PlayerEntity::PlayerEntity() : WalkerEntity(PLAYER) {
    spawnable = false;
    // A narrow cone of sight; init sets its reach from viewDistance.
    fieldOfView = 45.0f;
}

void PlayerEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    viewDistance = getNumberOrThrow(config, entry, "viewDistance", context);
    steering.moveAcceleration = getNumberOrThrow(config, entry, "moveAcceleration", context);
    steering.turnAcceleration = getNumberOrThrow(config, entry, "turnAcceleration", context);
    steering.maxMoveSpeed = getNumberOrThrow(config, entry, "maxMoveSpeed", context);
    steering.maxTurnSpeed = getNumberOrThrow(config, entry, "maxTurnSpeed", context);
    health = getNumberOrThrow(config, entry, "health", context);
    invincibilityTime = getNumberOrThrow(config, entry, "invincibilityTime", context);
    invincibilityFlickerTime = getNumberOrThrow(config, entry, "invincibilityFlickerTime", context);
    dyingTime = getNumberOrThrow(config, entry, "dyingTime", context);

    // The gauge skin comes from the map's Settings section, not the player's entry. It is prepared
    // in the map's skin store before the animator takes it.
    const String overlaySkinConfig = getStringOrThrow(config, "Settings", "overlaySkinConfig", context);
    const String lifeSkin = getStringOrThrow(config, "Settings", "lifeSkin", context);
    if (map == nullptr) {
        DUN_THROW("Entity has no map to take its skins from! [skinConfig=" + overlaySkinConfig + "]" +
                  context);
    }
    map->getSkins().prepareSkin(overlaySkinConfig, lifeSkin, context);
    lifeAnimator.setSkin(map->getSkins()[overlaySkinConfig], lifeSkin);

    readInventory(config, entry, __FILE__);
    readWalker(config, entry);

    // Taken after all the reading, so runState can prefix the state label without labels piling
    // up.
    baseName = name;
    state = IDLE;
    nextState = IDLE;
}

void PlayerEntity::update(float dt) {
    layOutHud(dt);
    // A nextState set in the previous update or by an event takes effect only here.
    state = nextState;
    // While invincible, zero health waits for the timer to run out. A fatal hit sets no
    // invincibility, so this fires on the next update. Sight is set to zero, so the fog reveal
    // below runs with a zero radius from then on.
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
                // Example: a flicker time of 100 and a 250 ms update toggle hidden twice and leave
                // 50 on flickerTimer.
                hidden = !hidden;
            }
        } else {
            flickerTimer = 0.0f;
            hidden = false;
        }
        // Clamped at zero, which the checks above read as not invincible.
        invincibilityTimer = std::max(0.0f, invincibilityTimer - dt);
        // A dying or dead player takes no input and no steering, but its inventory, fog reveal and
        // state step still run.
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
    // labels is indexed directly by state, so this relies on IDLE being 0 and the four states
    // following in label order.
    if (state >= IDLE && state <= DEAD) {
        name = labels[state] + baseName;
    }
    stateAnimators().update(dt, getFacingSector());
    switch (state) {
    case IDLE:
        keepSoundCurrent(sounds[IDLE_SOUND]);
        break;
    case MOVING:
        keepSoundCurrent(sounds[MOVE_SOUND]);
        break;
    case DYING:
        // Once, as the dying begins.
        if (dyingTimer == 0.0f && sounds[DYING_SOUND] != nullptr) {
            sound.play(sounds[DYING_SOUND]);
        }
        dyingTimer += dt;
        // Example: with dyingTime 1000 and 16 ms updates, DEAD is reached on the 63rd dying update
        // (63 × 16 = 1008).
        if (dyingTimer >= dyingTime) {
            dyingTimer = 0.0f;
            nextState = DEAD;
        }
        break;
    case DEAD:
        keepSoundCurrent(sounds[DEAD_SOUND]);
        if (map != nullptr) {
            // Set again on every dead update, not only once.
            map->setState(Map::Dying);
        }
        break;
    default:
        break;
    }
}

void PlayerEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case EntityEvent::MOVE_TO_FLOOR:
        walkerEvent(event);
        // A walking key still held walks on over the new floor; the button's route was toward a point of
        // the old one, so it must be pressed again.
        mouseHeld = false;
        break;
    case EntityEvent::HIT:
        // Hits are ignored at zero health or while invincible. The amount is not clamped, so
        // health can go below zero, which the gauge shows as empty.
        if (health > 0.0f && invincibilityTimer <= 0.0f) {
            health -= event.amount;
            if (sounds[HURT_SOUND] != nullptr) {
                sound.play(sounds[HURT_SOUND]);
            }
            // A fatal hit leaves no invincibility, so the dying starts with the next update.
            invincibilityTimer = health > 0.0f ? invincibilityTime : 0.0f;
        }
        break;
    default:
        // A weapon given is taken in, not equipped: one is chosen in the inventory list.
        walkerEvent(event);
        break;
    }
}

void PlayerEntity::render(DrawQueue& queue) {
    // While paused the whole HUD is hidden, but the player is still drawn below.
    const bool paused = map != nullptr && map->getState() == Map::Paused;
    if (overlayCanvas != nullptr && !paused) {
        if (inventoryOpen) {
            overlayCanvas->addRectangle(&inventoryBackground);
            for (IItem* item : shownRows) {
                overlayCanvas->addSprite(&item->iconSprite);
                overlayCanvas->addRectangle(&item->frame);
                if (item->inventoryText.font != nullptr) {
                    overlayCanvas->addText(&item->inventoryText);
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
        // Marks where the player's own entries begin, so only those are copied.
        const std::size_t first = queue.getEntries().size();
        stateAnimators().render(queue, position);
        // Walls, doorways and foes in front may hide the player. A faint copy over everything keeps it
        // in sight: where nothing hides it, the copy falls on the same colours and changes nothing.
        const auto& entries = queue.getEntries();
        // Held in a member because addOnTop takes pointers to these sprites. Nothing may be pushed
        // after the addOnTop loop, or the vector could reallocate under those pointers.
        silhouette.clear();
        for (std::size_t i = first; i < entries.size(); ++i) {
            silhouette.push_back(*entries[i].sprite);
            // Only the alpha is scaled; an opaque sprite's copy gets 0.4.
            silhouette.back().colour[3] *= silhouetteAlpha;
        }
        for (dun::Graphics::Sprite& sprite : silhouette) {
            queue.addOnTop(&sprite);
        }
    }
    steering.corridor.draw();
}

void PlayerEntity::reset() {
    reattachSound();
    // Held input is dropped, so a key that was down before the reset does not keep moving the
    // player.
    mouseHeld = false;
    keyDown.fill(false);
    pad = PadState();
    inventoryOpen = false;
}

void PlayerEntity::copyFrom(const PlayerEntity& source) {
    // Brings the shared walker members; the lines below add what belongs to the player alone.
    copyWalkerFrom(source);
    invincibilityTime = source.invincibilityTime;
    invincibilityFlickerTime = source.invincibilityFlickerTime;
    lifeAnimator = source.lifeAnimator;
    inventoryBackground = source.inventoryBackground;

    // Standing still where the source stands, in the idle state.
    mouseHeld = false;
    keyDown.fill(false);
    pad = PadState();
    state = IDLE;
    nextState = IDLE;
    invincibilityTimer = 0.0f;
    flickerTimer = 0.0f;
    hidden = false;
    inventoryScroll = 0.0f;
    inventoryOpen = false;
    // shownRows held the source's items; the copy builds its own rows at its next layOutHud.
    shownRows.clear();
}
