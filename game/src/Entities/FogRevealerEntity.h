#pragma once

#include "Entity.h"

// Uncovers the fog of war around itself when triggered. It has no animation and no sound: update and
// render do nothing.
class FogRevealerEntity : public IEntity {
public:
    FogRevealerEntity();

    // "revealFogOfWar", "revealRevealOfWar" and "radius".
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 4 reveals the fog of war and the reveal-of-war layer around it, as its flags say. Other types are
    // ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const FogRevealerEntity& source);

    // In tiles.
    float radius = 0.0f;
    bool revealFogOfWar = false;
    bool revealRevealOfWar = false;
};
