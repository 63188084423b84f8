#include "Entities/TrapEntity.h"

#include "Managers/ConfigManager.h"

TrapEntity::TrapEntity() : IEntity(TRAP) {
    touchable = true;
    hearsSilence = true;
}

void TrapEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    health = getNumberOrThrow(config, entry, "health", context);
    oneUse = readFlag(config, entry, "oneUse", context);
    stayTriggered = readFlag(config, entry, "stayTriggered", context);
    triggerOnTouchGroups = readGroupIds(config, entry, "triggerOnTouchGroups", __FILE__);
    attackGroups = readGroupIds(config, entry, "attackGroups", __FILE__);
    touchDelay = getNumberOrThrow(config, entry, "touchDelay", context);
    autoIntervalDelay = getNumberOrThrow(config, entry, "autoIntervalDelay", context);
    durations.fill(0.0f);
    for (std::size_t i = 0; i < stateCount; ++i) {
        if (durationKeys[i] != nullptr) {
            durations[i] = getNumberOrThrow(config, entry, durationKeys[i], context);
        }
    }
    damages.fill(0.0f);
    for (std::size_t i = 0; i < stateCount; ++i) {
        if (damageKeys[i] != nullptr) {
            damages[i] = getNumberOrThrow(config, entry, damageKeys[i], context);
        }
    }
    for (std::size_t i = 0; i < stateCount; ++i) {
        if (soundKeys[i] != nullptr) {
            sounds[i] = readOptionalSound(config, entry, soundKeys[i], soundNames[i]);
        }
    }
    for (std::size_t i = 0; i < stateCount; ++i) {
        if (skinKeys[i] != nullptr) {
            setOptionalSkins(config, entry, skinKeys[i], stateAnimators[i]);
        }
    }
    state = nextState = IDLE;
    enabled = true;
    timer = 0.0f;
    triggerRequest = touched = false;
    baseName = name;
}

void TrapEntity::update(float dt) {
    if (state >= 0 && static_cast<std::size_t>(state) < stateCount) {
        stateAnimators[static_cast<std::size_t>(state)].update(dt, getFacingSector());
    }
}

void TrapEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void TrapEntity::render(DrawQueue& queue) {
    if (state >= 0 && static_cast<std::size_t>(state) < stateCount) {
        stateAnimators[static_cast<std::size_t>(state)].render(queue, position);
    }
}

void TrapEntity::reset() {
    reattachSound();
}

void TrapEntity::copyFrom(const TrapEntity& source) {
    copyBase(source);
    stateAnimators = source.stateAnimators;
    soundNames = source.soundNames;
    sounds = source.sounds;
    baseName = source.baseName;
    oneUse = source.oneUse;
    stayTriggered = source.stayTriggered;
    triggerOnTouchGroups = source.triggerOnTouchGroups;
    attackGroups = source.attackGroups;
    touchDelay = source.touchDelay;
    autoIntervalDelay = source.autoIntervalDelay;
    durations = source.durations;
    damages = source.damages;
    // A one-use trap that has gone off, or one a trigger switched off, stays so in a restored checkpoint.
    enabled = source.enabled;
    state = nextState = enabled ? IDLE : DISABLED;
    timer = 0.0f;
    triggerRequest = touched = false;
}
