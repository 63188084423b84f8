/*
 * Relays a firing to its target entities. event only marks a firing pending, when a listed group
 * touches the trigger or when a TRIGGERED event arrives; update then plays the touch sound on the
 * firing's first update, counts the delay and, once it is reached, plays the trigger sound and
 * sends TRIGGERED to each target in list order. A parent, when configured, is followed on every
 * update before the firing is handled. Copies and saves keep only whether the trigger is enabled;
 * a firing under way is dropped.
 */
#include "Entities/TriggerEntity.h"

#include "Managers/ConfigManager.h"
#include "SaveSection.h"

#include <algorithm>

TriggerEntity::TriggerEntity() : IEntity(TRIGGER) {
    dynamic = true;
    touchable = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void TriggerEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    // Targets become entity pointers here, in the order the list gives them, which is the order
    // they hear the firing.
    targets = readEntityIds(
        config, entry, "targetEntities",
        {"Target ID was not a valid integer!", "Entity target ID does not exist!", "[entityID="}, false,
        __FILE__);
    oneUse = readFlag(config, entry, "oneUse", context);
    delay = getNumberOrThrow(config, entry, "delay", context);
    triggerOnTouchGroups = readGroupIds(config, entry, "triggerOnTouchGroups", __FILE__);
    // Cleared first, so an entry without "parent" leaves the trigger where it is.
    parent = nullptr;
    if (config.hasKey(entry, "parent")) {
        parent = findEntity(
            config[entry]["parent"],
            {"Parent ID was not a valid integer!", "Entity parent ID does not exist!", "[entityID="}, context,
            __FILE__);
    }
    triggerSoundAsset = readOptionalSound(config, entry, "triggerSound", triggerSound);
    touchSoundAsset = readOptionalSound(config, entry, "touchSound", touchSound);
    setOptionalSkins(config, entry, "skinIdle", idle);
    enabled = true;
    pending = started = false;
    timer = 0.0f;
}

void TriggerEntity::update(float dt) {
    if (parent != nullptr) {
        position = parent->position;
        updateBounds();
    }
    if (enabled && pending) {
        // The first update's time counts toward the delay, yet targets hear only on a later
        // update. Example: delay 0.5 and dt 0.25 give timer 0.25 on the first update (touch sound
        // only) and 0.5 on the second, which fires; with delay 0 the firing still takes two
        // updates.
        timer += dt;
        if (!started) {
            // The firing's first update only acknowledges the touch; the targets hear of it later.
            started = true;
            sound.play(touchSoundAsset, true);
        } else if (timer >= delay) {
            pending = false;
            timer = 0.0f;
            sound.play(triggerSoundAsset, true);
            // A one-use trigger is disabled before its targets hear, and afterwards ignores
            // touches and TRIGGERED events until it is enabled again.
            if (oneUse) {
                enabled = false;
            }
            for (IEntity* target : targets) {
                EntityEvent fired;
                fired.type = EntityEvent::TRIGGERED;
                fired.source = this;
                target->event(fired);
            }
        }
    } else if (enabled) {
        started = false;
    }
    idle.update(dt, getFacingSector());
}

void TriggerEntity::event(const EntityEvent& event) {
    switch (event.type) {
    case EntityEvent::TOUCHED:
        // A null source or one outside the listed groups is ignored; further touches during a
        // firing do not restart its timer.
        if (enabled && event.source != nullptr &&
            std::find(triggerOnTouchGroups.begin(), triggerOnTouchGroups.end(), event.source->group) !=
                triggerOnTouchGroups.end()) {
            pending = true;
        }
        break;
    case EntityEvent::TRIGGERED:
        if (enabled) {
            pending = true;
        }
        break;
    case EntityEvent::ENABLED:
        enabled = true;
        break;
    case EntityEvent::DISABLED:
        enabled = false;
        break;
    case EntityEvent::SILENCE:
        sound.stop();
        break;
    default:
        break;
    }
}

void TriggerEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void TriggerEntity::reset() {
    reattachSound();
}

void TriggerEntity::copyFrom(const TriggerEntity& source) {
    copyBase(source);
    idle = source.idle;
    triggerSound = source.triggerSound;
    triggerSoundAsset = source.triggerSoundAsset;
    touchSound = source.touchSound;
    touchSoundAsset = source.touchSoundAsset;
    targets = source.targets;
    oneUse = source.oneUse;
    delay = source.delay;
    // The pointers are copied, so the copy follows the same parent and fires the same targets.
    parent = source.parent;
    triggerOnTouchGroups = source.triggerOnTouchGroups;
    // A spent one-use trigger must not fire again after a restored checkpoint.
    enabled = source.enabled;
    pending = started = false;
    timer = 0.0f;
}

void TriggerEntity::writeState(SaveSection& section) const {
    IEntity::writeState(section);
    section.putFlag("enabled", enabled);
}

void TriggerEntity::readState(SaveSection& section) {
    IEntity::readState(section);
    enabled = section.getFlag("enabled");
    // A firing under way is not saved, so a loaded trigger starts with none.
    pending = started = false;
    timer = 0.0f;
}
