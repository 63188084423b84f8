/*
 * Draws the images of Moor Keep's foes and weapons with cairo and writes MoorFoeSkins.txt, which
 * cuts those images into strips. The ghoul and the archer go through MoorKeepArt::drawFigureSheet,
 * which hands each frame's SectorLook and Motion to a drawer. poseOf turns these into The Cellar's
 * Pose, so CellarFoes::drawGhoul and drawArcher can both take them. The arrows, the fire and the
 * icons are drawn here directly, one image per file. The strips in foeSkins reach into those
 * images by offsets built from the same constants and from foeSheet, so a frame size must be
 * changed for drawing and cutting together.
 */
#include "MoorKeepFoes.h"

#include "CellarFoes.h"
#include "Image.h"
#include "MoorKeepArt.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

namespace MoorKeepFoes {

namespace {

using CellarFoes::Pose;
using CellarFoes::Strip;

constexpr double pi = 3.14159265358979323846;
// Eight facing sectors, 45° apart; also the number of 40 px columns in each arrow sheet.
constexpr int sectors = 8;

// Arrow frames are 40 × 40, with the four impact frames in the rows below the flight row.
constexpr int arrowSize = 40;
constexpr int impactFrames = 4;
// Fire frames are 180 × 110, wide enough for the ring's span of about 163 px (2 × 81.5, see
// drawFireSheet) plus the flames' own width.
constexpr int fireWidth = 180;
constexpr int fireHeight = 110;
constexpr int ringFrames = 3;
constexpr int blazeFrames = 4;
constexpr int iconSize = 32;

// The barrow archer: a skeleton under a torn slate hood, a long bow in its forward hand and a quiver on its
// back, pale cold eyes; feet at (0, 0) of the current transform.
void drawArcher(cairo_t* cr, const Pose& pose) {
    // This save pairs with the restore at the end, so the mirror scale, line cap and line widths
    // set here don't reach the caller.
    cairo_save(cr);
    cairo_scale(cr, pose.mirror ? -1 : 1, 1);
    cairo_save(cr);
    // The shadow ellipse is built under its own save; the path survives cairo_restore, so the
    // flattened circle is filled with the colour set afterwards. Its radius grows from 11 standing
    // to 18 when fallen, as the body spreads on the ground.
    cairo_translate(cr, Light::shadowX * 0.6, 1);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, 11 + 7 * pose.sink, 0, 2 * pi);
    cairo_restore(cr);
    Draw::setColour(cr, Colour::grey(0, 0.4));
    cairo_fill(cr);

    // stand shortens the body as it sinks: sink 0 gives 1 and sink 1 gives 0.3, so top moves from
    // -50 to -15 before bob, and every body height below is scaled with it.
    const double stand = 1 - 0.7 * pose.sink;
    const double top = -50 * stand - pose.bob;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    // Bone legs.
    cairo_set_line_width(cr, 2.2);
    Draw::setColour(cr, Palette::bone.scaled(0.82));
    for (int side = -1; side <= 1; side += 2) {
        // forward has opposite signs on the two sides, so with stride 1 one knee sits 3 px ahead
        // and the other 3 px behind, and the feet 3.6 px.
        const double forward = side * pose.stride * 3;
        cairo_move_to(cr, side * 3, top + 32 * stand);
        cairo_line_to(cr, side * 4 + forward, -8 * stand);
        cairo_line_to(cr, side * 4 + forward * 1.2, -1);
        cairo_stroke(cr);
    }

    // The quiver shows over the shoulder from behind, its fletchings from the front.
    if (pose.away) {
        // Painted before the cloak, which is filled over it afterwards; only the back view draws
        // the quiver.
        cairo_rectangle(cr, -8, top + 10, 5, 16);
        Draw::setColour(cr, Palette::peat);
        cairo_fill(cr);
    }
    // The three fletching strokes share one path and are stroked together, in every sector.
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, -7 + k * 1.5, top + 10);
        cairo_line_to(cr, -9 + k * 2, top + 4);
    }
    Draw::setColour(cr, Palette::blood.scaled(0.9));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Hooded cloak, torn at the hem, lit on the left.
    cairo_move_to(cr, -5, top + 8);
    // The hem zigzags through five points whose y alternates between 32 and 38 times stand, giving
    // the torn edge.
    cairo_curve_to(cr, -11, top + 16, -11, top + 30 * stand, -10, top + 36 * stand);
    for (int k = 0; k < 5; ++k) {
        cairo_line_to(cr, -10 + k * 5 + 2.5, top + (k % 2 == 0 ? 32 : 38) * stand);
    }
    cairo_line_to(cr, 10, top + 36 * stand);
    cairo_curve_to(cr, 11, top + 30 * stand, 11, top + 16, 5, top + 8);
    cairo_close_path(cr);
    // The gradient runs from light at x -11 to dark at x 11 in the figure's own space; because it
    // is set under the mirror scale, it flips along with a mirrored figure.
    cairo_pattern_t* cloak = cairo_pattern_create_linear(-11, 0, 11, 0);
    cairo_pattern_add_color_stop_rgb(cloak, 0, Palette::slateLight.r, Palette::slateLight.g,
                                     Palette::slateLight.b);
    cairo_pattern_add_color_stop_rgb(cloak, 1, Palette::night.r, Palette::night.g, Palette::night.b);
    cairo_set_source(cr, cloak);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cloak);
    // fill_preserve kept the path, so the same outline is stroked in ink.
    Draw::setColour(cr, Palette::ink.withAlpha(0.85));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Ribs glimpsed through the open front.
    if (!pose.away) {
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, -3, top + 15 + k * 4);
            cairo_curve_to(cr, -1, top + 17 + k * 4, 1, top + 17 + k * 4, 3, top + 15 + k * 4);
        }
        Draw::setColour(cr, Palette::bone.withAlpha(0.8));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }

    // Skull in the hood.
    const double headY = top + 5;
    // The hood is a slate disc; from the front a bone face sits inside it, 1 px right and 1.5 px
    // down.
    cairo_arc(cr, 0, headY, 7, 0, 2 * pi);
    Draw::setColour(cr, Palette::slate);
    cairo_fill_preserve(cr);
    Draw::setColour(cr, Palette::ink.withAlpha(0.85));
    cairo_stroke(cr);
    if (!pose.away) {
        cairo_arc(cr, 1, headY + 1.5, 4.5, 0, 2 * pi);
        Draw::setColour(cr, Palette::bone);
        cairo_fill(cr);
        // The eyes fade with alpha 1 - sink and are left out once sink reaches 0.7, so a fallen
        // archer's eyes are dark.
        if (pose.sink < 0.7) {
            for (double ex : {-0.8, 2.8}) {
                cairo_arc(cr, ex, headY + 1, 1.1, 0, 2 * pi);
                Draw::setColour(cr, Palette::mist.scaled(1.4).withAlpha(1 - pose.sink));
                cairo_fill(cr);
            }
        }
    }

    // The long bow held upright in the forward hand, its string taut.
    const double bowX = 10 + 2 * pose.sink, bowTop = top + 2 + 20 * pose.sink, bowBottom = top + 40 * stand;
    // Standing with no bob, the bow spans y -48 to -10, its curve bulging forward of the straight
    // string that joins the same two ends.
    cairo_move_to(cr, bowX - 1, bowTop);
    cairo_curve_to(cr, bowX + 6, bowTop + 8, bowX + 6, bowBottom - 8, bowX - 1, bowBottom);
    Draw::setColour(cr, Palette::peat.scaled(1.5));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_move_to(cr, bowX - 1, bowTop);
    cairo_line_to(cr, bowX - 1, bowBottom);
    Draw::setColour(cr, Palette::bone.withAlpha(0.7));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    // The arm that holds it.
    cairo_move_to(cr, 5, top + 12);
    // The arm runs from the shoulder to the middle of the bow, so it follows the bow as the bow
    // shifts with sink.
    cairo_line_to(cr, bowX, (bowTop + bowBottom) / 2);
    Draw::setColour(cr, Palette::bone.scaled(0.85));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The ghoul of The Cellar and the archer, on sheets of the same size.
MoorKeepArt::FigureSheet foeSheet(const char* foe) {
    // In order: image path, 48 × 64 frames, feet at y 58, 4 idle, 6 move and 6 dying frames, then
    // the idle and move lift. write draws from this call and foeSkins cuts with it, so path and
    // sizes agree.
    return {std::string("images/moorkeep/foes/") + foe + ".png", 48, 64, 58, 4, 6, 6, 1.5, 2.5};
}

// Copies the frame's motion and the look's mirror and away flags into The Cellar's Pose.
Pose poseOf(const MoorKeepArt::SectorLook& look, const MoorKeepArt::Motion& motion) {
    return Pose{.bob = motion.bob,
                .stride = motion.stride,
                .sink = motion.sink,
                .mirror = look.mirror,
                .away = look.away};
}

// The screen direction of sector s (compass 45 × s; the map's -y shows toward the upper left).
void sectorDirection(int sector, double& x, double& y) {
    // Sector s is s × 45°. The map vector (sin, -cos) is projected by the 2:1 isometric view, then
    // normalised: sector 0, map (0, -1), gives (-0.5, -0.25), unit (-0.894, -0.447), toward the
    // upper left; sector 2 gives (0.894, -0.447), upper right.
    const double angle = sector * pi / 4;
    // Map direction of the compass angle: 0 is -y, 90 is +x.
    const double mx = std::sin(angle), my = -std::cos(angle);
    x = (mx + my) / 2;
    y = (my - mx) / 4;
    const double length = std::hypot(x, y);
    x /= length;
    y /= length;
}

// An arrow in flight per sector: a shaft along the screen direction, head in front, fletching behind,
// floating above its shadow. Row 0 flight (one frame per sector), rows 1 to 4 the impact.
void drawArrowSheet(const std::filesystem::path& path, const Colour& fletching) {
    // One 40 px column per sector and five rows (flight, then four impact frames), so the sheet is
    // 320 × 200.
    Image image(sectors * arrowSize, (1 + impactFrames) * arrowSize);
    cairo_t* cr = image.context();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s = 0; s < sectors; ++s) {
        double dx = 0, dy = 0;
        sectorDirection(s, dx, dy);
        const double cx = s * arrowSize + arrowSize / 2.0, cy = arrowSize / 2.0;
        // The shadow is the shaft's 24 px line moved 2 px right and 12 px down, onto the floor
        // under the flying arrow.
        cairo_move_to(cr, cx - dx * 12 + 2, cy - dy * 12 + 12);
        cairo_line_to(cr, cx + dx * 12 + 2, cy + dy * 12 + 12);
        Draw::setColour(cr, Palette::ink.withAlpha(0.35));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - dx * 12, cy - dy * 12);
        cairo_line_to(cr, cx + dx * 10, cy + dy * 10);
        Draw::setColour(cr, Palette::peat.scaled(1.6));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // Head.
        cairo_move_to(cr, cx + dx * 14, cy + dy * 14);
        // (-dy, dx) is perpendicular to the flight, so the head's base corners sit 3 px either
        // side of the shaft at 9 px along it, with the tip at 14.
        cairo_line_to(cr, cx + dx * 9 - dy * 3, cy + dy * 9 + dx * 3);
        cairo_line_to(cr, cx + dx * 9 + dy * 3, cy + dy * 9 - dx * 3);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::stoneLight);
        cairo_fill(cr);
        // Fletching.
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, cx - dx * 8, cy - dy * 8);
            // Each vane runs from 8 px behind the centre to 13 px behind it, spread 3 px to one
            // side.
            cairo_line_to(cr, cx - dx * 13 + side * dy * 3, cy - dy * 13 - side * dx * 3);
        }
        Draw::setColour(cr, fletching);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The impact: the shaft snaps and splinters fly.
        for (int i = 0; i < impactFrames; ++i) {
            // t is 0.25, 0.5, 0.75 and 1, so the splinters fly from radius 5.25 out to 12 while
            // fading from alpha 0.8 to 0.2, and the flash shrinks from 5.5 to 1 px and is
            // invisible in the last frame.
            const double t = (i + 1) / double(impactFrames);
            const double iy = (1 + i) * arrowSize + arrowSize / 2.0;
            for (int k = 0; k < 6; ++k) {
                // Adding the sector number, in radians, turns the splinter star differently in
                // each column; the y factors of 0.3 and 0.5 flatten it onto the floor.
                const double a = 2 * pi * k / 6 + s;
                const double r = 3 + 9 * t;
                cairo_move_to(cr, cx + std::cos(a) * r * 0.6, iy + std::sin(a) * r * 0.3);
                cairo_line_to(cr, cx + std::cos(a) * r, iy + std::sin(a) * r * 0.5);
            }
            Draw::setColour(cr, Palette::peat.scaled(1.6).withAlpha(1 - 0.8 * t));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_arc(cr, cx, iy, 6 * (1 - t) + 1, 0, 2 * pi);
            Draw::setColour(cr, Palette::amberLight.withAlpha(0.6 * (1 - t)));
            cairo_fill(cr);
        }
    }
    image.save(path);
}

// Flames on a ring of the floor around the user. Row 0: the ring kindling (ringFrames), row 1: the blaze
// (blazeFrames). The ring's radius on screen matches the charm's reach of 1.8 cells.
void drawFireSheet(const std::filesystem::path& path) {
    Image image(blazeFrames * fireWidth, 2 * fireHeight);
    cairo_t* cr = image.context();
    // A reach of 1.8 cells at 32 √2 px each gives rx ≈ 81.5 px across the screen; the isometric
    // floor halves it to ry ≈ 40.7.
    const double rx = 1.8 * 32 * std::sqrt(2.0), ry = rx / 2;
    const auto flames = [&](double cx, double cy, double reach, double height, double alpha, int seed) {
        // Eighteen flames stand around the ellipse. seed turns the ring in 0.3 rad steps and
        // shifts each flame's height between 0.7 and 1 of height, so neighbouring frames differ.
        for (int k = 0; k < 18; ++k) {
            const double a = 2 * pi * k / 18 + seed * 0.3;
            const double x = cx + std::cos(a) * rx * reach, y = cy + std::sin(a) * ry * reach;
            const double h = height * (0.7 + 0.3 * std::sin(k * 1.7 + seed));
            cairo_move_to(cr, x - 4, y);
            cairo_curve_to(cr, x - 4, y - h * 0.5, x, y - h * 0.7, x + 1, y - h);
            cairo_curve_to(cr, x + 2, y - h * 0.6, x + 5, y - h * 0.4, x + 4, y);
            cairo_close_path(cr);
            // The gradient runs from the flame's base up to its tip and ends fully transparent, so
            // the tip dissolves.
            cairo_pattern_t* fire = cairo_pattern_create_linear(x, y, x, y - h);
            cairo_pattern_add_color_stop_rgba(fire, 0, Palette::amberLight.r, Palette::amberLight.g,
                                              Palette::amberLight.b, alpha);
            cairo_pattern_add_color_stop_rgba(fire, 0.5, Palette::amber.r, Palette::amber.g, Palette::amber.b,
                                              alpha);
            cairo_pattern_add_color_stop_rgba(fire, 1, Palette::blood.r, Palette::blood.g, Palette::blood.b,
                                              0);
            cairo_set_source(cr, fire);
            cairo_fill(cr);
            cairo_pattern_destroy(fire);
        }
    };
    const auto glow = [&](double cx, double cy, double reach, double alpha) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The ellipse is built under the scale and its path kept after the restore. The radial
        // gradient is a circle of radius rx × reach, so the glow reaches full alpha at the
        // ellipse's left and right but only half at its top and bottom.
        cairo_scale(cr, rx * reach, ry * reach);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        cairo_restore(cr);
        cairo_pattern_t* heat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, rx * reach);
        cairo_pattern_add_color_stop_rgba(heat, 0, Palette::ember.r, Palette::ember.g, Palette::ember.b, 0);
        cairo_pattern_add_color_stop_rgba(heat, 1, Palette::ember.r, Palette::ember.g, Palette::ember.b,
                                          alpha);
        cairo_set_source(cr, heat);
        cairo_fill(cr);
        cairo_pattern_destroy(heat);
    };
    for (int i = 0; i < ringFrames; ++i) {
        // The ring kindles over three frames: t = 1/3, 2/3 and 1 give reach 0.6, 0.8 and 1, flame
        // heights 10, 12 and 14, and glow alpha 0.1, 0.2 and 0.3. The fourth column of row 0 stays
        // empty.
        const double t = (i + 1) / double(ringFrames);
        // The centre sits 12 px below the frame's middle, so at full reach the back of the ring
        // lies at y ≈ 26; the blaze's tallest flames of 26 px then just fit below the frame's top
        // edge.
        const double cx = i * fireWidth + fireWidth / 2.0, cy = fireHeight / 2.0 + 12;
        glow(cx, cy, 0.4 + 0.6 * t, 0.3 * t);
        flames(cx, cy, 0.4 + 0.6 * t, 8 + 6 * t, 0.5 + 0.4 * t, i);
    }
    for (int i = 0; i < blazeFrames; ++i) {
        const double cx = i * fireWidth + fireWidth / 2.0, cy = fireHeight + fireHeight / 2.0 + 12;
        glow(cx, cy, 1.0, 0.45);
        // Each blaze frame has two rings: an outer one at full reach whose flames alternate
        // between 22 and 26 px, and an inner one at 0.7. Seeds i + 3 and i + 7 keep the two from
        // matching each other.
        flames(cx, cy, 1.0, 22 + 4 * (i % 2), 0.9, i + 3);
        flames(cx, cy, 0.7, 14, 0.6, i + 7);
    }
    image.save(path);
}

// A 32 px icon: the bow's arc and its straight string join (7, 4) and (28, 25), and an arrow
// crosses them toward the upper right.
void drawBowIcon(const std::filesystem::path& path) {
    Image image(iconSize, iconSize);
    cairo_t* cr = image.context();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 7, 4);
    cairo_curve_to(cr, 24, 6, 26, 8, 28, 25);
    Draw::setColour(cr, Palette::peat.scaled(1.6));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, 7, 4);
    cairo_line_to(cr, 28, 25);
    Draw::setColour(cr, Palette::bone);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // An arrow across it.
    cairo_move_to(cr, 4, 28);
    cairo_line_to(cr, 22, 10);
    Draw::setColour(cr, Palette::stoneLight);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_move_to(cr, 24, 8);
    cairo_line_to(cr, 19, 10);
    cairo_line_to(cr, 22, 13);
    cairo_close_path(cr);
    // The head is filled in the stoneLight still set for the shaft.
    cairo_fill(cr);
    image.save(path);
}

void drawCharmIcon(const std::filesystem::path& path) {
    Image image(iconSize, iconSize);
    cairo_t* cr = image.context();
    // With y pointing down, angles π to 2π trace the upper half circle, the chain loop above the
    // amulet.
    cairo_arc(cr, 16, 9, 6, pi, 2 * pi);
    Draw::setColour(cr, Palette::amber);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, 16, 20, 9, 0, 2 * pi);
    Draw::setColour(cr, Palette::ember.scaled(0.7));
    cairo_fill_preserve(cr);
    Draw::setColour(cr, Palette::amber);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A drop with its point at the top, drawn inside the disc as the flame.
    cairo_move_to(cr, 16, 13);
    cairo_curve_to(cr, 22, 19, 20, 26, 16, 26);
    cairo_curve_to(cr, 12, 26, 10, 19, 16, 13);
    Draw::setColour(cr, Palette::amberLight);
    cairo_fill(cr);
    image.save(path);
}

// Builds the text in two parts, the [Skins] list of "name =" lines and then each strip's section
// from CellarFoes::section, both in the order the strips were pushed.
std::string foeSkins() {
    std::vector<Strip> strips;
    for (const char* foe : {"ghoul", "archer"}) {
        // ghoulIdle0, ghoulMove0, ...
        const auto name = [foe](const char* row, int sector) {
            std::string part = row;
            // Upper-cases the row's first letter, passing it through unsigned char as std::toupper
            // needs: row "move" and sector 3 give "archerMove3".
            part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
            return foe + part + std::to_string(sector);
        };
        // Both figures move and die at 10 frames a second, cut by the same foeSheet that write
        // draws with.
        for (const Strip& strip : MoorKeepArt::figureStrips(foeSheet(foe), name, 10, 10)) {
            strips.push_back(strip);
        }
    }
    // Arrows fly a little above the floor; the impact plays once where they struck.
    for (int s = 0; s < sectors; ++s) {
        for (const char* arrow : {"arrow", "blackArrow"}) {
            // Each flight strip reads one 40 × 40 frame from column s of row 0, anchored 14 px
            // below the frame centre, 2 px under the shadow line, so the shaft shows above the
            // anchor point.
            strips.push_back({std::string(arrow) + "Flight" + std::to_string(s),
                              std::string("images/moorkeep/foes/") + arrow + ".png", double(s * arrowSize), 0,
                              1, 1, 1, arrowSize, arrowSize, arrowSize / 2.0, arrowSize / 2.0 + 14});
        }
        // The impact's frames lie below the sector's flight frame, one under another.
        strips.push_back({"arrowImpact" + std::to_string(s), "images/moorkeep/foes/arrow.png",
                          double(s * arrowSize), double(arrowSize), impactFrames, 16, 0, arrowSize, arrowSize,
                          arrowSize / 2.0, arrowSize / 2.0 + 10, true});
    }
    // The ring's anchor, (90, 67), is the point drawFireSheet centres the ring on, so the flames
    // circle the spot the skin is placed at; the blaze reads row 1 with the same anchor.
    strips.push_back({"fireRing0", "images/moorkeep/foes/fire.png", 0, 0, ringFrames, 12, 0, fireWidth,
                      fireHeight, fireWidth / 2.0, fireHeight / 2.0 + 12});
    strips.push_back({"fireBlaze0", "images/moorkeep/foes/fire.png", 0, double(fireHeight), blazeFrames, 14,
                      1, fireWidth, fireHeight, fireWidth / 2.0, fireHeight / 2.0 + 12});
    // Icons are anchored at their top-left corner, like the inventory icons among the props.
    strips.push_back(
        {"bowIcon", "images/moorkeep/foes/bowIcon.png", 0, 0, 1, 1, 0, iconSize, iconSize, 0, 0});
    strips.push_back(
        {"charmIcon", "images/moorkeep/foes/charmIcon.png", 0, 0, 1, 1, 0, iconSize, iconSize, 0, 0});

    std::string list =
        "; The ghoul and the barrow archer in eight facing sectors, the arrows of both bows in "
        "eight directions, the fire charm's flames and the weapons' icons.\n[Skins]\n";
    std::string sections;
    for (const Strip& s : strips) {
        list += s.name + " =\n";
        sections += CellarFoes::section(s);
    }
    return list + sections;
}

} // namespace

// Draws every image and then the skin text; the returned list names exactly the files written
// here, relative to folder.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    const std::filesystem::path foes = folder / "images/moorkeep/foes";
    // drawFigureSheet gets the map folder rather than the foes folder, since the sheet's image
    // path already starts with images/moorkeep/foes; the drawer puts the ghoul's feet at (0, 0) as
    // FigureDrawer asks.
    MoorKeepArt::drawFigureSheet(folder, foeSheet("ghoul"),
                                 [](cairo_t* cr, const auto& look, const auto& motion) {
                                     CellarFoes::drawGhoul(cr, 0, 0, poseOf(look, motion));
                                 });
    MoorKeepArt::drawFigureSheet(
        folder, foeSheet("archer"),
        [](cairo_t* cr, const auto& look, const auto& motion) { drawArcher(cr, poseOf(look, motion)); });
    // The two arrow sheets differ only in fletching colour; both get impact rows, but the skins
    // cut the impact from arrow.png only.
    drawArrowSheet(foes / "arrow.png", Palette::bone);
    drawArrowSheet(foes / "blackArrow.png", Palette::ink);
    drawFireSheet(foes / "fire.png");
    drawBowIcon(foes / "bowIcon.png");
    drawCharmIcon(foes / "charmIcon.png");
    saveText(folder / "MoorFoeSkins.txt", foeSkins());
    return {"images/moorkeep/foes/ghoul.png",     "images/moorkeep/foes/archer.png",
            "images/moorkeep/foes/arrow.png",     "images/moorkeep/foes/blackArrow.png",
            "images/moorkeep/foes/fire.png",      "images/moorkeep/foes/bowIcon.png",
            "images/moorkeep/foes/charmIcon.png", "MoorFoeSkins.txt"};
}

} // namespace MoorKeepFoes
