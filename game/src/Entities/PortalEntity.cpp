/*
 * Sends entities of its warp groups to a fixed floor and position when they touch it. init reads
 * the target floor and position from the configuration and throws unless the floor exists on the
 * map and the position lies inside it. A touch hands the toucher a move-to-floor event carrying
 * that target, and the toucher carries out the move. The enabled flag picks which skin is animated
 * and drawn, a one-use portal clears it after its first warp, and it is the only state saved.
 */
#include "Entities/PortalEntity.h"

#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "SaveSection.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>

PortalEntity::PortalEntity() : IEntity(PORTAL) {
    touchable = true;
    hearsSilence = true;
    silentToTouch = true;
    hiddenFromSight = true;
}

void PortalEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    const float floorNumber = getNumberOrThrow(config, entry, "targetFloor", context);
    MapFloor* floor = nullptr;
    // A number no floor ID can be is no floor; casting it would be undefined.
    if (std::isfinite(floorNumber) && std::fabs(floorNumber) < 2147483520.0f) {
        targetFloor = static_cast<std::int32_t>(floorNumber);
        floor = map != nullptr ? map->findFloor(targetFloor) : nullptr;
    }
    // Reached also when the number was not finite or too large, or when there is no map, so each
    // of these throws with the configured text.
    if (floor == nullptr) {
        DUN_THROW("Target floor does not exist! [floor=" + config[entry]["targetFloor"] + "]" + context);
    }
    const String target = getStringOrThrow(config, entry, "targetPosition", context);
    targetPosition = dun::Util::Vec2f(target);
    // Both coordinates are turned into cells and must name a cell inside the target floor, or the
    // configuration is rejected.
    if (!floor->isInside(MapFloor::toCell(targetPosition[0]), MapFloor::toCell(targetPosition[1]))) {
        DUN_THROW("Target destination is not a valid position on floor! [target=" + target + "]" + context);
    }
    oneUse = readFlag(config, entry, "oneUse", context);
    warpGroups = readGroupIds(config, entry, "warpGroups", __FILE__);
    idleSoundAsset = readOptionalSound(config, entry, "idleSound", idleSound);
    useSoundAsset = readOptionalSound(config, entry, "useSound", useSound);
    setOptionalSkins(config, entry, "skinIdle", idle);
    setOptionalSkins(config, entry, "skinDisabled", disabled);
    // Set here so that running init again enables a portal that had been spent.
    enabled = true;
}

void PortalEntity::update(float dt) {
    (enabled ? idle : disabled).update(dt, getFacingSector());
    keepSoundCurrent(idleSoundAsset);
}

void PortalEntity::event(const EntityEvent& event) {
    if (event.type == EntityEvent::TOUCHED) {
        // With an empty group list no entity is ever warped.
        if (!enabled || event.source == nullptr ||
            std::find(warpGroups.begin(), warpGroups.end(), event.source->group) == warpGroups.end()) {
            return;
        }
        // The traveller moves itself and asks its floor to take it to the target floor.
        EntityEvent warp;
        warp.type = EntityEvent::MOVE_TO_FLOOR;
        warp.source = this;
        warp.floorID = targetFloor;
        warp.position = targetPosition;
        event.source->event(warp);
        // Only readState, copyFrom or a new init can turn a spent portal back on.
        if (oneUse) {
            enabled = false;
        }
        sound.play(useSoundAsset, true);
    } else if (event.type == EntityEvent::SILENCE) {
        // The use sound is heard to its end even across the floor change that it announces.
        if (useSoundAsset == nullptr || sound.getSound() != useSoundAsset) {
            sound.stop();
        }
    }
}

void PortalEntity::render(DrawQueue& queue) {
    (enabled ? idle : disabled).render(queue, position);
}

void PortalEntity::reset() {
    reattachSound();
}

// Unlike the spawner, the enabled state is copied as it stands.
void PortalEntity::copyFrom(const PortalEntity& source) {
    copyBase(source);
    idleSound = source.idleSound;
    idleSoundAsset = source.idleSoundAsset;
    useSound = source.useSound;
    useSoundAsset = source.useSoundAsset;
    idle = source.idle;
    disabled = source.disabled;
    targetFloor = source.targetFloor;
    targetPosition = source.targetPosition;
    oneUse = source.oneUse;
    warpGroups = source.warpGroups;
    enabled = source.enabled;
}

// The targets and groups come from the configuration again, so only the flag that use can change
// is written.
void PortalEntity::writeState(SaveSection& section) const {
    IEntity::writeState(section);
    section.putFlag("enabled", enabled);
}

void PortalEntity::readState(SaveSection& section) {
    IEntity::readState(section);
    enabled = section.getFlag("enabled");
}
