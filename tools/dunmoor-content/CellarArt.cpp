/*
 * Draws the art of The Cellar with cairo into PNG sheets and writes skin text that tells the game
 * how to cut each sheet into frames. write draws every image at a fixed path under the given
 * folder, saves three skin files and returns those relative paths. cellPoint maps a cell's (u, v)
 * coordinates onto its screen diamond, and drawFlagstones, drawWall and drawWanderer build on it
 * for the tiles, the player sheet and the icon. The frame sizes and counts here feed both the
 * drawing code and the skin text, so a sheet and its description stay in step. Seeded Scatter
 * sequences make every stone and moss pattern repeat from build to build.
 */
#include "CellarArt.h"

#include "Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace CellarArt {

namespace {

constexpr double T = tileSize;
// Each player frame is 40 × 64, and the feet sit at y 58. drawPlayerSheet draws at that point and
// playerSkins names it as the pivot.
constexpr int playerWidth = 40;
constexpr int playerHeight = 64;
constexpr double playerFootY = 58;

// A fixed sequence so every build draws the same stones.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state(seed) {}
    double next() {
        // This is a linear congruential step: the unsigned multiply and add wrap modulo 2^32. The
        // top 24 bits divided by 2^24 give a value in [0, 1), and the same seed always yields the
        // same sequence.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24);
    }

private:
    std::uint32_t state;
};

// A point of the diamond of one cell drawn at (cx, cy): u runs along the columns, v along the rows, both
// from 0 to 1, matching the game's projection (columns toward the upper right, rows toward the lower right).
void cellPoint(double cx, double cy, double scale, double u, double v, double& x, double& y) {
    // w is the diamond's width on screen and w / 2 its height. (u, v) = (0, 0) is the left corner,
    // (1, 0) the top, (1, 1) the right, (0, 1) the bottom, and (0.5, 0.5) lands on (cx, cy).
    const double w = T * scale;
    x = cx - w / 2 + (u + v) * w / 2;
    y = cy + (v - u) * w / 4;
}

// Adds a closed four-corner path around the sub-diamond u0..u1 by v0..v1, leaving the fill to the
// caller.
void cellQuad(cairo_t* cr, double cx, double cy, double scale, double u0, double v0, double u1, double v1) {
    double x, y;
    cellPoint(cx, cy, scale, u0, v0, x, y);
    cairo_move_to(cr, x, y);
    cellPoint(cx, cy, scale, u1, v0, x, y);
    cairo_line_to(cr, x, y);
    cellPoint(cx, cy, scale, u1, v1, x, y);
    cairo_line_to(cr, x, y);
    cellPoint(cx, cy, scale, u0, v1, x, y);
    cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

} // namespace

// Four worn flagstones in one cell, each lit on its upper-left rims.
void drawFlagstones(cairo_t* cr, double cx, double cy, double scale, std::uint32_t seed, bool mossy) {
    // Values come from scatter in a fixed order: stone shade, crack test, crack ends, then moss.
    // Changing how many values any step takes shifts every later stone for the same seed.
    Scatter scatter(seed);
    // Mortar first, slightly larger than the cell so neighbouring cells meet without seams.
    Draw::diamond(cr, cx, cy, T * scale + 1.5, T * scale / 2 + 0.75);
    Draw::setColour(cr, Palette::peat.scaled(0.7));
    cairo_fill(cr);
    // Each stone spans 0.43 of the cell in u and v; for example, u runs from 0.035 to 0.465 when i
    // = 0. That leaves a 0.07 strip of mortar between stones and 0.035 at the cell's edges.
    const double gap = 0.035;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double u0 = i * 0.5 + gap, u1 = i * 0.5 + 0.5 - gap;
            const double v0 = j * 0.5 + gap, v1 = j * 0.5 + 0.5 - gap;
            // shade lies in [0.86, 1.02), so the stones vary slightly in brightness around the
            // base stone colour.
            const double shade = 0.86 + 0.16 * scatter.next();
            cellQuad(cr, cx, cy, scale, u0, v0, u1, v1);
            Draw::setColour(cr, Palette::stone.scaled(shade));
            cairo_fill(cr);
            // Lit rims face the upper left: the edges at the low u (upper-left) and low v (left) sides.
            double x0, y0, x1, y1, x2, y2;
            cellPoint(cx, cy, scale, u0, v1, x0, y0);
            cellPoint(cx, cy, scale, u0, v0, x1, y1);
            cellPoint(cx, cy, scale, u1, v0, x2, y2);
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            Draw::setColour(cr, Palette::stoneLight.withAlpha(0.9));
            // This width also serves the shaded stroke below.
            cairo_set_line_width(cr, 1.0 * scale);
            cairo_stroke(cr);
            // x0, y0 and x2, y2 are kept from the lit rim, and only x1, y1 moves to the far
            // corner. The shaded edges therefore meet the lit ones at the same two corners.
            cellPoint(cx, cy, scale, u1, v1, x1, y1);
            cairo_move_to(cr, x2, y2);
            cairo_line_to(cr, x1, y1);
            cairo_line_to(cr, x0, y0);
            Draw::setColour(cr, Palette::ink.withAlpha(0.45));
            cairo_stroke(cr);
            // A crack or two.
            if (scatter.next() < 0.5) {
                double ax, ay, bx, by;
                cellPoint(cx, cy, scale, u0 + 0.1 + 0.2 * scatter.next(), v0 + 0.1, ax, ay);
                cellPoint(cx, cy, scale, u0 + 0.2 + 0.2 * scatter.next(), v1 - 0.12, bx, by);
                cairo_move_to(cr, ax, ay);
                cairo_line_to(cr, (ax + bx) / 2 + 1.5 * scale, (ay + by) / 2);
                cairo_line_to(cr, bx, by);
                Draw::setColour(cr, Palette::ink.withAlpha(0.35));
                cairo_set_line_width(cr, 0.8 * scale);
                cairo_stroke(cr);
            }
        }
    }
    if (mossy) {
        for (int k = 0; k < 9; ++k) {
            double x, y;
            // Blob centres keep 0.12 away from the cell's edges in u and v, so the moss stays on
            // the floor.
            cellPoint(cx, cy, scale, 0.12 + 0.76 * scatter.next(), 0.12 + 0.76 * scatter.next(), x, y);
            const double r = (2.5 + 4.0 * scatter.next()) * scale;
            // The arc is built under a half-height scale, and restore resets the matrix but keeps
            // the path. The fill is therefore a flat ellipse 2r wide and r tall, with r from 2.5
            // to 6.5 times scale.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 0.5);
            cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
            cairo_restore(cr);
            // Blobs 0, 3 and 6 take the lighter moss.
            Draw::setColour(cr, (k % 3 == 0 ? Palette::mossLight : Palette::moss).withAlpha(0.85));
            cairo_fill(cr);
        }
    }
}

// Draws a raised block on one cell, where (cx, cy) is the floor diamond's centre and the cap is
// that diamond lifted by wallHeight * scale. Faces go first, then course lines, the cap and the
// outline, so each later layer covers the edges of the one before.
void drawWall(cairo_t* cr, double cx, double cy, double scale) {
    const double w = T * scale, h = w / 2, lift = wallHeight * scale;
    const double topY = cy - lift;
    // sx = -1 builds the left face and sx = 1 the right. Each runs from the cap's side corner down
    // to the floor's side corner and across to the front edge at x = cx.
    auto face = [&](double sx, const Colour& colour) {
        cairo_move_to(cr, cx + sx * w / 2, topY);
        cairo_line_to(cr, cx, topY + h / 2);
        cairo_line_to(cr, cx, cy + h / 2);
        cairo_line_to(cr, cx + sx * w / 2, cy);
        cairo_close_path(cr);
        Draw::setColour(cr, colour);
        cairo_fill(cr);
    };
    face(-1, Palette::stone.scaled(Light::leftFace));
    face(1, Palette::stone.scaled(Light::rightFace));
    // Courses of stone on both faces.
    cairo_set_line_width(cr, 1.0 * scale);
    for (int course = 1; course < 3; ++course) {
        // Course lines sit at one and two thirds of the lift. Each is a dark line with a lit line
        // one scaled pixel below it, brighter on the left face.
        const double dy = lift * course / 3;
        for (double sx : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + sx * w / 2, topY + dy);
            cairo_line_to(cr, cx, topY + h / 2 + dy);
            Draw::setColour(cr, Palette::ink.withAlpha(0.4));
            cairo_stroke(cr);
            cairo_move_to(cr, cx + sx * w / 2, topY + dy + 1 * scale);
            cairo_line_to(cr, cx, topY + h / 2 + dy + 1 * scale);
            Draw::setColour(cr, Palette::stoneLight.withAlpha(sx < 0 ? 0.35 : 0.15));
            cairo_stroke(cr);
        }
        for (int joint = 0; joint < 2; ++joint) {
            // Vertical joints stagger between courses: course 1 puts them at t = 0.6 along the
            // face and course 2 at t = 0.3. Each runs up through the third of the wall above its
            // course line, and y shifts by h / 2 * t to follow the face's slope.
            const double t = (course % 2 == 0 ? 0.3 : 0.6) + joint * 0.0;
            for (double sx : {-1.0, 1.0}) {
                const double x = cx + sx * w / 2 * (1 - t);
                const double y0 = topY + dy - lift / 3 + h / 2 * t;
                cairo_move_to(cr, x, y0);
                cairo_line_to(cr, x, y0 + lift / 3);
                Draw::setColour(cr, Palette::ink.withAlpha(0.3));
                cairo_stroke(cr);
            }
        }
    }
    // The cap, lit from the upper left.
    Draw::diamond(cr, cx, topY, w, h);
    // The cap gradient runs from the upper-left corner of the cap's bounding box to its
    // lower-right corner.
    cairo_pattern_t* cap = cairo_pattern_create_linear(cx - w / 2, topY - h / 2, cx + w / 2, topY + h / 2);
    cairo_pattern_add_color_stop_rgb(cap, 0, Palette::stoneLight.r, Palette::stoneLight.g,
                                     Palette::stoneLight.b);
    cairo_pattern_add_color_stop_rgb(cap, 1, Palette::stone.r, Palette::stone.g, Palette::stone.b);
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);
    Draw::diamond(cr, cx, topY, w * 0.7, h * 0.7);
    Draw::setColour(cr, Palette::ink.withAlpha(0.18));
    cairo_set_line_width(cr, 1.0 * scale);
    cairo_stroke(cr);
    // Outline.
    cairo_move_to(cr, cx - w / 2, topY);
    cairo_line_to(cr, cx, topY - h / 2);
    cairo_line_to(cr, cx + w / 2, topY);
    cairo_line_to(cr, cx + w / 2, cy);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Draw::setColour(cr, Palette::ink.withAlpha(0.8));
    cairo_set_line_width(cr, 1.0 * scale);
    cairo_stroke(cr);
    // This picks out the cap's two front edges, where it meets the faces.
    cairo_move_to(cr, cx - w / 2, topY);
    cairo_line_to(cr, cx, topY + h / 2);
    cairo_line_to(cr, cx + w / 2, topY);
    Draw::setColour(cr, Palette::stoneLight.withAlpha(0.6));
    cairo_stroke(cr);
}

// Works in a local frame whose origin is the feet, with y negative upward and x flipped when
// mirrored, so every offset below is in unscaled figure units. Because the flip lives in the
// matrix, the shadow offset, the lantern side and the lit side of the cloak all swap with it. The
// outer save and restore give the caller back its matrix.
void drawWanderer(cairo_t* cr, double cx, double footY, double scale, const Pose& pose) {
    cairo_save(cr);
    cairo_translate(cr, cx, footY);
    cairo_scale(cr, pose.mirror ? -scale : scale, scale);

    // Shadow on the ground, thrown down and to the right.
    cairo_save(cr);
    cairo_translate(cr, 2, 1);
    cairo_scale(cr, 1, 0.42);
    // The shadow's radius grows from 12 to 16 as sink goes from 0 to 1.
    cairo_arc(cr, 0, 0, 12 + 4 * pose.sink, 0, 2 * M_PI);
    cairo_restore(cr);
    Draw::setColour(cr, Colour::grey(0, 0.38));
    cairo_fill(cr);

    // Lantern light on the ground.
    if (pose.lanternGlow > 0) {
        // The pool's gradient and circle are both set under a half-height scale, so the pool lies
        // flat on the ground. A glow of 1 gives a centre alpha of 0.35, fading to clear at the
        // rim.
        cairo_pattern_t* pool = cairo_pattern_create_radial(9, -2, 0, 9, -2, 16);
        cairo_pattern_add_color_stop_rgba(pool, 0, Palette::amber.r, Palette::amber.g, Palette::amber.b,
                                          0.35 * pose.lanternGlow);
        cairo_pattern_add_color_stop_rgba(pool, 1, Palette::amber.r, Palette::amber.g, Palette::amber.b, 0);
        cairo_save(cr);
        cairo_scale(cr, 1, 0.5);
        cairo_set_source(cr, pool);
        cairo_arc(cr, 9, -4, 16, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(pool);
    }

    // Sinking shortens the figure: sink 0 gives height 50, 0.9 gives 22.1 and 1 gives 19. bob
    // lifts the top further, and spread widens the cloak up to 1.5 times.
    const double height = 50 * (1 - 0.62 * pose.sink);
    const double top = -height - pose.bob;
    const double spread = 1 + 0.5 * pose.sink;

    // Boots peeking out under the cloak.
    for (int side = -1; side <= 1; side += 2) {
        // The boot on the side that stride pushes forward (side * stride > 0) moves ahead by up to
        // 2.5 units and lifts one unit. With stride 0 both boots stay level.
        const double forward = side * pose.stride * 2.5;
        Draw::roundedRect(cr, side * 4.5 - 3 + forward, -4.5 - (side * pose.stride > 0 ? 1 : 0), 6, 4.5, 1.5);
        Draw::setColour(cr, Palette::peat.scaled(0.8));
        cairo_fill(cr);
    }

    // Cloak: lit on the left, in shade on the right.
    cairo_move_to(cr, -3 * spread, top + 12);
    cairo_curve_to(cr, -9 * spread, top + 20, -12 * spread, -12, -12 * spread, -3 - pose.bob);
    cairo_line_to(cr, 12 * spread, -3 - pose.bob);
    cairo_curve_to(cr, 12 * spread, -12, 9 * spread, top + 20, 3 * spread, top + 12);
    cairo_close_path(cr);
    // The gradient stays fixed at x -12 to 12, so once spread widens the cloak past that, the
    // outer parts take the end colours.
    cairo_pattern_t* cloak = cairo_pattern_create_linear(-12, 0, 12, 0);
    cairo_pattern_add_color_stop_rgb(cloak, 0, Palette::heatherLight.r, Palette::heatherLight.g,
                                     Palette::heatherLight.b);
    cairo_pattern_add_color_stop_rgb(cloak, 0.55, Palette::heather.r, Palette::heather.g, Palette::heather.b);
    cairo_pattern_add_color_stop_rgb(cloak, 1, Palette::heather.r * 0.55, Palette::heather.g * 0.55,
                                     Palette::heather.b * 0.55);
    cairo_set_source(cr, cloak);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cloak);
    Draw::setColour(cr, Palette::ink.withAlpha(0.85));
    // This width stays set for the fold and hood outlines that follow.
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A fold down the front.
    cairo_move_to(cr, 1, top + 16);
    cairo_curve_to(cr, 0, top + 26, 2, -14, 1, -4 - pose.bob);
    Draw::setColour(cr, Palette::ink.withAlpha(0.35));
    cairo_stroke(cr);

    // Hood, face in shadow, two glints for eyes.
    const double headY = top + 8;
    cairo_arc(cr, 0, headY, 7.5, 0, 2 * M_PI);
    cairo_pattern_t* hood = cairo_pattern_create_linear(-7, headY - 7, 7, headY + 7);
    cairo_pattern_add_color_stop_rgb(hood, 0, Palette::heatherLight.r, Palette::heatherLight.g,
                                     Palette::heatherLight.b);
    cairo_pattern_add_color_stop_rgb(hood, 1, Palette::heather.r * 0.6, Palette::heather.g * 0.6,
                                     Palette::heather.b * 0.6);
    cairo_set_source(cr, hood);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(hood);
    Draw::setColour(cr, Palette::ink.withAlpha(0.85));
    cairo_stroke(cr);
    // Walking away, the hood's back shows and no face.
    if (!pose.away) {
        cairo_save(cr);
        cairo_translate(cr, 1, headY + 1.5);
        cairo_scale(cr, 1, 0.8);
        cairo_arc(cr, 0, 0, 4.5, 0, 2 * M_PI);
        cairo_restore(cr);
        Draw::setColour(cr, Palette::ink);
        cairo_fill(cr);
        // The eye glints vanish once sink reaches 0.6, which in the dying row happens from the
        // fourth frame on.
        if (pose.sink < 0.6) {
            Draw::setColour(cr, Palette::amberLight);
            cairo_rectangle(cr, -1.5, headY + 0.5, 1.2, 1.2);
            cairo_rectangle(cr, 2.0, headY + 0.5, 1.2, 1.2);
            cairo_fill(cr);
        }
    }

    // Lantern in the right hand.
    const double lx = 11 * spread, ly = -18 - pose.bob * 0.5 + 10 * pose.sink;
    cairo_move_to(cr, lx, ly - 7);
    cairo_line_to(cr, lx, ly - 4);
    Draw::setColour(cr, Palette::ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (pose.lanternGlow > 0) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(lx, ly, 0, lx, ly, 9);
        cairo_pattern_add_color_stop_rgba(glow, 0, Palette::amberLight.r, Palette::amberLight.g,
                                          Palette::amberLight.b, 0.7 * pose.lanternGlow);
        cairo_pattern_add_color_stop_rgba(glow, 1, Palette::amber.r, Palette::amber.g, Palette::amber.b, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, lx, ly, 9, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    Draw::roundedRect(cr, lx - 2.5, ly - 4, 5, 7, 1);
    // An unlit lantern is drawn in peat; glow is 0 on the last dying frame and the dead frame.
    Draw::setColour(cr, pose.lanternGlow > 0 ? Palette::amberLight : Palette::peat);
    cairo_fill_preserve(cr);
    Draw::setColour(cr, Palette::ink);
    cairo_stroke(cr);

    cairo_restore(cr);
}

namespace {

// Player sheet: for each of the four facing sectors (0 away to the upper left, 1 away to the upper right,
// 2 toward the lower right, 3 toward the lower left) four rows: idle, move, dying, dead.
constexpr int playerDirections = 4;
// Directions 0 and 1 face away, and 2 and 3 face the viewer. Directions 0 and 3 mirror the figure,
// so the two right-facing sectors are flipped to give the left-facing ones.
Pose facing(Pose pose, int direction) {
    pose.away = direction < 2;
    pose.mirror = direction == 0 || direction == 3;
    return pose;
}
// Frame counts per row.
constexpr int idleFrames = 4;
constexpr int moveFrames = 8;
constexpr int dyingFrames = 6;
// The longest row, move, sets the column count.
constexpr int playerColumns = 8;

void drawPlayerSheet(const std::filesystem::path& path) {
    // The sheet is 320 × 1024: eight frame columns by sixteen rows, four rows per facing sector.
    Image image(playerColumns * playerWidth, playerDirections * 4 * playerHeight);
    cairo_t* cr = image.context();
    auto cell = [&](int column, int row, const Pose& pose) {
        cairo_save(cr);
        cairo_rectangle(cr, column * playerWidth, row * playerHeight, playerWidth, playerHeight);
        // The clip keeps shapes that reach past a frame, such as the lantern glow, out of
        // neighbouring frames.
        cairo_clip(cr);
        drawWanderer(cr, column * playerWidth + playerWidth / 2.0, row * playerHeight + playerFootY, 1.0,
                     pose);
        cairo_restore(cr);
    };
    for (int d = 0; d < playerDirections; ++d) {
        const int row = d * 4;
        for (int i = 0; i < idleFrames; ++i) {
            // Idle frames 1 and 2 lift the figure by one unit.
            cell(i, row, facing(Pose{.bob = (i == 1 || i == 2) ? 1.0 : 0.0}, d));
        }
        for (int i = 0; i < moveFrames; ++i) {
            // The phase steps by a quarter pi per frame. Frames 0 to 4 give stride 1, 0.71, 0,
            // -0.71, -1 and bob 0, 1.41, 2, 1.41, 0, so the boots swing through one full cycle
            // over the eight frames.
            const double phase = 2 * M_PI * i / moveFrames;
            cell(i, row + 1,
                 facing(Pose{.bob = std::abs(std::sin(phase)) * 2.0, .stride = std::cos(phase)}, d));
        }
        for (int i = 0; i < dyingFrames; ++i) {
            // t runs from 1/6 to 1, so sink climbs to 0.9 and glow falls to 0 on the last dying
            // frame. The dead row then holds one frame at full sink.
            const double t = (i + 1) / double(dyingFrames);
            cell(i, row + 2, facing(Pose{.sink = t * 0.9, .lanternGlow = 1 - t}, d));
        }
        cell(0, row + 3, facing(Pose{.sink = 1.0, .lanternGlow = 0}, d));
    }
    image.save(path);
}

// The life gauge: 11 frames, frame k filled to k tenths, drawn flat for the overlay.
constexpr int lifeFrames = 11;
// A gauge frame is 220 × 36, and the eleven frames stack in one column 396 pixels tall.
constexpr int lifeWidth = 220;
constexpr int lifeHeight = 36;

void drawLifeSheet(const std::filesystem::path& path) {
    Image image(lifeWidth, lifeFrames * lifeHeight);
    cairo_t* cr = image.context();
    for (int k = 0; k < lifeFrames; ++k) {
        const double oy = k * lifeHeight;
        // The bar is 204 × 20 within its frame. The fill can reach 198, the bar's width less a
        // 3-pixel inset on each side.
        const double x = 6, y = oy + 8, w = lifeWidth - 16, h = 20;
        Draw::roundedRect(cr, x + Light::shadowX, y + Light::shadowY, w, h, 6);
        Draw::setColour(cr, Palette::ink.withAlpha(0.5));
        cairo_fill(cr);
        Draw::roundedRect(cr, x, y, w, h, 6);
        Draw::setColour(cr, Palette::night);
        cairo_fill_preserve(cr);
        Draw::setColour(cr, Palette::ink);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Frame k fills k tenths of 198, so frame 5 gives 99. Frame 0 gives 0, which skips both
        // the fill and its highlight.
        const double fill = (w - 6) * k / double(lifeFrames - 1);
        if (fill > 0) {
            Draw::roundedRect(cr, x + 3, y + 3, fill, h - 6, 3.5);
            cairo_pattern_t* blood = cairo_pattern_create_linear(0, y + 3, 0, y + h - 3);
            const Colour lit = Palette::blood.scaled(1.35);
            cairo_pattern_add_color_stop_rgb(blood, 0, lit.r, lit.g, lit.b);
            cairo_pattern_add_color_stop_rgb(blood, 1, Palette::blood.r * 0.7, Palette::blood.g * 0.7,
                                             Palette::blood.b * 0.7);
            cairo_set_source(cr, blood);
            cairo_fill(cr);
            cairo_pattern_destroy(blood);
            cairo_move_to(cr, x + 5, y + 4.5);
            // The highlight line is at least 2 long, even for the smallest fill.
            cairo_line_to(cr, x + 3 + std::max(2.0, fill - 2), y + 4.5);
            Draw::setColour(cr, Palette::bone.withAlpha(0.45));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        for (int notch = 1; notch < 10; ++notch) {
            // Rounding and adding 0.5 puts each 1-wide notch on a pixel centre so it stays sharp.
            // All nine notches are stroked together after the loop.
            const double nx = std::round(x + 3 + (w - 6) * notch / 10.0) + 0.5;
            cairo_move_to(cr, nx, y + 4);
            cairo_line_to(cr, nx, y + h - 4);
        }
        Draw::setColour(cr, Palette::ink.withAlpha(0.45));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    image.save(path);
}

// "You have fallen": a banner that rises out of the dark over 8 frames and stays on the last.
constexpr int gameOverFrames = 8;
constexpr int gameOverWidth = 480;
constexpr int gameOverHeight = 120;

void drawGameOverSheet(const std::filesystem::path& path) {
    // Frames sit two to a row, with frame i at column i % 2 and row i / 2. The sheet is therefore
    // 960 × 480, and frame 5 starts at (480, 240).
    Image image(2 * gameOverWidth, (gameOverFrames / 2) * gameOverHeight);
    cairo_t* cr = image.context();
    for (int i = 0; i < gameOverFrames; ++i) {
        const double ox = (i % 2) * gameOverWidth, oy = (i / 2) * gameOverHeight;
        // t runs from 1/8 to 1, which raises every alpha and shrinks rise from 12.25 to 0. The
        // text settles upward into its final place.
        const double t = (i + 1) / double(gameOverFrames);
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, gameOverWidth, gameOverHeight);
        cairo_clip(cr);
        const double rise = (1 - t) * 14;
        // This is a horizontal gradient: alpha is 0 at both ends and 0.6 t across the middle 60
        // percent. It fills the band from oy + 14 to oy + 106.
        cairo_pattern_t* band = cairo_pattern_create_linear(ox, 0, ox + gameOverWidth, 0);
        cairo_pattern_add_color_stop_rgba(band, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(band, 0.2, 0, 0, 0, 0.6 * t);
        cairo_pattern_add_color_stop_rgba(band, 0.8, 0, 0, 0, 0.6 * t);
        cairo_pattern_add_color_stop_rgba(band, 1, 0, 0, 0, 0);
        cairo_set_source(cr, band);
        cairo_rectangle(cr, ox, oy + 14, gameOverWidth, 92);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
        // The two rules lie on the band's top and bottom edges. They sit half a pixel off so the
        // 1-wide lines stay sharp, and they fade toward both ends.
        for (double ly : {oy + 14.5, oy + 105.5}) {
            cairo_pattern_t* rule = cairo_pattern_create_linear(ox, 0, ox + gameOverWidth, 0);
            cairo_pattern_add_color_stop_rgba(rule, 0, Palette::blood.r, Palette::blood.g, Palette::blood.b,
                                              0);
            cairo_pattern_add_color_stop_rgba(rule, 0.5, Palette::blood.r, Palette::blood.g, Palette::blood.b,
                                              t);
            cairo_pattern_add_color_stop_rgba(rule, 1, Palette::blood.r, Palette::blood.g, Palette::blood.b,
                                              0);
            cairo_set_source(cr, rule);
            cairo_move_to(cr, ox, ly);
            cairo_line_to(cr, ox + gameOverWidth, ly);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_pattern_destroy(rule);
        }
        Draw::font(cr, "DejaVu Serif", true, 44);
        Draw::centredText(cr, "You have fallen", ox + gameOverWidth / 2.0, oy + 62 + rise,
                          Palette::bone.withAlpha(t), Palette::blood.scaled(0.6).withAlpha(t), 2.5);
        Draw::font(cr, "DejaVu Sans", false, 15);
        // The subtitle's alpha is t squared, only 0.016 on the first frame, so it shows up later
        // than the title.
        Draw::centredText(cr, "Press Escape to rise at the last checkpoint", ox + gameOverWidth / 2.0,
                          oy + 90 + rise * 0.5, Palette::mist.withAlpha(t * t), Palette::ink.withAlpha(t * t),
                          1);
        cairo_restore(cr);
    }
    image.save(path);
}

// The campaign icon: a corner of the cellar with the wanderer, 200 × 200.
void drawIcon(const std::filesystem::path& path) {
    Image image(200, 200);
    cairo_t* cr = image.context();
    Draw::roundedRect(cr, 4, 4, 192, 192, 18);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 4, 0, 196);
    cairo_pattern_add_color_stop_rgb(sky, 0, Palette::slate.r, Palette::slate.g, Palette::slate.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, Palette::ink.r, Palette::ink.g, Palette::ink.b);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    cairo_save(cr);
    Draw::roundedRect(cr, 4, 4, 192, 192, 18);
    cairo_clip(cr);
    const double s = 0.95;
    // step is half a cell's screen width. The at lambda maps column and row onto the same
    // diagonals as cellPoint, so at(1, 1) lands on (100, 128), the middle cell.
    const double step = T * s / 2;
    // Cells drawn back to front: a 3 × 3 floor whose back row is wall.
    auto at = [&](int column, int row, double& x, double& y) {
        x = 100 + (column + row - 2) * step;
        y = 128 + (row - column) * step / 2;
    };
    // Columns run from 2 down to 0 inside each row, and rows run upward from 0. Cells higher on
    // screen are drawn first, and lower ones paint over them.
    for (int row = 0; row < 3; ++row) {
        for (int column = 2; column >= 0; --column) {
            double x, y;
            at(column, row, x, y);
            // Seeds 7 + 3 × column + row differ for all nine cells. The moss test picks (column,
            // row) = (0, 1), (1, 0) and (2, 2).
            drawFlagstones(cr, x, y, s, 7 + column * 3 + row, (column + row) % 3 == 1);
        }
    }
    // Walls come after the whole floor. Row -1 and column 3 line the floor's upper-left and
    // upper-right sides.
    for (int column = 2; column >= 0; --column) {
        double x, y;
        at(column, -1, x, y);
        drawWall(cr, x, y, s);
    }
    for (int row = 0; row < 3; ++row) {
        double x, y;
        at(3, row, x, y);
        drawWall(cr, x, y, s);
    }
    double px, py;
    at(1, 1, px, py);
    // The wanderer stands on the middle cell at 1.5 times size, feet 4 pixels below the cell's
    // centre.
    drawWanderer(cr, px, py + 4, 1.5, Pose{});
    cairo_restore(cr);

    // The border is drawn after the clip is restored, so its full stroke width shows. A thinner
    // gradient rim sits 3 pixels inside it.
    Draw::roundedRect(cr, 4, 4, 192, 192, 18);
    Draw::setColour(cr, Palette::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Draw::roundedRect(cr, 7, 7, 186, 186, 15);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 200, 200);
    cairo_pattern_add_color_stop_rgba(rim, 0, Palette::amberLight.r, Palette::amberLight.g,
                                      Palette::amberLight.b, 0.8);
    cairo_pattern_add_color_stop_rgba(rim, 1, Palette::ember.r, Palette::ember.g, Palette::ember.b, 0.5);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    image.save(path);
}

void drawTile(const std::filesystem::path& path, bool mossy, std::uint32_t seed) {
    // The image is exactly one diamond, T × T / 2, with the cell centred at (T / 2, T / 4).
    Image image(tileSize, tileSize / 2);
    drawFlagstones(image.context(), T / 2, T / 4, 1.0, seed, mossy);
    image.save(path);
}

void drawWallTile(const std::filesystem::path& path) {
    // The height T / 2 + wallHeight fits the block exactly. With the floor centre at wallHeight +
    // T / 4, the cap's top corner lands on y = 0 and the floor's front corner on the bottom edge.
    Image image(tileSize, static_cast<int>(T / 2 + wallHeight));
    drawWall(image.context(), T / 2, wallHeight + T / 4, 1.0);
    image.save(path);
}

// std::to_string prints six decimals, and the trailing zeros and any bare point are cut off. For
// example, 32.5 becomes 32.5, -16 becomes -16 and 0 becomes 0, each pair wrapped as { x, y }.
std::string vec(double x, double y) {
    auto number = [](double v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
        return text;
    };
    return "{ " + number(x) + ", " + number(y) + " }";
}

// The pivots are the negated diamond centres that drawTile and drawWallTile draw at. Floors take
// sort depth 0 and walls take 1.
std::string tileSkins() {
    const std::string floorSize = vec(T, T / 2);
    const std::string wallSize = vec(T, T / 2 + wallHeight);
    std::string text = "; Tiles of The Cellar. A cell's position is the centre of its floor diamond.\n"
                       "[Skins]\nflagstone =\nmoss =\nwall =\n";
    for (const char* name : {"flagstone", "moss"}) {
        text += std::string("\n[") + name + "]\nframes = 1\nfps = 1\nsheetImage = images/tiles/" + name +
                ".png\nframeDimensions = " + floorSize + "\ndimensions = " + floorSize +
                "\nframePivot = " + vec(-T / 2, -T / 4) + "\nframeSortDepth = 0\n";
    }
    text +=
        "\n[wall]\nframes = 1\nfps = 1\nsheetImage = images/tiles/wall.png\nframeDimensions = " + wallSize +
        "\ndimensions = " + wallSize + "\nframePivot = " + vec(-T / 2, -(wallHeight + T / 4)) +
        "\nframeSortDepth = 1\n";
    return text;
}

std::string playerSkins() {
    struct Row {
        const char* name;
        int frames;
        int fps;
        int loop;
    };
    // Frame counts come from the constants drawPlayerSheet uses, while fps and loop are set only
    // here. Idle and move loop; dying and dead play once.
    const Row rows[] = {{"idle", idleFrames, 4, 1},
                        {"move", moveFrames, 12, 1},
                        {"dying", dyingFrames, 8, 0},
                        {"dead", 1, 1, 0}};
    std::string text =
        "; The wanderer in four facing sectors (idle0 ... idle3). Sheet rows per sector: idle, "
        "move, dying, dead.\n[Skins]\n";
    // [Skins] lists sixteen names, each row name with its sector number appended: idle0, move0,
    // dying0, dead0, idle1 and so on.
    for (int d = 0; d < playerDirections; ++d) {
        for (const Row& row : rows) {
            text += std::string(row.name) + std::to_string(d) + " =\n";
        }
    }
    for (int d = 0; d < playerDirections; ++d) {
        for (int r = 0; r < 4; ++r) {
            const Row& row = rows[r];
            // Each section points at sheet row d * 4 + r, the row drawPlayerSheet filled; d = 2, r
            // = 1 gives y 576. It takes row.frames frames across that row, and its pivot (-20,
            // -58) is the foot point the figure was drawn at.
            text +=
                std::string("\n[") + row.name + std::to_string(d) +
                "]\nframes = " + std::to_string(row.frames) + "\nfps = " + std::to_string(row.fps) +
                "\nloop = " + std::to_string(row.loop) +
                "\nsheetImage = images/player.png\nsheetPosition = " + vec(0, (d * 4 + r) * playerHeight) +
                "\nsheetDimensions = " + vec(row.frames, 1) +
                "\nframeDimensions = " + vec(playerWidth, playerHeight) +
                "\ndimensions = " + vec(playerWidth, playerHeight) +
                "\nframePivot = " + vec(-playerWidth / 2.0, -playerFootY) + "\nframeSortDepth = 1\n";
        }
    }
    return text;
}

// Both sections follow the sheet layouts drawn above. life is one column of eleven frames at fps
// 0, pivoted at its bottom-left corner. gameOver is a 2 × 4 grid played once at 6 fps and pivoted
// on its centre.
std::string overlaySkins() {
    return "; Overlays of The Cellar: the life gauge (frame k shows k tenths) and the game-over banner.\n"
           "[Skins]\nlife =\ngameOver =\n"
           "\n[life]\nframes = " +
           std::to_string(lifeFrames) +
           "\nfps = 0\nsheetImage = images/overlay/life.png\nsheetDimensions = " + vec(1, lifeFrames) +
           "\nframeDimensions = " + vec(lifeWidth, lifeHeight) +
           "\ndimensions = " + vec(lifeWidth, lifeHeight) + "\nframePivot = " + vec(0, -lifeHeight) +
           "\n"
           "\n[gameOver]\nframes = " +
           std::to_string(gameOverFrames) +
           "\nfps = 6\nloop = 0\nsheetImage = images/overlay/gameOver.png\nsheetDimensions = " +
           vec(2, gameOverFrames / 2) + "\nframeDimensions = " + vec(gameOverWidth, gameOverHeight) +
           "\ndimensions = " + vec(gameOverWidth, gameOverHeight) +
           "\nframePivot = " + vec(-gameOverWidth / 2.0, -gameOverHeight / 2.0) + "\n";
}

} // namespace

// Each image is drawn and saved in turn. The returned list names the same files relative to
// folder, in the order they were written.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    drawTile(folder / "images/tiles/flagstone.png", false, 11);
    drawTile(folder / "images/tiles/moss.png", true, 23);
    drawWallTile(folder / "images/tiles/wall.png");
    drawPlayerSheet(folder / "images/player.png");
    drawLifeSheet(folder / "images/overlay/life.png");
    drawGameOverSheet(folder / "images/overlay/gameOver.png");
    drawIcon(folder / "images/icon.png");
    saveText(folder / "TileSkins.txt", tileSkins());
    saveText(folder / "PlayerSkins.txt", playerSkins());
    saveText(folder / "OverlaySkins.txt", overlaySkins());
    return {"images/tiles/flagstone.png",
            "images/tiles/moss.png",
            "images/tiles/wall.png",
            "images/player.png",
            "images/overlay/life.png",
            "images/overlay/gameOver.png",
            "images/icon.png",
            "TileSkins.txt",
            "PlayerSkins.txt",
            "OverlaySkins.txt"};
}

} // namespace CellarArt
