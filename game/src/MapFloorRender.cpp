/*
 * Draws one floor each frame: render clears the draw queue and the background list, walks the
 * cells in view, then the entities, then the developer overlay, passes the background sprites to
 * the base canvas and lets the draw queue output the rest. Cells are found by projecting the
 * view's corners back to floor coordinates and walking them in screen columns with a margin; each
 * layer is prepared, tinted when fog hides it, and either put in the background or queued by depth
 * at its pivot. Entities are culled by their projected box and drawn, tinted or skipped by the fog
 * and reveal settings and the cells they cover.
 */
#include "Entity.h"
#include "Graphics/Canvas.h"
#include "Isometric.h"
#include "Managers/FontManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "Tile.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>

using dun::Util::Vec2f;
using dun::Util::Vec2i;
using dun::Util::Vec4f;

namespace {

// Cells around the view that are still visited, for sprites that reach beyond their cell.
constexpr std::int32_t viewMargin = 2;
// Size passed to the font manager for the debug labels.
constexpr int debugFontSize = 12;

} // namespace

// The cell and entity walks read their settings from the map, so a floor without one throws before
// any drawing.
void MapFloor::render(std::vector<const dun::Graphics::Sprite*>& list) {
    if (map == nullptr) {
        DUN_THROW(nullMapMessage());
    }
    // Both lists are cleared first so nothing queued in an earlier frame is output again.
    drawQueue.clear();
    background.clear();
    // The view comes from the draw queue in projected screen coordinates, the space both walks
    // cull against.
    const Vec4f view = drawQueue.getViewRectangle();
    renderCells(view);
    renderEntities(view);
    if (developerMode && debugCanvas != nullptr) {
        renderDebug(view);
    }
    // Background sprites skip the depth sort; without a base canvas they are not drawn.
    if (baseCanvas != nullptr) {
        baseCanvas->addSprites(background);
    }
    drawQueue.output(list);
}

void MapFloor::renderCells(const Vec4f& view) {
    const MapSettings& settings = map->getSettings();
    // Three corners suffice: the first column and row come from the top left, the last column from
    // the top right, and the run length from the bottom left.
    const Vec2f topLeft = inverseIsometricProjection(Vec2f(view[0], view[1]), worldScaleInverse);
    const Vec2f topRight = inverseIsometricProjection(Vec2f(view[2], view[1]), worldScaleInverse);
    const Vec2f bottomLeft = inverseIsometricProjection(Vec2f(view[0], view[3]), worldScaleInverse);
    // A view that does not project (a tile size of 0 gives infinite inverse dimensions) shows no cells.
    for (const float corner : {topLeft[0], topLeft[1], topRight[0], bottomLeft[1]}) {
        if (!std::isfinite(corner)) {
            return;
        }
    }
    std::int32_t startColumn = toCell(topLeft[0]) - viewMargin;
    std::int32_t startRow = toCell(topLeft[1]) - viewMargin;
    const std::int32_t endColumn = toCell(topRight[0]) + viewMargin;
    const std::int32_t runLength = toCell(bottomLeft[1]) - startRow + 1;

    // Screen columns from left to right, each from top to bottom; the start walks along the top edge of
    // the view, one column then one row.
    bool moveColumn = true;
    // Example: from column 5, row 0, a run visits (5, 0), (4, 1), (3, 2) and on down the screen;
    // the next runs start at (6, 0), then (6, 1), then (7, 1).
    while (startColumn <= endColumn) {
        for (std::int32_t step = 0; step <= runLength; ++step) {
            const std::int32_t column = startColumn - step;
            const std::int32_t row = startRow + step;
            if (!isInside(column, row)) {
                continue;
            }
            MapCell& cell = cellRef(column, row);
            // Under reveal an unexplored cell draws none of its layers; fog only dims.
            if (settings.revealOfWar && !cell.explored) {
                continue;
            }
            for (MapCell* layer = &cell; layer != nullptr; layer = layer->next) {
                ITile* tile = layer->tile;
                if (tile == nullptr || tile->getType() == ITile::VOID) {
                    continue;
                }
                tile->prepare(*layer);
                // The fog tint multiplies whatever colour prepare left on the sprite.
                if (settings.fogOfWar && !layer->visible) {
                    layer->sprite.colour = layer->sprite.colour * settings.fogTint;
                }
                // A sortDepth below 1 marks ground drawn under everything without sorting; other
                // layers sort by depth at the cell centre shifted by the tile's pivot offset.
                if (tile->sortDepth < 1) {
                    background.push_back(&layer->sprite);
                } else {
                    drawQueue.add(&layer->sprite, tile->sortDepth,
                                  Vec2f(static_cast<float>(column) + 0.5f + tile->sortPivotOffset[0],
                                        static_cast<float>(row) + 0.5f + tile->sortPivotOffset[1]));
                }
            }
        }
        if (moveColumn) {
            ++startColumn;
        } else {
            ++startRow;
        }
        moveColumn = !moveColumn;
    }
}

// Projects the box's four corners and tests their screen bounding box against the view, widened on
// each side by viewMargin cells scaled by worldScale.
bool MapFloor::entityInView(const IEntity& entity, const Vec4f& view) const {
    const float left = entity.topLeft[0];
    const float top = entity.topLeft[1];
    const float right = left + entity.dimensions[0];
    const float bottom = top + entity.dimensions[1];
    const Vec2f corners[4] = {isometricProjection(Vec2f(left, top), worldScale),
                              isometricProjection(Vec2f(right, top), worldScale),
                              isometricProjection(Vec2f(right, bottom), worldScale),
                              isometricProjection(Vec2f(left, bottom), worldScale)};
    float lowX = corners[0][0];
    float highX = corners[0][0];
    float lowY = corners[0][1];
    float highY = corners[0][1];
    for (const Vec2f& corner : corners) {
        lowX = std::min(lowX, corner[0]);
        highX = std::max(highX, corner[0]);
        lowY = std::min(lowY, corner[1]);
        highY = std::max(highY, corner[1]);
    }
    // The same margin of cells as the cell walk.
    const float marginX = static_cast<float>(viewMargin) * std::fabs(worldScale[0]);
    const float marginY = static_cast<float>(viewMargin) * std::fabs(worldScale[1]);
    return highX >= view[0] - marginX && lowX <= view[2] + marginX && highY >= view[1] - marginY &&
           lowY <= view[3] + marginY;
}

void MapFloor::renderEntities(const Vec4f& view) {
    const MapSettings& settings = map->getSettings();
    const bool fog = settings.fogOfWar;
    const bool reveal = settings.revealOfWar;
    for (IEntity* entity : entities) {
        if (!entityInView(*entity, view)) {
            continue;
        }
        // With neither setting every entity in view is drawn plainly.
        if (!fog && !reveal) {
            entity->render(drawQueue);
            continue;
        }
        // explored if any covered cell is, visible only if every covered cell is.
        bool explored = false;
        bool visible = true;
        bool anyCell = false;
        const GridRange range = coveredCells(*entity);
        for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row) {
            for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
                const MapCell* cell = cellAt(column, row);
                anyCell = true;
                explored = explored || cell->explored;
                visible = visible && cell->visible;
            }
        }
        // A box covering no cell falls back to the cell of tileCoordinate; off the floor it stays
        // unexplored and out of sight.
        if (!anyCell) {
            const Vec2i centre = entity->tileCoordinate;
            if (isInside(centre[0], centre[1])) {
                const MapCell* cell = cellAt(centre[0], centre[1]);
                explored = cell->explored;
                visible = cell->visible;
            } else {
                visible = false;
            }
        }
        // Without fog nothing is hidden from sight; only reveal's unexplored ground hides
        // entities.
        if (!fog) {
            visible = true;
        }
        // Drawn when fog alone is on, or when the entity stands on explored ground; so with reveal
        // on, an entity on unexplored cells is skipped even if seeInFog.
        if (!((fog && !reveal) || explored)) {
            continue;
        }
        if (visible) {
            entity->render(drawQueue);
        } else if (entity->seeInFog) {
            drawQueue.setTint(settings.fogTint);
            entity->render(drawQueue);
            drawQueue.resetTint();
        }
    }
}

void MapFloor::renderDebug(const Vec4f& view) {
    debugLines.clear();
    debugLabels.clear();
    // Culled first so the reserves below are sized to the entities drawn.
    std::vector<const IEntity*> shown;
    for (const IEntity* entity : entities) {
        if (entityInView(*entity, view)) {
            shown.push_back(entity);
        }
    }
    dun::Graphics::Font& font = fontManager[dataPackage + "fonts/lucon.ttf"](debugFontSize, false).getFont();
    // Filled completely before the canvas gets pointers into them.
    debugLines.reserve(shown.size() * 4);
    debugLabels.reserve(shown.size());
    for (const IEntity* entity : shown) {
        const float left = entity->topLeft[0];
        const float top = entity->topLeft[1];
        const float right = left + entity->dimensions[0];
        const float bottom = top + entity->dimensions[1];
        const Vec2f corners[4] = {isometricProjection(Vec2f(left, top), worldScale),
                                  isometricProjection(Vec2f(right, top), worldScale),
                                  isometricProjection(Vec2f(right, bottom), worldScale),
                                  isometricProjection(Vec2f(left, bottom), worldScale)};
        // Dynamic entities green, static ones yellow; entities that take no part in contacts dimmed.
        Vec4f colour = entity->dynamic ? Vec4f(0.2f, 1.0f, 0.2f, 1.0f) : Vec4f(1.0f, 0.9f, 0.2f, 1.0f);
        if (!entity->touchable) {
            colour[3] = 0.5f;
        }
        // The four edges of the projected box, corner i to i + 1, the last closing back to the
        // first.
        for (int i = 0; i < 4; ++i) {
            dun::Graphics::Shape line;
            line.first = corners[i];
            line.second = corners[(i + 1) % 4];
            line.colour = colour;
            line.lineWidth = 1.0f;
            debugLines.push_back(line);
        }
        dun::Graphics::Text label;
        label.font = &font;
        label.text = entity->name;
        label.position = isometricProjection(entity->position, worldScale);
        label.colour = colour;
        debugLabels.push_back(label);
    }
    // Pointers go out only after both vectors are full, so no later push_back can move what they
    // point at.
    for (const dun::Graphics::Shape& line : debugLines) {
        debugCanvas->addLine(&line);
    }
    for (dun::Graphics::Text& label : debugLabels) {
        debugCanvas->addText(&label);
    }
}
