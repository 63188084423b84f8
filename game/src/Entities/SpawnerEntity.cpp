#include "Entities/SpawnerEntity.h"

#include "Managers/ConfigManager.h"
#include "Pipeline.h"

SpawnerEntity::SpawnerEntity() : IEntity(SPAWNER), random(tick.load()) {
    hearsSilence = true;
}

void SpawnerEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    oneUse = readFlag(config, entry, "oneUse", context);
    spawnNextDelay = getNumberOrThrow(config, entry, "spawnNextDelay", context);
    spawnEntities = readEntityIds(
        config, entry, "spawnEntities",
        {"Entity ID was not a valid integer!", "Entity ID does not exist!", "[itemID="}, true, __FILE__);
    idleSoundAsset = readOptionalSound(config, entry, "idleSound", idleSound);
    spawningSoundAsset = readOptionalSound(config, entry, "spawningSound", spawningSound);
    spawnedSoundAsset = readOptionalSound(config, entry, "spawnedSound", spawnedSound);
    setOptionalSkins(config, entry, "skinIdle", idle);
    setOptionalSkins(config, entry, "skinSpawning", spawningAnimators);
    spawnLocation = dun::Util::Vec2f(getStringOrThrow(config, entry, "spawnLocation", context));
    spawnIndex = 0;
    spawning = done = false;
    timer = 0.0f;
}

void SpawnerEntity::update(float dt) {
    (spawning ? spawningAnimators : idle).update(dt, getFacingSector());
}

void SpawnerEntity::event(const EntityEvent& event) {
    if (event.type == 11) {
        sound.stop();
    }
}

void SpawnerEntity::render(DrawQueue& queue) {
    (spawning ? spawningAnimators : idle).render(queue, position);
}

void SpawnerEntity::reset() {
    reattachSound();
    random.seed(tick.load());
}

void SpawnerEntity::copyFrom(const SpawnerEntity& source) {
    copyBase(source);
    idle = source.idle;
    spawningAnimators = source.spawningAnimators;
    idleSound = source.idleSound;
    idleSoundAsset = source.idleSoundAsset;
    spawningSound = source.spawningSound;
    spawningSoundAsset = source.spawningSoundAsset;
    spawnedSound = source.spawnedSound;
    spawnedSoundAsset = source.spawnedSoundAsset;
    spawnEntities = source.spawnEntities;
    spawnLocation = source.spawnLocation;
    oneUse = source.oneUse;
    spawnNextDelay = source.spawnNextDelay;
    random = source.random;
    done = source.done;
    spawnIndex = 0;
    spawning = false;
    timer = 0.0f;
}
