/*
 * Loads a tile's skin settings from its config section, prepares that skin through the owning
 * map's skin manager, and keeps one animated sprite that every cell of the tile shares. init must
 * run before update does anything, since update stays idle until init has set the skin set.
 * prepare copies the current frame into a cell and shifts it by the cell's world position.
 */
#include "Tiles/Solid.h"

#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapCell.h"
#include "utilities/Throw.h"

void SolidTile::init(dun::Media::Config& config, const String& section) {
    if (map == nullptr) {
        DUN_THROW("Tile has no map to load its skin through! [tile=" + section + "]");
    }
    const String where = context(section);
    String extension;
    if (config.hasKey("Settings", "extension")) {
        extension = config["Settings"]["extension"];
    }
    // The map-wide "Settings" extension, when present, is put in front of the section's
    // skinConfig; without it the key's value is used as it stands.
    skinConfig = extension + getStringOrThrow(config, section, "skinConfig", where);
    skin = getStringOrThrow(config, section, "skin", where);
    heuristic = getWholeNumberOrThrow(config, section, "heuristic", where);
    sortDepth = getWholeNumberOrThrow(config, section, "sortDepth", where);
    sortPivotOffset = dun::Util::Vec2f(getStringOrThrow(config, section, "sortPivotOffset", where));

    SkinManager& manager = map->getSkins();
    manager.prepareSkin(skinConfig, skin, where);
    // The skin is prepared before its set is looked up, and skins is only set once preparation has
    // returned.
    skins = &manager[skinConfig];
    animator.setSkin(*skins, skin);
    sprite = animator.getSprite();
}

void SolidTile::prepare(MapCell& cell) {
    cell.sprite = sprite;
    // The copied frame's own position is an offset, so each cell's world position is added to it.
    cell.sprite.position += cell.worldPosition;
}

void SolidTile::update(float frameTime) {
    if (skins == nullptr) {
        return;
    }
    animator.update(frameTime);
    sprite = animator.getSprite();
}

SolidTile::String SolidTile::context(const String& section) const {
    return (map != nullptr ? map->getMapTag() : String("[map=]")) + "[tile=" + section + "]";
}
