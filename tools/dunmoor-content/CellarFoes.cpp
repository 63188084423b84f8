/*
 * Generates the fight assets of The Cellar: cairo draws a ghoul sheet, two swing sheets, a
 * sling-stone sheet and two icons onto Image surfaces; foeSkins() writes the skin sections that
 * locate each strip on those sheets; and writeSounds() synthesises four effects as MP3. write()
 * runs them in that order and returns the relative paths. The layout constants below are read both
 * by the drawing code and by foeSkins(), so each section's sheetPosition and frame count match the
 * pixels only while both sides use the same constants. Sounds are sampled by render() through a
 * callback, then encoded by saveSound() and written by saveBytes().
 */
#include "CellarFoes.h"

#include "Image.h"
#include "audio/ToneMp3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace CellarFoes {

namespace {

constexpr double pi = 3.14159265358979323846;

// The ghoul's frames, its feet at footY.
constexpr int ghoulWidth = 48;
constexpr int ghoulHeight = 64;
// The feet sit 6 px above the frame's bottom, leaving room for the flattened shadow, and
// foeSkins() uses the same value as pivotY so the feet land on the entity's position.
constexpr double ghoulFootY = 58;
constexpr int directions = 4;
constexpr int idleFrames = 4;
constexpr int moveFrames = 6;
constexpr int dyingFrames = 6;
// Matches the longest strips (move and dying, 6 frames each), so the sheet is 6 × 48 = 288 px
// wide.
constexpr int sheetColumns = 6;

// Swings are drawn around the user's feet, a diamond of the floor wide.
constexpr int swingWidth = 128;
// The swing ring reaches radius 46 and is flattened by half, so it is 92 px wide and 46 px tall,
// within the 128 × 80 frame.
constexpr int swingHeight = 80;
constexpr int swingFrames = 3;
constexpr int stoneSize = 24;
constexpr int impactFrames = 4;
constexpr int iconSize = 32;

// The sector's look: 0 away to the upper left, 1 away to the upper right, 2 toward the lower right, 3
// toward the lower left (as the wanderer's).
Pose facing(Pose pose, int direction) {
    // Sectors 0 and 1 show the back and sectors 0 and 3 are mirrored; for example, sector 2 gives
    // away = false and mirror = false.
    pose.away = direction < 2;
    pose.mirror = direction == 0 || direction == 3;
    return pose;
}

} // namespace

// Everything is drawn in a local frame whose origin is the feet and whose x is flipped for
// mirrored poses, so the body lies at negative y. The outer save/restore leaves the caller's
// transform and clip untouched.
void drawGhoul(cairo_t* cr, double cx, double footY, const Pose& pose) {
    cairo_save(cr);
    cairo_translate(cr, cx, footY);
    cairo_scale(cr, pose.mirror ? -1 : 1, 1);

    // Shadow, thrown down and to the right.
    cairo_save(cr);
    // The ellipse path is built under the flattening scale, and cairo keeps it in device space
    // through the restore, so only the shadow is squashed.
    cairo_translate(cr, Light::shadowX * 0.6, 1);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, 13 + 6 * pose.sink, 0, 2 * pi);
    cairo_restore(cr);
    Draw::setColour(cr, Colour::grey(0, 0.4));
    cairo_fill(cr);

    // lean is 1 when standing and 0.25 when fully sunk, and it shrinks every vertical body offset.
    // top is the head line: sink 0, bob 0 gives -44, and sink 1 gives -11.
    const double lean = 1 - 0.75 * pose.sink;
    const double top = -44 * lean - pose.bob;

    // Legs: bent, bony.
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Draw::setColour(cr, Palette::bone.scaled(0.7));
    // side takes the values -1 and 1 for the two legs; stride 1 pushes each foot 3 px outward and
    // stride -1 pulls both in.
    for (int side = -1; side <= 1; side += 2) {
        const double forward = side * pose.stride * 3;
        cairo_move_to(cr, side * 4, top + 30 * lean);
        cairo_line_to(cr, side * 7 + forward, -9 * lean);
        cairo_line_to(cr, side * 5 + forward, -1);
        cairo_stroke(cr);
    }

    // Rags over a hunched back: lit on the left.
    cairo_move_to(cr, -10, top + 12);
    cairo_curve_to(cr, -15, top + 22, -12, top + 32 * lean, -9, top + 36 * lean);
    cairo_line_to(cr, -4, top + 32 * lean);
    cairo_line_to(cr, 0, top + 37 * lean);
    cairo_line_to(cr, 4, top + 32 * lean);
    cairo_line_to(cr, 9, top + 36 * lean);
    cairo_curve_to(cr, 12, top + 30 * lean, 14, top + 20, 9, top + 10);
    cairo_close_path(cr);
    // The gradient runs across x from -14 to 14, light moss on the left fading to dark moss on the
    // right.
    cairo_pattern_t* rags = cairo_pattern_create_linear(-14, 0, 14, 0);
    cairo_pattern_add_color_stop_rgb(rags, 0, Palette::mossLight.r * 0.8, Palette::mossLight.g * 0.8,
                                     Palette::mossLight.b * 0.8);
    cairo_pattern_add_color_stop_rgb(rags, 1, Palette::moss.r * 0.45, Palette::moss.g * 0.45,
                                     Palette::moss.b * 0.45);
    cairo_set_source(cr, rags);
    // fill_preserve keeps the path for the ink outline. The pattern can be released right away
    // because set_source holds its own reference to it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(rags);
    Draw::setColour(cr, Palette::ink.withAlpha(0.85));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    // Long arms hanging forward, claws near the ground.
    cairo_set_line_width(cr, 2.5);
    for (int side = -1; side <= 1; side += 2) {
        // The arms swing opposite to the legs, because the sign is reversed and they move 4 px
        // against the feet's 3.
        const double swing = -side * pose.stride * 4;
        cairo_move_to(cr, side * 9, top + 14);
        cairo_curve_to(cr, side * 15, top + 22, side * 14 + swing, top + 30 * lean, side * 12 + swing,
                       top + 38 * lean);
        Draw::setColour(cr, Palette::bone.scaled(0.78));
        cairo_stroke(cr);
        // Three short claw strokes per hand are stroked together at width 1, and the width is then
        // set back to 2.5 so the next arm is drawn as thick as the first.
        for (int claw = -1; claw <= 1; ++claw) {
            cairo_move_to(cr, side * 12 + swing, top + 38 * lean);
            cairo_line_to(cr, side * 12 + swing + claw * 2, top + 42 * lean);
        }
        cairo_set_line_width(cr, 1);
        Draw::setColour(cr, Palette::bone);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 2.5);
    }

    // A bald head thrust forward.
    const double headY = top + 6;
    // Facing the viewer, the head is pushed 2 px forward; from behind it stays centred.
    const double headX = pose.away ? 0 : 2;
    cairo_arc(cr, headX, headY, 7, 0, 2 * pi);
    cairo_pattern_t* skull = cairo_pattern_create_linear(headX - 7, headY - 7, headX + 7, headY + 7);
    cairo_pattern_add_color_stop_rgb(skull, 0, Palette::bone.r, Palette::bone.g, Palette::bone.b);
    cairo_pattern_add_color_stop_rgb(skull, 1, Palette::stone.r * 0.7, Palette::stone.g * 0.7,
                                     Palette::stone.b * 0.7);
    cairo_set_source(cr, skull);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(skull);
    Draw::setColour(cr, Palette::ink.withAlpha(0.85));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    if (!pose.away) {
        // Sunken sockets with embers in them, dimming as it falls.
        for (double ex : {-1.0, 4.5}) {
            cairo_arc(cr, headX + ex, headY + 0.5, 2, 0, 2 * pi);
            Draw::setColour(cr, Palette::ink);
            cairo_fill(cr);
            if (pose.sink < 0.7) {
                cairo_arc(cr, headX + ex, headY + 0.5, 1, 0, 2 * pi);
                Draw::setColour(cr, Palette::ember.withAlpha(1 - pose.sink));
                cairo_fill(cr);
            }
        }
        // Teeth.
        cairo_move_to(cr, headX - 1, headY + 4.5);
        cairo_line_to(cr, headX + 5, headY + 4.5);
        Draw::setColour(cr, Palette::bone);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

namespace {

// The ghoul's sheet: for each facing sector four rows: idle, move, dying, dead.
void drawGhoulSheet(const std::filesystem::path& path) {
    // The sheet is 288 × 1024 px. Sector d owns rows 4d (idle), 4d+1 (move), 4d+2 (dying) and 4d+3
    // (dead, one frame), the same rows that foeSkins() computes as (d*4 + r) * ghoulHeight.
    Image image(sheetColumns * ghoulWidth, directions * 4 * ghoulHeight);
    cairo_t* cr = image.context();
    // Clipping to the cell keeps the shadow and claws from bleeding into neighbouring frames.
    const auto cell = [&](int column, int row, const Pose& pose) {
        cairo_save(cr);
        cairo_rectangle(cr, column * ghoulWidth, row * ghoulHeight, ghoulWidth, ghoulHeight);
        cairo_clip(cr);
        drawGhoul(cr, column * ghoulWidth + ghoulWidth / 2.0, row * ghoulHeight + ghoulFootY, pose);
        cairo_restore(cr);
    };
    for (int d = 0; d < directions; ++d) {
        const int row = d * 4;
        for (int i = 0; i < idleFrames; ++i) {
            // Idle frames 1 and 2 are lifted 1.5 px and frames 0 and 3 rest, giving a slow
            // breathing bob.
            cell(i, row, facing(Pose{.bob = (i == 1 || i == 2) ? 1.5 : 0.0}, d));
        }
        for (int i = 0; i < moveFrames; ++i) {
            // The phase steps 60° per frame. bob = |sin| peaks twice per cycle and stride = cos
            // runs from 1 to -1 and back; for example, i = 3 gives bob 0 and stride -1.
            const double phase = 2 * pi * i / moveFrames;
            cell(i, row + 1,
                 facing(Pose{.bob = std::abs(std::sin(phase)) * 2.5, .stride = std::cos(phase)}, d));
        }
        for (int i = 0; i < dyingFrames; ++i) {
            // The sink rises from 0.15 to 0.9 and never reaches the dead frame's 1.0.
            cell(i, row + 2, facing(Pose{.sink = (i + 1) / double(dyingFrames) * 0.9}, d));
        }
        cell(0, row + 3, facing(Pose{.sink = 1.0}, d));
    }
    image.save(path);
}

// The screen direction of a facing sector: sector 0 looks along the map's -y, which the isometric view
// shows toward the upper left; each next sector turns a quarter clockwise.
void sectorVector(int sector, double& x, double& y) {
    // The steps are 2:1 isometric diagonals; normalising divides by √1.25 ≈ 1.118, so sector 0
    // becomes (-0.894, -0.447).
    static const double vectors[4][2] = {{-1, -0.5}, {1, -0.5}, {1, 0.5}, {-1, 0.5}};
    const double length = std::hypot(vectors[sector][0], vectors[sector][1]);
    x = vectors[sector][0] / length;
    y = vectors[sector][1] / length;
}

// A swing: a crescent sweeping from one side of the facing to the other around the user's feet at the
// centre of the frame, flattened onto the floor. `progress` 0 .. 1 along the sweep.
void drawSwing(cairo_t* cr, double cx, double cy, int sector, double progress, const Colour& edge,
               const Colour& trail) {
    double fx = 0, fy = 0;
    sectorVector(sector, fx, fy);
    // Doubling y undoes the 2:1 slope, because the arc is later drawn in a frame flattened by
    // half. Sector 2 gives atan2(0.894, 0.894) = π/4, and sector 0 gives -3π/4.
    const double centre = std::atan2(fy * 2, fx);
    const double half = pi / 4;
    const double from = centre - half;
    // The sweep starts 45° before the facing. Its far end grows from 35% of the 90° span at
    // progress 0 (about 0.55 rad past from) to the full span at progress 1 (45° past the facing).
    const double to = from + 2 * half * (0.35 + 0.65 * progress);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, 0.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // cairo_arc joins a line from any current point, so the path is cleared before each shape.
    cairo_new_path(cr);
    // The trail is a band between radii 30 and 46, ending at the leading edge and at most 0.9 rad
    // long; the max keeps it from starting before the sweep does. Tracing the outer arc forward
    // and the inner one back closes the band.
    cairo_arc(cr, 0, 0, 46, std::max(from, to - 0.9), to);
    cairo_arc_negative(cr, 0, 0, 30, to, std::max(from, to - 0.9));
    cairo_close_path(cr);
    // The trail fades from alpha 0.6 at the start to 0.36 at the end of the sweep.
    Draw::setColour(cr, trail.withAlpha(0.6 * (1 - 0.4 * progress)));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The bright edge is a thick stroke on radius 44, trailing at most 0.6 rad behind the front.
    cairo_arc(cr, 0, 0, 44, std::max(from, to - 0.6), to);
    // Bright enough to be seen over pale flagstones through the whole sweep.
    cairo_set_line_width(cr, 5);
    Draw::setColour(cr, edge.withAlpha(1.0 - 0.35 * progress));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Rows of swings: one row per sector, swingFrames frames each.
void drawSwingSheet(const std::filesystem::path& path, const Colour& edge, const Colour& trail) {
    // The sheet is 384 × 320 px with progress 0, 0.5 and 1 across a row. swingFrames must stay
    // above 1, or the divisor swingFrames - 1 becomes zero.
    Image image(swingFrames * swingWidth, directions * swingHeight);
    cairo_t* cr = image.context();
    for (int d = 0; d < directions; ++d) {
        for (int i = 0; i < swingFrames; ++i) {
            drawSwing(cr, i * swingWidth + swingWidth / 2.0, d * swingHeight + swingHeight / 2.0, d,
                      i / double(swingFrames - 1), edge, trail);
        }
    }
    image.save(path);
}

// The sling stone in flight, with a short streak behind it; then its impact in a puff of grit.
void drawStoneSheet(const std::filesystem::path& path) {
    // Column 0 holds the stone in flight and columns 1 to 4 its impact, for a sheet 120 × 24 px.
    Image image((1 + impactFrames) * stoneSize, stoneSize);
    cairo_t* cr = image.context();
    const double c = stoneSize / 2.0;
    // Big and bright enough to follow by eye over dark flagstones: a pale glow, a dark rim, a lit face.
    cairo_arc(cr, c, c, 10, 0, 2 * pi);
    Draw::setColour(cr, Palette::amberLight.withAlpha(0.35));
    cairo_fill(cr);
    cairo_arc(cr, c, c, 6, 0, 2 * pi);
    Draw::setColour(cr, Palette::ink);
    cairo_fill(cr);
    cairo_arc(cr, c, c, 5, 0, 2 * pi);
    // The gradient's focus is moved 2 px up and left, so the highlight sits toward the upper left.
    cairo_pattern_t* stone = cairo_pattern_create_radial(c - 2, c - 2, 0, c, c, 5.5);
    cairo_pattern_add_color_stop_rgb(stone, 0, 1.0, 1.0, 0.95);
    cairo_pattern_add_color_stop_rgb(stone, 1, Palette::stoneLight.r, Palette::stoneLight.g,
                                     Palette::stoneLight.b);
    cairo_set_source(cr, stone);
    cairo_fill(cr);
    cairo_pattern_destroy(stone);
    for (int i = 0; i < impactFrames; ++i) {
        const double x = (1 + i) * stoneSize + c;
        // t is 0.25, 0.5, 0.75 and 1. The ring radius grows from 4.75 to 10, the grains shrink
        // from 1.52 to 0.32, and the alpha falls from 0.775 to 0.1. Even at t = 1 a grain reaches
        // 10.32 from the cell's centre at 12, so no clip is needed.
        const double t = (i + 1) / double(impactFrames);
        for (int k = 0; k < 7; ++k) {
            const double angle = 2 * pi * k / 7 + 0.4;
            const double r = 3 + 7 * t;
            cairo_arc(cr, x + std::cos(angle) * r, c + std::sin(angle) * r * 0.6, 1.6 * (1.2 - t), 0, 2 * pi);
            Draw::setColour(cr, Palette::stone.withAlpha(0.9 * (1 - t) + 0.1));
            cairo_fill(cr);
        }
    }
    image.save(path);
}

// The icon is drawn on a fixed 32 px grid: a thick blade, a thin highlight 1.5 px above it, then
// the guard crossing it and the grip below.
void drawSwordIcon(const std::filesystem::path& path) {
    Image image(iconSize, iconSize);
    cairo_t* cr = image.context();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Blade from the lower left to the upper right, lit along its upper edge.
    cairo_set_line_width(cr, 4);
    Draw::setColour(cr, Palette::stone);
    cairo_move_to(cr, 11, 21);
    cairo_line_to(cr, 27, 5);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    Draw::setColour(cr, Palette::stoneLight);
    cairo_move_to(cr, 11, 19.5);
    cairo_line_to(cr, 26, 4.5);
    cairo_stroke(cr);
    // Guard and grip.
    cairo_set_line_width(cr, 3);
    Draw::setColour(cr, Palette::amber);
    cairo_move_to(cr, 7, 17);
    cairo_line_to(cr, 15, 25);
    cairo_stroke(cr);
    Draw::setColour(cr, Palette::peat);
    cairo_move_to(cr, 10, 22);
    cairo_line_to(cr, 5, 27);
    cairo_stroke(cr);
    image.save(path);
}

// Both cords curve toward the pouch, an ellipse 12 × 7.2 px at (16.5, 23). The stone is filled
// afterwards so it sits on top of the pouch.
void drawSlingIcon(const std::filesystem::path& path) {
    Image image(iconSize, iconSize);
    cairo_t* cr = image.context();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Two cords meeting in a leather pouch holding a stone.
    cairo_set_line_width(cr, 1.5);
    Draw::setColour(cr, Palette::bone.scaled(0.8));
    cairo_move_to(cr, 6, 5);
    cairo_curve_to(cr, 8, 14, 12, 20, 15, 22);
    cairo_move_to(cr, 27, 6);
    cairo_curve_to(cr, 25, 14, 21, 20, 18, 22);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 16.5, 23);
    cairo_scale(cr, 1, 0.6);
    cairo_arc(cr, 0, 0, 6, 0, 2 * pi);
    cairo_restore(cr);
    Draw::setColour(cr, Palette::ember.scaled(0.8));
    cairo_fill(cr);
    cairo_arc(cr, 16.5, 21.5, 3, 0, 2 * pi);
    Draw::setColour(cr, Palette::stoneLight);
    cairo_fill(cr);
    image.save(path);
}

} // namespace

// std::to_string writes six decimals, so trailing zeros are cut and then a bare dot is dropped: 58
// → "58.000000" → "58", 12.5 → "12.5", 0 → "0". Any digits beyond the sixth are already rounded
// away by to_string.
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

// A strip with frames laid across is written as {frames, 1} and a downward one as {1, frames}. The
// pivot is written negated, as the frame's offset from the position. For example, ghoulIdle0 gives
// sheetPosition { 0, 0 }, sheetDimensions { 4, 1 } and framePivot { -24, -58 }.
std::string section(const Strip& s) {
    return "\n[" + s.name + "]\nframes = " + std::to_string(s.frames) + "\nfps = " + std::to_string(s.fps) +
           "\nloop = " + std::to_string(s.loop) + "\nsheetImage = " + s.image +
           "\nsheetPosition = " + vec(s.x, s.y) +
           "\nsheetDimensions = " + (s.downward ? vec(1, s.frames) : vec(s.frames, 1)) +
           "\nframeDimensions = " + vec(s.width, s.height) + "\ndimensions = " + vec(s.width, s.height) +
           "\nframePivot = " + vec(-s.pivotX, -s.pivotY) + "\nframeSortDepth = 1\n";
}

namespace {

// The text lists every name under [Skins] first and then appends one section per name. A name
// added to only one of the two loops would leave the index and the sections out of step.
std::string foeSkins() {
    std::vector<Strip> strips;
    struct Row {
        const char* name;
        int frames;
        int fps;
        int loop;
    };
    const Row rows[] = {{"ghoulIdle", idleFrames, 4, 1},
                        {"ghoulMove", moveFrames, 10, 1},
                        {"ghoulDying", dyingFrames, 10, 0},
                        {"ghoulDead", 1, 1, 0}};
    for (int d = 0; d < directions; ++d) {
        for (int r = 0; r < 4; ++r) {
            // Names take the sector as a suffix, such as ghoulMove2. For example, sector 1 with
            // row 2 (dying) starts at y = 6 × 64 = 384.
            strips.push_back({std::string(rows[r].name) + std::to_string(d), "images/foes/ghoul.png", 0,
                              double((d * 4 + r) * ghoulHeight), rows[r].frames, rows[r].fps, rows[r].loop,
                              ghoulWidth, ghoulHeight, ghoulWidth / 2.0, ghoulFootY});
        }
    }
    // A swing shows the same sweep in every phase, lying on the floor around the user.
    for (const char* weapon : {"sword", "claws"}) {
        for (int d = 0; d < directions; ++d) {
            strips.push_back({std::string(weapon) + "Swing" + std::to_string(d),
                              std::string("images/foes/") + weapon + "Swing.png", 0, double(d * swingHeight),
                              swingFrames, 12, 0, swingWidth, swingHeight, swingWidth / 2.0,
                              swingHeight / 2.0 + 8});
        }
    }
    // The stone flies a little above the floor; its impact plays once where it struck.
    strips.push_back({"stoneFlight0", "images/foes/stone.png", 0, 0, 1, 1, 1, stoneSize, stoneSize,
                      stoneSize / 2.0, stoneSize / 2.0 + 14});
    strips.push_back({"stoneImpact0", "images/foes/stone.png", stoneSize, 0, impactFrames, 16, 0, stoneSize,
                      stoneSize, stoneSize / 2.0, stoneSize / 2.0 + 10});
    std::string text =
        "; The ghoul of the vault in four facing sectors, the swings and the sling stone of the "
        "fight, and the weapons' icons.\n[Skins]\n";
    for (const Strip& s : strips) {
        text += s.name + " =\n";
    }
    // The icon names are listed after the strips and must match the three sections written at the
    // end.
    text += "swordIcon =\nslingIcon =\nclawsIcon =\n";
    for (const Strip& s : strips) {
        text += section(s);
    }
    for (const char* icon : {"sword", "sling", "claws"}) {
        const std::string image =
            std::string("images/foes/") + (std::string(icon) == "claws" ? "sword" : icon) + "Icon.png";
        text += section({std::string(icon) + "Icon", image, 0, 0, 1, 1, 0, iconSize, iconSize, 0, 0});
    }
    return text;
}

} // namespace

std::vector<std::int16_t> render(double seconds,
                                 const std::function<double(double, std::uint32_t&)>& sample) {
    // The count is truncated, so 0.25 s gives 5512 samples.
    const auto count = static_cast<std::size_t>(seconds * soundRate);
    std::vector<std::int16_t> samples(count);
    // A fixed, nonzero seed makes every run produce identical sounds; xorshift would stay at zero
    // forever if seeded with 0.
    std::uint32_t noise = 0x2545f491u;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / soundRate;
        const double value = std::clamp(sample(t, noise), -1.0, 1.0);
        // Scaling by 32000 rather than 32767 leaves a little headroom below the int16 limit after
        // clamping to ±1.
        samples[i] = static_cast<std::int16_t>(value * 32000);
    }
    return samples;
}

double whiteNoise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The three shifts are the xorshift32 steps. Dividing the 32-bit state by 2147483647.5 gives 0
    // .. 2, and subtracting 1 maps that to about -1 .. 1.
    return state / 2147483647.5 - 1.0;
}

void saveBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open also fails the write, so this single check covers both opening
    // and writing.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void saveSound(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    saveBytes(path, dun::Tools::encodeMp3(samples, soundRate, 1, 64));
}

namespace {

// Each callback stays within ±1 before clamping. The swing lambda captures last by value and is
// mutable, so its filter state carries from sample to sample within the one render call.
void writeSounds(const std::filesystem::path& folder) {
    // A whoosh: noise swelling and fading, filtered by a running average that opens as it passes.
    saveSound(folder / "sounds/swing.mp3", render(0.25, [last = 0.0](double t, std::uint32_t& s) mutable {
                  // The filter coefficient opens from 0.08 to 0.58 at t = 0.125 s and closes
                  // again, while the half-sine envelope starts and ends the whoosh at zero.
                  const double k = 0.08 + 0.5 * std::sin(pi * t / 0.25);
                  last += k * (whiteNoise(s) - last);
                  return last * std::sin(pi * t / 0.25) * 0.8;
              }));
    // The sling's snap: a short, high crack falling fast.
    saveSound(folder / "sounds/sling.mp3", render(0.18, [](double t, std::uint32_t& s) {
                  // The decay exp(-30t) has fallen to about 0.005 by the end at 0.18 s.
                  const double envelope = std::exp(-t * 30);
                  return (0.5 * whiteNoise(s) + 0.5 * std::sin(2 * pi * (1400 - 3000 * t) * t)) * envelope;
              }));
    // The ghoul's hiss when hurt and its long falling wail when it dies.
    saveSound(folder / "sounds/ghoulHurt.mp3", render(0.35, [](double t, std::uint32_t& s) {
                  // The envelope reaches full level in 25 ms (t × 40 = 1) and then decays as
                  // exp(-6t).
                  const double envelope = std::min(1.0, t * 40) * std::exp(-t * 6);
                  return (0.6 * std::sin(2 * pi * (220 - 120 * t) * t) + 0.3 * whiteNoise(s)) * envelope;
              }));
    saveSound(folder / "sounds/ghoulDying.mp3", render(0.9, [](double t, std::uint32_t& s) {
                  // The envelope rises over 50 ms and falls linearly to zero at 0.9 s. The pitch
                  // glides from 330 Hz to about 78 Hz, with a 6 Hz wobble of phase depth 3.
                  const double envelope = std::min(1.0, t * 20) * (1 - t / 0.9);
                  const double pitch = 330 * std::exp(-t * 1.6);
                  return (0.55 * std::sin(2 * pi * pitch * t + 3 * std::sin(2 * pi * 6 * t)) +
                          0.15 * whiteNoise(s)) *
                         envelope;
              }));
}

} // namespace

// The returned list names the 11 files written: six images, the skin text and four sounds. It must
// be edited together with the calls above.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    drawGhoulSheet(folder / "images/foes/ghoul.png");
    drawSwingSheet(folder / "images/foes/swordSwing.png", Palette::bone, Palette::stoneLight);
    drawSwingSheet(folder / "images/foes/clawsSwing.png", Palette::blood, Palette::ember);
    drawStoneSheet(folder / "images/foes/stone.png");
    drawSwordIcon(folder / "images/foes/swordIcon.png");
    drawSlingIcon(folder / "images/foes/slingIcon.png");
    saveText(folder / "FoeSkins.txt", foeSkins());
    writeSounds(folder);
    return {"images/foes/ghoul.png", "images/foes/swordSwing.png", "images/foes/clawsSwing.png",
            "images/foes/stone.png", "images/foes/swordIcon.png",  "images/foes/slingIcon.png",
            "FoeSkins.txt",          "sounds/swing.mp3",           "sounds/sling.mp3",
            "sounds/ghoulHurt.mp3",  "sounds/ghoulDying.mp3"};
}

} // namespace CellarFoes
