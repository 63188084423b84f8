#pragma once

#include "CellarFoes.h"

#include <cairo.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The ground and the wanderer of the campaign "Moor Keep": grass, cobbles, crypt slabs and water tiles
// with MoorTileSkins.txt, the wanderer in eight facing sectors with MoorPlayerSkins.txt, and the campaign
// icon. Flagstones, walls, the overlays and the furniture come from The Cellar's generators.
namespace MoorKeepArt {

// How a figure drawn for four sectors looks in one of eight: sector s faces the compass angle 45 × s,
// which the isometric view shows toward the upper left (0), up (1), upper right (2), right (3), lower
// right (4), down (5), lower left (6) and left (7).
struct SectorLook {
    bool away = false;   // the back shows
    bool mirror = false; // facing to the left of the screen
    double narrow = 1;   // horizontal scale: seen from the front or back a figure is narrower
    double lean = 0;     // forward lean (shear) of a figure facing straight across the screen
};
SectorLook sectorLook(int sector);

// How a figure moves in one frame: body lift in pixels, which foot is forward (-1 .. 1), and how far it
// has sunk to the ground (0 standing, 1 fallen).
struct Motion {
    double bob = 0;
    double stride = 0;
    double sink = 0;
};
// Draws a figure with its feet at the origin, seen as the look says, in the motion.
using FigureDrawer = std::function<void(cairo_t*, const SectorLook&, const Motion&)>;

// A figure's sheet: for each of the eight sectors, one under the other, four rows (idle, move, dying,
// dead) of frames `width` × `height` with the feet at footY.
struct FigureSheet {
    std::string image; // inside the map folder
    int width;
    int height;
    double footY;
    int idleFrames;
    int moveFrames;
    int dyingFrames;
    double idleBob; // lift of the breathing frames
    double moveBob; // lift at the top of a stride
};
void drawFigureSheet(const std::filesystem::path& folder, const FigureSheet& sheet, const FigureDrawer& draw);
// The sheet's skins: named name("idle" | "move" | "dying" | "dead", sector), walking and dying at the rates
// given.
std::vector<CellarFoes::Strip> figureStrips(const FigureSheet& sheet,
                                            const std::function<std::string(const char*, int)>& name,
                                            int moveFps, int dyingFps);

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace MoorKeepArt
