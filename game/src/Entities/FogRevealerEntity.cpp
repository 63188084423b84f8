/*
 * When triggered, it clears the fog-of-war and reveal-of-war layers, each as configured, within
 * its radius around its position on its current floor. When keepsLit is set, a trigger also leaves
 * it lit, and a lit revealer clears fog-of-war again every update, because the floor clears what
 * is in sight each update. It takes no part in touch or sight and draws nothing. Its lit state is
 * copied and saved with the base state.
 */
#include "Entities/FogRevealerEntity.h"

#include "Managers/ConfigManager.h"
#include "MapFloor.h"
#include "SaveSection.h"

FogRevealerEntity::FogRevealerEntity() : IEntity(FOG_REVEALER) {
    silentToTouch = true;
    hiddenFromSight = true;
}

void FogRevealerEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    revealFogOfWar = readFlag(config, entry, "revealFogOfWar", context);
    revealRevealOfWar = readFlag(config, entry, "revealRevealOfWar", context);
    radius = getNumberOrThrow(config, entry, "radius", context);
    keepsLit = readOptionalSwitch(config, entry, "keepsLit", "fog revealer", context);
    // A fresh revealer is unlit until its first trigger.
    lit = false;
}

void FogRevealerEntity::update(float) {
    // The floor clears what is in sight at the start of every update; a lit place stays in it.
    if (lit && revealFogOfWar && currentFloor != nullptr) {
        currentFloor->revealFogOfWar(position, radius);
    }
}

void FogRevealerEntity::event(const EntityEvent& event) {
    // Triggers while off any floor are ignored and do not light it.
    if (event.type != EntityEvent::TRIGGERED || currentFloor == nullptr) {
        return;
    }
    // Only revealers configured with keepsLit go on clearing in update after a trigger.
    lit = keepsLit;
    if (revealFogOfWar) {
        currentFloor->revealFogOfWar(position, radius);
    }
    if (revealRevealOfWar) {
        currentFloor->revealRevealOfWar(position, radius);
    }
}

void FogRevealerEntity::render(DrawQueue&) {}

void FogRevealerEntity::reset() {
    reattachSound();
}

void FogRevealerEntity::copyFrom(const FogRevealerEntity& source) {
    copyBase(source);
    radius = source.radius;
    revealFogOfWar = source.revealFogOfWar;
    revealRevealOfWar = source.revealRevealOfWar;
    keepsLit = source.keepsLit;
    // A checkpoint taken after the lamp was lit keeps it lit.
    lit = source.lit;
}

void FogRevealerEntity::writeState(SaveSection& section) const {
    IEntity::writeState(section);
    section.putFlag("lit", lit);
}

void FogRevealerEntity::readState(SaveSection& section) {
    IEntity::readState(section);
    // Restores whether it keeps clearing fog-of-war in update.
    lit = section.getFlag("lit");
}
