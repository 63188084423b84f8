/*
 * Draws the moor keep's ground tiles, its animated water sheet, the campaign icon and the player's
 * figure sheet with Cairo, and writes skin text that tells how those sheets are cut into frames.
 * write() runs each drawer into paths under the given folder and returns the same paths relative
 * to it. The ground drawers share one isometric mapping from cell coordinates (u, v) onto a
 * diamond w wide and w/2 high, and Scatter gives each a fixed pseudo-random sequence from its
 * seed. drawFigureSheet and figureStrips must agree on one layout, eight sectors of four rows
 * (idle, move, dying, dead), so that the skin sections point at rows the image really has.
 */
#include "MoorKeepArt.h"

#include "CellarArt.h"
#include "CellarFoes.h"
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace MoorKeepArt {

namespace {

constexpr double pi = 3.14159265358979323846;
// A double copy of the tile size, so halves and quarters such as T / 4 keep their fractions.
constexpr double T = CellarArt::tileSize;
// Used for the width of the water sheet, the phase step of the ripples and the frame count in the
// skin, so all three change together.
constexpr int waterFrames = 4;
// Facing sectors: sectorLook wraps any index into this range, and each sector takes four rows of a
// figure sheet.
constexpr int sectors = 8;

// The same stones and blades in every build.
class Scatter {
public:
    // Or-ing in 1 keeps the state from ever being zero, which would make the xorshift return zero
    // forever; as a result, an even seed and the next odd seed give the same sequence.
    explicit Scatter(std::uint32_t seed) : state(seed | 1u) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Keeps the top 24 bits of the state and divides by 2^24, so results lie in [0, 1); all 24
        // bits set gives (2^24 − 1) / 2^24, just below 1.
        return (state >> 8) / double(1u << 24);
    }

private:
    std::uint32_t state;
};

// Maps the unit square (u along the columns, v along the rows) onto the diamond of the cell drawn at
// (cx, cy), so the ground's details are laid out in cell coordinates.
void enterCell(cairo_t* cr, double cx, double cy, double scale) {
    const double w = T * scale;
    cairo_matrix_t cell;
    // Cairo's matrix sends x to (w/2)u + (w/2)v + cx − w/2 and y to −(w/4)u + (w/4)v + cy: (0,0)
    // lands on the left corner, (1,0) on the top, (1,1) on the right and (0,1) on the bottom.
    cairo_matrix_init(&cell, w / 2, -w / 4, w / 2, w / 4, cx - w / 2, cy);
    cairo_transform(cr, &cell);
}

// Fills and consumes the current path with a gradient that runs from 1.12 times the base colour at
// (x0, y0) to 0.82 times it at (x1, y1).
void fillLit(cairo_t* cr, const Colour& base, double x0, double y0, double x1, double y1) {
    cairo_pattern_t* light = cairo_pattern_create_linear(x0, y0, x1, y1);
    const Colour lit = base.scaled(1.12);
    const Colour shade = base.scaled(0.82);
    cairo_pattern_add_color_stop_rgb(light, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(light, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
}

// Moor grass: a green cell with blades standing up in screen space and a few heather flowers.
void drawGrass(cairo_t* cr, double cx, double cy, double scale, std::uint32_t seed) {
    const double w = T * scale;
    // Grows the diamond by 1.5 × 0.75 past the cell's w × w/2, which keeps its 2:1 shape.
    Draw::diamond(cr, cx, cy, w + 1.5, w / 2 + 0.75);
    fillLit(cr, Palette::moss, cx - w / 2, cy - w / 4, cx + w / 2, cy + w / 4);
    Scatter scatter(seed);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each blade uses five Scatter values, so changing the blade count moves the heather flowers
    // drawn after the blades.
    for (int k = 0; k < 46; ++k) {
        // Keeping u and v within 0.06..0.94 holds every blade's root inside the diamond.
        const double u = 0.06 + 0.88 * scatter.next();
        const double v = 0.06 + 0.88 * scatter.next();
        const double x = cx - w / 2 + (u + v) * w / 2;
        // The same mapping as enterCell written out: u = v = 0.5 gives (cx, cy), the cell's
        // centre.
        const double y = cy + (v - u) * w / 4;
        const double height = (2.0 + 3.0 * scatter.next()) * scale;
        const double bend = (scatter.next() - 0.5) * 2.5 * scale;
        cairo_move_to(cr, x, y);
        // The tip is offset in screen space, straight up by 2 to 5 px with a sideways bend of up
        // to ±1.25 px at scale 1, so the blades stand up rather than lying along the diamond.
        cairo_line_to(cr, x + bend, y - height);
        const bool lit = scatter.next() < 0.45;
        Draw::setColour(cr, (lit ? Palette::mossLight : Palette::moss.scaled(0.7)).withAlpha(0.9));
        cairo_set_line_width(cr, 1.0 * scale);
        cairo_stroke(cr);
    }
    for (int k = 0; k < 3; ++k) {
        const double u = 0.2 + 0.6 * scatter.next();
        const double v = 0.2 + 0.6 * scatter.next();
        const double x = cx - w / 2 + (u + v) * w / 2;
        const double y = cy + (v - u) * w / 4;
        // Each flower sits 2 px above its point, just above the grass roots.
        cairo_arc(cr, x, y - 2 * scale, 1.3 * scale, 0, 2 * pi);
        Draw::setColour(cr, Palette::heatherLight);
        cairo_fill(cr);
    }
}

// Rounded cobbles set in dark earth, each lit on its upper left.
void drawCobbles(cairo_t* cr, double cx, double cy, double scale, std::uint32_t seed) {
    const double w = T * scale;
    Draw::diamond(cr, cx, cy, w + 1.5, w / 2 + 0.75);
    Draw::setColour(cr, Palette::peat.scaled(0.8));
    cairo_fill(cr);
    Scatter scatter(seed);
    constexpr int rows = 3;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < rows; ++j) {
            // A 3 × 3 grid with centres at (i + 0.5) / 3, jittered by up to ±0.08 / 3 of the cell;
            // for i = 0, u falls between about 0.14 and 0.19.
            const double u = (i + 0.5 + 0.16 * (scatter.next() - 0.5)) / rows;
            const double v = (j + 0.5 + 0.16 * (scatter.next() - 0.5)) / rows;
            const double x = cx - w / 2 + (u + v) * w / 2;
            const double y = cy + (v - u) * w / 4;
            const double rx = (7.5 + 2 * scatter.next()) * scale;
            const double ry = rx * 0.55;
            const Colour stone = Palette::stone.scaled(0.8 + 0.25 * scatter.next());
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // The scale builds a flattened ellipse, 7.5 to 9.5 px across and 0.55 as tall; the
            // path survives cairo_restore, so the fill and its gradient that follow work in
            // unscaled coordinates.
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
            cairo_restore(cr);
            fillLit(cr, stone, x - rx, y - ry, x + rx, y + ry);
            cairo_save(cr);
            // The highlight is a smaller ellipse moved up and to the left of the stone's centre,
            // so each stone reads as lit from that side.
            cairo_translate(cr, x - rx * 0.25, y - ry * 0.35);
            cairo_scale(cr, rx * 0.45, ry * 0.35);
            cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
            cairo_restore(cr);
            Draw::setColour(cr, Palette::stoneLight.withAlpha(0.5));
            cairo_fill(cr);
        }
    }
}

// A crypt slab: two worn limestone flags per cell lit on their upper-left rims, and a crack.
void drawSlab(cairo_t* cr, double cx, double cy, double scale, std::uint32_t seed) {
    const double w = T * scale;
    // Maps cell coordinates to the screen the same way enterCell does, returning a point pair.
    const auto at = [&](double u, double v) {
        return std::pair{cx - w / 2 + (u + v) * w / 2, cy + (v - u) * w / 4};
    };
    Draw::diamond(cr, cx, cy, w + 1.5, w / 2 + 0.75);
    Draw::setColour(cr, Palette::ink);
    cairo_fill(cr);
    Scatter scatter(seed);
    for (int half = 0; half < 2; ++half) {
        const double u0 = 0.04, u1 = 0.96;
        // Two flags split along v, with 0.04 margins and a 0.48..0.52 gap, so the ink fill shows
        // between them as joints.
        const double v0 = half == 0 ? 0.04 : 0.52, v1 = half == 0 ? 0.48 : 0.96;
        const auto [ax, ay] = at(u0, v1);
        const auto [bx, by] = at(u0, v0);
        const auto [dx, dy] = at(u1, v0);
        const auto [ex, ey] = at(u1, v1);
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        cairo_line_to(cr, dx, dy);
        cairo_line_to(cr, ex, ey);
        cairo_close_path(cr);
        // The gradient runs from b, the corner at (u0, v0), to the opposite corner e; each flag's
        // shade varies by seed.
        fillLit(cr, Palette::limestone.scaled(0.8 + 0.15 * scatter.next()), bx, by, ex, ey);
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        cairo_line_to(cr, dx, dy);
        // The rim is the two edges that meet at b.
        Draw::setColour(cr, Palette::mist.withAlpha(0.5));
        cairo_set_line_width(cr, 1.0 * scale);
        cairo_stroke(cr);
    }
    // The crack lies within the first flag (v from 0.1 to 0.45), starting at u between 0.2 and
    // 0.5; it is stroked at the line width set for the last rim.
    const double a = 0.2 + 0.3 * scatter.next();
    const auto [px, py] = at(a, 0.1);
    const auto [qx, qy] = at(a + 0.15, 0.3);
    const auto [rx, ry] = at(a + 0.05, 0.45);
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, qx, qy);
    cairo_line_to(cr, rx, ry);
    Draw::setColour(cr, Palette::ink.withAlpha(0.6));
    cairo_stroke(cr);
}

// Still dark water whose ripples drift along the frames; a pale rim where it meets the bank.
void drawWater(cairo_t* cr, double cx, double cy, double scale, int frame) {
    const double w = T * scale;
    Draw::diamond(cr, cx, cy, w + 1.5, w / 2 + 0.75);
    cairo_pattern_t* depth = cairo_pattern_create_linear(cx, cy - w / 4, cx, cy + w / 4);
    cairo_pattern_add_color_stop_rgb(depth, 0, Palette::slateLight.r * 0.8, Palette::slateLight.g * 0.9,
                                     Palette::slateLight.b * 1.1);
    cairo_pattern_add_color_stop_rgb(depth, 1, Palette::night.r, Palette::night.g, Palette::night.b * 1.2);
    cairo_set_source(cr, depth);
    // cairo_set_source keeps its own reference to the pattern, so destroying it before the fill is
    // allowed.
    cairo_pattern_destroy(depth);
    cairo_fill(cr);
    // One full cycle spread over the frames: frame 1 is a quarter turn and frame 2 is π, so
    // looping from the last frame back to frame 0 continues the motion smoothly.
    const double phase = 2 * pi * frame / waterFrames;
    cairo_save(cr);
    // The ripple paths are built in cell units inside save/restore; restoring before the stroke
    // makes 1.2 * scale a width in pixels rather than a fraction of the cell.
    enterCell(cr, cx, cy, scale);
    for (int k = 0; k < 3; ++k) {
        const double u = 0.2 + 0.3 * k + 0.06 * std::sin(phase + k);
        // The three ripples run along the diagonal, at (0.2, 0.25), (0.5, 0.5) and (0.8, 0.75),
        // each shifting along u by up to ±0.06 as the phase turns.
        const double v = 0.25 + 0.25 * k;
        cairo_move_to(cr, u - 0.12, v);
        cairo_curve_to(cr, u - 0.04, v - 0.06, u + 0.04, v + 0.06, u + 0.12, v);
    }
    cairo_restore(cr);
    // The ripples' alpha pulses with the frame: 0.35, 0.5, 0.35, then 0.2 over four frames.
    Draw::setColour(cr, Palette::mist.withAlpha(0.35 + 0.15 * std::sin(phase)));
    cairo_set_line_width(cr, 1.2 * scale);
    cairo_stroke(cr);
    // An inner diamond 2 px narrower and 1 px shorter at scale 1 draws the pale rim.
    Draw::diamond(cr, cx, cy, w - 2 * scale, w / 2 - scale);
    Draw::setColour(cr, Palette::mist.withAlpha(0.25));
    cairo_set_line_width(cr, 1.0 * scale);
    cairo_stroke(cr);
}

void drawTile(const std::filesystem::path& path,
              void (*draw)(cairo_t*, double, double, double, std::uint32_t), std::uint32_t seed) {
    // The image is exactly one cell in size, and centring the draw at (T/2, T/4) fills it.
    Image image(CellarArt::tileSize, CellarArt::tileSize / 2);
    draw(image.context(), T / 2, T / 4, 1.0, seed);
    image.save(path);
}

void drawWaterSheet(const std::filesystem::path& path) {
    // Frames are laid side by side in a single row; frame k is centred at k·T + T/2.
    Image image(waterFrames * CellarArt::tileSize, CellarArt::tileSize / 2);
    for (int frame = 0; frame < waterFrames; ++frame) {
        drawWater(image.context(), frame * T + T / 2, T / 4, 1.0, frame);
    }
    image.save(path);
}

// The campaign icon: the keep's towers against a moonlit sky over a strip of moor, and the wanderer.
void drawIcon(const std::filesystem::path& path) {
    Image image(200, 200);
    cairo_t* cr = image.context();
    // A 192 px rounded plate inside a 4 px margin; the sky gradient ends at y = 150, where the
    // towers stand.
    Draw::roundedRect(cr, 4, 4, 192, 192, 18);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 4, 0, 150);
    cairo_pattern_add_color_stop_rgb(sky, 0, Palette::night.r, Palette::night.g, Palette::night.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.7, Palette::heather.r * 0.7, Palette::heather.g * 0.7,
                                     Palette::heather.b * 0.7);
    cairo_pattern_add_color_stop_rgb(sky, 1, Palette::ember.r * 0.8, Palette::ember.g * 0.8,
                                     Palette::ember.b * 0.8);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    cairo_save(cr);
    Draw::roundedRect(cr, 4, 4, 192, 192, 18);
    cairo_clip(cr);
    cairo_arc(cr, 150, 40, 16, 0, 2 * pi);
    Draw::setColour(cr, Palette::bone);
    cairo_fill(cr);
    // A dark disc drawn over the pale one leaves a crescent.
    cairo_arc(cr, 157, 35, 14, 0, 2 * pi);
    Draw::setColour(cr, Palette::night.withAlpha(0.85));
    cairo_fill(cr);
    // The keep: a great tower between two smaller ones, crenellated, with lit windows.
    const struct { double x, top, width; } towers[] = {{38, 72, 30}, {68, 46, 46}, {114, 80, 30}};
    for (const auto& tower : towers) {
        cairo_rectangle(cr, tower.x, tower.top, tower.width, 150 - tower.top);
        // Battlements every 10 px, each 6 wide; the x = 38 tower, 30 wide, gets three at 38, 48
        // and 58.
        for (double x = tower.x; x < tower.x + tower.width - 1; x += 10) {
            cairo_rectangle(cr, x, tower.top - 6, 6, 6);
        }
        Draw::setColour(cr, Palette::ink);
        cairo_fill(cr);
        // Each window is centred on its tower, 14 px below the top.
        cairo_rectangle(cr, tower.x + tower.width / 2 - 3, tower.top + 14, 6, 10);
        Draw::setColour(cr, Palette::amberLight);
        cairo_fill(cr);
    }
    // The moor in front: grass cells back to front with the cobbled path through them.
    const double s = 0.95;
    const double step = T * s / 2;
    for (int row = 0; row < 4; ++row) {
        for (int column = 3; column >= 0; --column) {
            const double x = 100 + (column + row - 3) * step;
            // Rows go forward and columns count down, so each cell is drawn after the cells above
            // it. Row 0, column 3 lands at (100, 168 − 1.5·step), the farthest back.
            const double y = 168 + (row - column) * step / 2;
            // Column 1 in every row makes the cobbled path; each cell's seed is different, so no
            // two cells look alike.
            if (column == 1) {
                drawCobbles(cr, x, y, s, 31 + row);
            } else {
                drawGrass(cr, x, y, s, 17 + column * 5 + row);
            }
        }
    }
    // The wanderer is drawn in its default pose at scale 1.5, still inside the plate's clip.
    CellarArt::drawWanderer(cr, 96, 176, 1.5, CellarArt::Pose{});
    // Removing the clip lets the two border strokes that follow draw over the plate's edge.
    cairo_restore(cr);

    Draw::roundedRect(cr, 4, 4, 192, 192, 18);
    Draw::setColour(cr, Palette::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Draw::roundedRect(cr, 7, 7, 186, 186, 15);
    Draw::setColour(cr, Palette::heatherLight.withAlpha(0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    image.save(path);
}

std::string tileSkins() {
    using CellarFoes::vec;
    // Floor frames are T × T/2, matching the size drawTile and drawWaterSheet give each cell; the
    // pivot is minus the cell centre at which those drawers place the tile.
    const std::string floorSize = vec(T, T / 2);
    std::string text = "; The moor's ground: grass, cobbles, crypt slabs and still water.\n"
                       "[Skins]\ngrass =\ncobbles =\nslab =\nwater =\n";
    for (const char* name : {"grass", "cobbles", "slab"}) {
        text += std::string("\n[") + name + "]\nframes = 1\nfps = 1\nsheetImage = images/moorkeep/tiles/" +
                name + ".png\nframeDimensions = " + floorSize + "\ndimensions = " + floorSize +
                "\nframePivot = " + vec(-T / 2, -T / 4) + "\nframeSortDepth = 0\n";
    }
    // sheetDimensions of waterFrames × 1 matches the single row of frames in drawWaterSheet.
    text += "\n[water]\nframes = " + std::to_string(waterFrames) +
            "\nfps = 3\nloop = 1\nsheetImage = images/moorkeep/tiles/water.png\nsheetDimensions = " +
            vec(waterFrames, 1) + "\nframeDimensions = " + floorSize + "\ndimensions = " + floorSize +
            "\nframePivot = " + vec(-T / 2, -T / 4) + "\nframeSortDepth = 0\n";
    return text;
}

// The wanderer of The Cellar, its lantern dimming as it falls.
const FigureSheet playerSheet{"images/moorkeep/player.png", 40, 64, 58, 4, 8, 6, 1.0, 2.0};

void drawWanderer(cairo_t* cr, const SectorLook& look, const Motion& motion) {
    CellarArt::drawWanderer(cr, 0, 0, 1.0,
                            CellarArt::Pose{.bob = motion.bob,
                                            .stride = motion.stride,
                                            .sink = motion.sink,
                                            .lanternGlow = std::max(0.0, 1 - motion.sink / 0.9),
                                            .mirror = look.mirror,
                                            .away = look.away});
}

std::string playerSkins() {
    // All 32 names (idle0 through dead7) are listed first, followed by every section.
    std::string list =
        "; The wanderer in eight facing sectors (idle0 ... idle7). Sheet rows per sector: idle, "
        "move, dying, dead.\n[Skins]\n";
    std::string sections;
    for (const CellarFoes::Strip& strip : figureStrips(
             playerSheet, [](const char*row, int sector) { return row + std::to_string(sector); }, 12, 8)) {
        list += strip.name + " =\n";
        sections += CellarFoes::section(strip);
    }
    return list + sections;
}

} // namespace

SectorLook sectorLook(int sector) {
    // Wraps negative indices: −1 gives ((−1 % 8) + 8) % 8 = 7. Fields a case doesn't name keep
    // SectorLook's defaults.
    switch (((sector % sectors) + sectors) % sectors) {
    case 0:
        return {.away = true, .mirror = true};
    case 1:
        return {.away = true, .narrow = 0.86};
    case 2:
        return {.away = true};
    case 3:
        return {.lean = -0.12};
    case 4:
        return {};
    case 5:
        return {.narrow = 0.86};
    case 6:
        return {.mirror = true};
    default:
        return {.mirror = true, .lean = 0.12};
    }
}

void drawFigureSheet(const std::filesystem::path& folder, const FigureSheet& sheet,
                     const FigureDrawer& draw) {
    // The sheet is as wide as its longest row; shorter rows leave the rest of their cells empty.
    const int columns = std::max({sheet.idleFrames, sheet.moveFrames, sheet.dyingFrames});
    Image image(columns * sheet.width, sectors * 4 * sheet.height);
    cairo_t* cr = image.context();
    const auto cell = [&](int column, int row, int sector, const Motion& motion) {
        cairo_save(cr);
        cairo_rectangle(cr, column * sheet.width, row * sheet.height, sheet.width, sheet.height);
        // The clip keeps a figure that overflows its cell from painting into the cells beside it.
        cairo_clip(cr);
        // The feet at the origin, the figure narrowed and leaning as its sector asks.
        const SectorLook look = sectorLook(sector);
        cairo_translate(cr, column * sheet.width + sheet.width / 2.0, row * sheet.height + sheet.footY);
        cairo_matrix_t shear;
        // x becomes narrow·x + lean·y, and y stays the same. The feet at y = 0 don't move, while a
        // point 50 px above them (y = −50) with lean −0.12 shifts 6 px to the right.
        cairo_matrix_init(&shear, look.narrow, 0, look.lean, 1, 0, 0);
        cairo_transform(cr, &shear);
        draw(cr, look, motion);
        cairo_restore(cr);
    };
    for (int s = 0; s < sectors; ++s) {
        const int row = s * 4;
        for (int i = 0; i < sheet.idleFrames; ++i) {
            // Only idle frames 1 and 2 rise by idleBob.
            cell(i, row, s, Motion{.bob = (i == 1 || i == 2) ? sheet.idleBob : 0.0});
        }
        for (int i = 0; i < sheet.moveFrames; ++i) {
            const double phase = 2 * pi * i / sheet.moveFrames;
            cell(i, row + 1, s,
                 Motion{.bob = std::abs(std::sin(phase)) * sheet.moveBob, .stride = std::cos(phase)});
        }
        for (int i = 0; i < sheet.dyingFrames; ++i) {
            // Frame i of n sinks by (i + 1)/n · 0.9, so the last frame reaches 0.9 and the single
            // dead frame after it sits at 1.0.
            cell(i, row + 2, s, Motion{.sink = (i + 1) / double(sheet.dyingFrames) * 0.9});
        }
        cell(0, row + 3, s, Motion{.sink = 1.0});
    }
    // sheet.image is a path relative to the folder, which is also the path the skins refer to.
    image.save(folder / sheet.image);
}

// Must match the layout drawn by drawFigureSheet: strip (s, r) starts at x 0 and y (s·4 +
// r)·height, and its pivot (width/2, footY) is the foot point that the drawing moved to.
std::vector<CellarFoes::Strip> figureStrips(const FigureSheet& sheet,
                                            const std::function<std::string(const char*, int)>& name,
                                            int moveFps, int dyingFps) {
    struct Row {
        const char* name;
        int frames;
        int fps;
        int loop;
    };
    // Idle always plays at 4 fps; the dying and dead rows don't loop.
    const Row rows[] = {{"idle", sheet.idleFrames, 4, 1},
                        {"move", sheet.moveFrames, moveFps, 1},
                        {"dying", sheet.dyingFrames, dyingFps, 0},
                        {"dead", 1, 1, 0}};
    std::vector<CellarFoes::Strip> strips;
    for (int s = 0; s < sectors; ++s) {
        for (int r = 0; r < 4; ++r) {
            // For example, sector 2's move row is row 9 of the sheet, starting at y = 9·height.
            strips.push_back({name(rows[r].name, s), sheet.image, 0, double((s * 4 + r) * sheet.height),
                              rows[r].frames, rows[r].fps, rows[r].loop, sheet.width, sheet.height,
                              sheet.width / 2.0, sheet.footY});
        }
    }
    return strips;
}

std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    const std::filesystem::path tiles = folder / "images/moorkeep/tiles";
    drawTile(tiles / "grass.png", drawGrass, 41);
    drawTile(tiles / "cobbles.png", drawCobbles, 57);
    drawTile(tiles / "slab.png", drawSlab, 73);
    drawWaterSheet(tiles / "water.png");
    drawFigureSheet(folder, playerSheet, drawWanderer);
    drawIcon(folder / "images/moorkeep/icon.png");
    saveText(folder / "MoorTileSkins.txt", tileSkins());
    saveText(folder / "MoorPlayerSkins.txt", playerSkins());
    // This list is kept by hand, so it must match the files written above.
    return {"images/moorkeep/tiles/grass.png",
            "images/moorkeep/tiles/cobbles.png",
            "images/moorkeep/tiles/slab.png",
            "images/moorkeep/tiles/water.png",
            "images/moorkeep/player.png",
            "images/moorkeep/icon.png",
            "MoorTileSkins.txt",
            "MoorPlayerSkins.txt"};
}

} // namespace MoorKeepArt
