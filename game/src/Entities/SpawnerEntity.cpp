/*
 * Spawns a list of template entities one at a time near a fixed location once it is triggered. A
 * trigger sets the spawning flag, and each later update advances a timer and hands the next
 * template to the current floor every time the delay has passed. After the last template the index
 * goes back to the start and spawning stops, and a one-use spawner is then marked done and ignores
 * triggers. Positions and facings come from the spawner's own generator, which is seeded from the
 * tick count when built and on reset.
 */
#include "Entities/SpawnerEntity.h"

#include "Managers/ConfigManager.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "SaveSection.h"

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
    baseName = name;
}

void SpawnerEntity::update(float dt) {
    // The timer is cleared while idle, so the first spawn of a run waits a full delay.
    if (!spawning || (oneUse && done)) {
        name = "[IDLE] " + baseName;
        keepSoundCurrent(idleSoundAsset);
        idle.update(dt, getFacingSector());
        timer = 0.0f;
        return;
    }
    keepSoundCurrent(spawningSoundAsset);
    // This check runs before the timer advances, so the spawner stays in spawning for one more
    // update after its last spawn. With an empty list a trigger ends at once, and a one-use
    // spawner is then done.
    if (spawnIndex >= spawnEntities.size()) {
        spawnIndex = 0;
        spawning = false;
        if (oneUse) {
            done = true;
        }
    } else {
        name = "[SPAWNING] " + baseName;
        timer += dt;
        // Subtracting keeps the remainder: with a delay of 500 and steps of 200, the timer reads
        // 200, 400, then 600, which spawns and leaves 100. At most one entity is spawned per
        // update.
        if (timer >= spawnNextDelay) {
            timer -= spawnNextDelay;
            std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
            std::uniform_real_distribution<float> angle(0.0f, 360.0f);
            // Each copy lands up to one unit right of and below the location, facing anywhere from
            // 0 to 360 degrees.
            const float x = spawnLocation[0] + fraction(random);
            const float y = spawnLocation[1] + fraction(random);
            const float facing = angle(random);
            // Without a floor the template is still counted and the spawned sound still plays.
            if (currentFloor != nullptr) {
                currentFloor->spawnEntity(spawnEntities[spawnIndex], {x, y}, facing);
            }
            sound.play(spawnedSoundAsset, true);
            ++spawnIndex;
        }
    }
    spawningAnimators.update(dt, getFacingSector());
}

void SpawnerEntity::event(const EntityEvent& event) {
    if (event.type == EntityEvent::TRIGGERED) {
        // Triggered while spawning, it keeps its place in the list.
        if (!(oneUse && done)) {
            spawning = true;
        }
    } else if (event.type == EntityEvent::SILENCE) {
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
    // The copy continues the source's random sequence instead of starting a fresh one.
    random = source.random;
    done = source.done;
    baseName = source.baseName;
    spawnIndex = 0;
    spawning = false;
    timer = 0.0f;
}

void SpawnerEntity::writeState(SaveSection& section) const {
    IEntity::writeState(section);
    section.putFlag("done", done);
}

void SpawnerEntity::readState(SaveSection& section) {
    IEntity::readState(section);
    // Progress through the list is not saved, so a loaded spawner starts idle at the first
    // template.
    done = section.getFlag("done");
    spawnIndex = 0;
    spawning = false;
    timer = 0.0f;
}
