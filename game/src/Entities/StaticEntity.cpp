/*
 * Scenery that animates its idle skin each update and keeps an optional idle sound playing,
 * stopping that sound when told to be silent.
 */
#include "Entities/StaticEntity.h"

#include "Managers/ConfigManager.h"

StaticEntity::StaticEntity() : IEntity(STATIC) {
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void StaticEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    idleSoundAsset = readOptionalSound(config, entry, "idleSound", idleSound);
    // The skin is required and throws when missing, while the sound is optional and stays empty
    // without one.
    const String skinConfig = getStringOrThrow(config, entry, "skinConfig", context);
    const String skinIdle = getStringOrThrow(config, entry, "skinIdle", context);
    setDirectionalSkins(idle, skinConfig, skinIdle, context);
}

void StaticEntity::update(float dt) {
    idle.update(dt, getFacingSector());
    keepSoundCurrent(idleSoundAsset);
}

void StaticEntity::event(const EntityEvent& event) {
    if (event.type == EntityEvent::SILENCE) {
        sound.stop();
    }
}

void StaticEntity::render(DrawQueue& queue) {
    idle.render(queue, position);
}

void StaticEntity::reset() {
    reattachSound();
}

// Copies the skin and sound fields over the base fields.
void StaticEntity::copyFrom(const StaticEntity& source) {
    copyBase(source);
    idle = source.idle;
    idleSound = source.idleSound;
    idleSoundAsset = source.idleSoundAsset;
}
