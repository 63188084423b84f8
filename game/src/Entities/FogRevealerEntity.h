#pragma once

#include "Entity.h"

// Uncovers the fog of war around itself when triggered: once, or, keeping its place lit, in every update
// from then on (a lamp lit by a plate). It has no animation and no sound.
class FogRevealerEntity : public IEntity {
public:
    FogRevealerEntity();

    // "revealFogOfWar", "revealRevealOfWar", "radius" and the optional "keepsLit" (0 or 1).
    void init(dun::Media::Config& config, const String& entry) override;
    // Once lit, keeps the fog of war lifted around it.
    void update(float dt) override;
    // 4 reveals the fog of war and the reveal-of-war layer around it, as its flags say. Other types are
    // ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const FogRevealerEntity& source);
    // The base fields and "lit"; the revealed cells themselves are the floor's.
    void writeState(SaveSection& section) const override;
    void readState(SaveSection& section) override;

    // In tiles.
    float radius = 0.0f;
    bool revealFogOfWar = false;
    bool revealRevealOfWar = false;
    // Fired, it keeps its place in sight from then on; `lit` says it has been fired.
    bool keepsLit = false;
    bool lit = false;
};
