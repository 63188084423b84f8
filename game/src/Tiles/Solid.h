#pragma once

#include "Animator.h"
#include "Graphics/Sprite.h"
#include "SkinSet.h"
#include "Tile.h"

// A floor or object sprite animated by one skin; every cell of the kind shows the same frame.
class SolidTile : public ITile {
public:
    SolidTile() : SolidTile(SOLID) {}

    // Reads "skinConfig" (after the map's "extension"), "skin", "heuristic", "sortDepth" and
    // "sortPivotOffset", and prepares the skin through the map's skin manager.
    void init(dun::Media::Config& config, const String& section) override;
    // The tile's current frame placed at the cell.
    void prepare(MapCell& cell) override;
    void update(float frameTime) override;
    int getType() const override { return type; }

    const String& getSkinConfig() const { return skinConfig; }
    const String& getSkin() const { return skin; }
    const dun::Graphics::Sprite& getSprite() const { return sprite; }

protected:
    explicit SolidTile(TileType kind) : ITile(kind) {}

    // "[map=<name>][tile=<section>]".
    String context(const String& section) const;

    // The map's skin set of the skin configuration; the map's skin manager outlives its tiles.
    SkinSet* skins = nullptr;
    String skin;
    dun::Graphics::Sprite sprite;
    String skinConfig;
    Animator animator;
};
