/*
 * Draws Moor Keep's props and new items as cairo images and writes MoorPropSkins.txt, which cuts
 * them into strips. write draws each image into images/moorkeep/props, taking the stairs from The
 * Cellar's generator, and then builds the skin text. Each strip in propSkins repeats by hand the
 * offsets, frame sizes and foot points that the drawing functions use, so the two must change
 * together. The strips reuse CellarFoes::Strip and CellarFoes::section, giving this list the same
 * form as the foes' list.
 */
#include "MoorKeepProps.h"

#include "CellarFoes.h"
#include "CellarProps.h"
#include "Image.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace MoorKeepProps {

namespace {

using CellarFoes::Strip;

constexpr double pi = 3.14159265358979323846;
// Item cells are 32 × 32, and each floor item's foot point is (16, 24), just above its shadow at y
// 25.
constexpr int propSize = 32;
constexpr int torchFrames = 4;
constexpr int portalFrames = 6;

// A few cut gems in a heap: heather, moss-green and amber, each with a glint.
void drawGems(cairo_t* cr, double ox, double oy, bool onFloor) {
    if (onFloor) {
        // Only the floor version casts a shadow; the inventory icon made from the same drawing has
        // none.
        Draw::groundShadow(cr, ox + 16, oy + 25, 22);
    }
    const struct {
        double x, y, size;
        Colour colour;
    } gems[] = {{10, 21, 5, Palette::heatherLight},
                {21, 22, 5, Palette::mossLight},
                {16, 15, 6, Palette::amber},
                {24, 14, 4, Palette::heatherLight}};
    // Later gems paint over earlier ones. Each gem is a diamond whose lower point lies 0.8 × size
    // below the middle; its left half gets a pale wash as the lit facet, and a glint sits up and
    // left of the centre.
    for (const auto& gem : gems) {
        const double x = ox + gem.x, y = oy + gem.y, s = gem.size;
        cairo_move_to(cr, x, y - s);
        cairo_line_to(cr, x + s, y);
        cairo_line_to(cr, x, y + s * 0.8);
        cairo_line_to(cr, x - s, y);
        cairo_close_path(cr);
        Draw::setColour(cr, gem.colour);
        cairo_fill_preserve(cr);
        Draw::setColour(cr, Palette::ink.withAlpha(0.7));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_move_to(cr, x - s, y);
        cairo_line_to(cr, x, y - s);
        cairo_line_to(cr, x, y + s * 0.8);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::bone.withAlpha(0.35));
        cairo_fill(cr);
        cairo_arc(cr, x - s * 0.3, y - s * 0.4, 0.9, 0, 2 * pi);
        Draw::setColour(cr, Palette::bone);
        cairo_fill(cr);
    }
}

// A key lying aslant: ring bow, shaft and bit, in its metal's colour.
void drawKey(cairo_t* cr, double ox, double oy, const Colour& metal, bool onFloor) {
    if (onFloor) {
        Draw::groundShadow(cr, ox + 16, oy + 25, 22);
    }
    cairo_save(cr);
    // Centred in the cell and turned by -π/7, about 26° anticlockwise on screen, the key can be
    // drawn along the x axis.
    cairo_translate(cr, ox + 16, oy + 18);
    cairo_rotate(cr, -pi / 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Ring bow, a shaft from the ring's edge at -3.5 to 11, and two teeth hanging down, all
    // stroked together in one 2.6 px line.
    cairo_arc(cr, -8, 0, 4.5, 0, 2 * pi);
    cairo_move_to(cr, -3.5, 0);
    cairo_line_to(cr, 11, 0);
    cairo_move_to(cr, 7, 0);
    cairo_line_to(cr, 7, 4.5);
    cairo_move_to(cr, 10.5, 0);
    cairo_line_to(cr, 10.5, 3.5);
    Draw::setColour(cr, metal);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    // The highlight is the upper-left quarter of a small arc just inside the ring.
    cairo_arc(cr, -9, -1, 3, pi, 1.5 * pi);
    Draw::setColour(cr, Palette::bone.withAlpha(0.6));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawItemSheet(const std::filesystem::path& path) {
    // Columns: gems, brass key, crypt key, bow on the floor, charm on the floor. Row 0 on the floor, row 1
    // the flat inventory icons of the gems and keys.
    Image image(5 * propSize, 2 * propSize);
    cairo_t* cr = image.context();
    drawGems(cr, 0, 0, true);
    drawKey(cr, propSize, 0, Palette::amberLight, true);
    drawKey(cr, 2 * propSize, 0, Palette::mist, true);
    // The icon row repeats the first three drawings without shadows; its last two cells stay
    // empty, since the bow's and the charm's icons are separate images written with the foes.
    drawGems(cr, 0, propSize, false);
    drawKey(cr, propSize, propSize, Palette::amberLight, false);
    drawKey(cr, 2 * propSize, propSize, Palette::mist, false);
    // The bow lies in the grass.
    const double bx = 3 * propSize;
    // Bow in column 3: a curve from (3, 22) to (29, 22) rising to about y 14.5, with its string
    // straight along y 22.
    Draw::groundShadow(cr, bx + 16, 25, 26);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, bx + 3, 22);
    cairo_curve_to(cr, bx + 10, 12, bx + 22, 12, bx + 29, 22);
    Draw::setColour(cr, Palette::peat.scaled(1.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, bx + 3, 22);
    cairo_line_to(cr, bx + 29, 22);
    Draw::setColour(cr, Palette::bone);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    // The charm glows on its chain.
    const double cx = 4 * propSize + 16;
    // Charm in column 4: a radial glow from amberLight at alpha 0.8 to transparent ember at 9 px,
    // then a 4.5 px disc on top.
    Draw::groundShadow(cr, cx, 25, 16);
    cairo_arc(cr, cx, 18, 9, 0, 2 * pi);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, 18, 0, cx, 18, 9);
    cairo_pattern_add_color_stop_rgba(glow, 0, Palette::amberLight.r, Palette::amberLight.g,
                                      Palette::amberLight.b, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, Palette::ember.r, Palette::ember.g, Palette::ember.b, 0);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, cx, 18, 4.5, 0, 2 * pi);
    Draw::setColour(cr, Palette::ember);
    cairo_fill_preserve(cr);
    Draw::setColour(cr, Palette::amber);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    image.save(path);
}

// A torch on an iron post, 24 × 64, the foot at y 60; its flame flickers over four frames.
void drawTorchSheet(const std::filesystem::path& path) {
    // Four 24 × 64 frames side by side; the post runs from y 22 down to the foot at y 60, where
    // the shadow lies.
    Image image(torchFrames * 24, 64);
    cairo_t* cr = image.context();
    for (int i = 0; i < torchFrames; ++i) {
        const double cx = i * 24 + 12;
        Draw::groundShadow(cr, cx, 60, 10);
        cairo_rectangle(cr, cx - 1.5, 22, 3, 38);
        Draw::setColour(cr, Palette::slate);
        cairo_fill(cr);
        cairo_move_to(cr, cx - 5, 22);
        cairo_line_to(cr, cx + 5, 22);
        cairo_line_to(cr, cx + 3, 28);
        cairo_line_to(cr, cx - 3, 28);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::slateLight);
        cairo_fill(cr);
        // sway gives 0, 1.5, 0 and -1.5 over the four frames, and height alternates between 14 and
        // 16, so the tip sits at y 8 or 6 and leans one way and then the other.
        const double sway = std::sin(i * pi / 2) * 1.5, height = 14 + (i % 2) * 2;
        // The halo is painted over the top of the cup before the flame, so the flame stays solid
        // over it.
        cairo_arc(cr, cx, 16, 10, 0, 2 * pi);
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, 16, 0, cx, 16, 10);
        cairo_pattern_add_color_stop_rgba(halo, 0, Palette::amber.r, Palette::amber.g, Palette::amber.b, 0.5);
        cairo_pattern_add_color_stop_rgba(halo, 1, Palette::amber.r, Palette::amber.g, Palette::amber.b, 0);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        cairo_move_to(cr, cx - 4, 22);
        cairo_curve_to(cr, cx - 5, 16, cx + sway - 1, 12, cx + sway, 22 - height);
        cairo_curve_to(cr, cx + sway + 1, 12, cx + 5, 16, cx + 4, 22);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::amber);
        cairo_fill(cr);
        // An inner flame at 0.6 of the height and half the sway, in the lighter amber.
        cairo_move_to(cr, cx - 2, 22);
        cairo_curve_to(cr, cx - 2, 18, cx + sway * 0.5, 16, cx + sway * 0.5, 22 - height * 0.6);
        cairo_curve_to(cr, cx + 1, 16, cx + 2, 18, cx + 2, 22);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::amberLight);
        cairo_fill(cr);
    }
    image.save(path);
}

// A weathered standing stone, 40 × 72, the foot at y 66, lichen on its lit side.
void drawStandingStone(const std::filesystem::path& path) {
    Image image(40, 72);
    cairo_t* cr = image.context();
    Draw::groundShadow(cr, 20, 66, 30);
    // The left side rises to a rounded peak near (17, 6), and the right side bows out toward x 33
    // before returning to the foot at y 66.
    cairo_move_to(cr, 9, 66);
    cairo_curve_to(cr, 7, 40, 9, 14, 17, 6);
    cairo_curve_to(cr, 24, 4, 30, 12, 31, 24);
    cairo_curve_to(cr, 33, 40, 32, 56, 31, 66);
    cairo_close_path(cr);
    // The stone is lit from the left, with stoneLight at x 8 fading to slate at x 32; the lichen
    // spots also sit on its left half.
    cairo_pattern_t* face = cairo_pattern_create_linear(8, 0, 32, 0);
    cairo_pattern_add_color_stop_rgb(face, 0, Palette::stoneLight.r, Palette::stoneLight.g,
                                     Palette::stoneLight.b);
    cairo_pattern_add_color_stop_rgb(face, 1, Palette::slate.r, Palette::slate.g, Palette::slate.b);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    Draw::setColour(cr, Palette::ink.withAlpha(0.8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (const auto& spot : {std::pair{13.0, 30.0}, std::pair{15.0, 48.0}, std::pair{20.0, 18.0}}) {
        cairo_arc(cr, spot.first, spot.second, 3, 0, 2 * pi);
        Draw::setColour(cr, Palette::mossLight.withAlpha(0.7));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 18, 26);
    cairo_line_to(cr, 22, 34);
    cairo_line_to(cr, 19, 44);
    Draw::setColour(cr, Palette::ink.withAlpha(0.4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    image.save(path);
}

// A thornbush of the moor, 48 × 48, the foot at y 42, dotted with heather-coloured flowers.
void drawThornbush(const std::filesystem::path& path) {
    Image image(48, 48);
    cairo_t* cr = image.context();
    Draw::groundShadow(cr, 24, 42, 38);
    // Four overlapping clumps, each with its own diagonal gradient from mossLight at the upper
    // left to moss at half brightness at the lower right, so each looks rounded.
    const struct { double x, y, r; } clumps[] = {{16, 30, 10}, {30, 30, 10}, {23, 22, 11}, {24, 34, 9}};
    for (const auto& clump : clumps) {
        cairo_arc(cr, clump.x, clump.y, clump.r, 0, 2 * pi);
        cairo_pattern_t* leaves = cairo_pattern_create_linear(clump.x - clump.r, clump.y - clump.r,
                                                              clump.x + clump.r, clump.y + clump.r);
        cairo_pattern_add_color_stop_rgb(leaves, 0, Palette::mossLight.r, Palette::mossLight.g,
                                         Palette::mossLight.b);
        cairo_pattern_add_color_stop_rgb(leaves, 1, Palette::moss.r * 0.5, Palette::moss.g * 0.5,
                                         Palette::moss.b * 0.5);
        cairo_set_source(cr, leaves);
        cairo_fill(cr);
        cairo_pattern_destroy(leaves);
    }
    for (int k = 0; k < 9; ++k) {
        // Each flower turns 2.4 rad from the last and steps outward (5 to 13 px across, 3 to 7.8
        // down), spreading the nine dots over the bush around (23, 27).
        const double a = k * 2.4;
        cairo_arc(cr, 23 + std::cos(a) * (5 + k), 27 + std::sin(a) * (3 + k * 0.6), 1.4, 0, 2 * pi);
        Draw::setColour(cr, Palette::heatherLight);
        cairo_fill(cr);
    }
    image.save(path);
}

// The crypt's portal: a standing ring of stone, 64 × 96 with the foot at y 88, filled by a swirl of
// heather light turning over six frames; dark, the ring stands empty.
void drawPortalSheet(const std::filesystem::path& path) {
    // Seven 64 × 96 frames: six lit ones and then the dark ring at x 384, which portalDark0 cuts
    // out.
    Image image((portalFrames + 1) * 64, 96);
    cairo_t* cr = image.context();
    for (int i = 0; i <= portalFrames; ++i) {
        const bool dark = i == portalFrames;
        const double cx = i * 64 + 32, cy = 52;
        Draw::groundShadow(cr, cx, 88, 44);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Every circle in the portal is drawn under a 0.75 horizontal scale, so the ring is 48 px
        // wide and 64 tall.
        cairo_scale(cr, 0.75, 1);
        // The inner circle is traced in the opposite direction, so under cairo's default winding
        // rule it cancels the outer one and leaves a hole, making a ring 8 units thick.
        cairo_arc(cr, 0, 0, 32, 0, 2 * pi);
        cairo_arc_negative(cr, 0, 0, 24, 2 * pi, 0);
        cairo_restore(cr);
        Draw::setColour(cr, Palette::stone.scaled(Light::leftFace));
        cairo_fill(cr);
        if (!dark) {
            for (int arm = 0; arm < 3; ++arm) {
                // Each frame turns the arms a further 20° (2π / 18), so over the six frames they
                // turn 120°, the spacing between two arms.
                const double start = 2 * pi * (arm / 3.0 + i / double(portalFrames) / 3.0);
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_scale(cr, 0.75, 1);
                // Clears the current point, so the spiral starts a fresh path instead of joining
                // the previous one.
                cairo_new_path(cr);
                for (int k = 0; k <= 20; ++k) {
                    // Twenty-one points 0.2 rad apart, with the radius falling from 22 to 2: each
                    // arm spirals inward over 4 rad.
                    const double a = start + k * 0.2, r = 22 * (1 - k / 22.0);
                    if (k == 0) {
                        cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
                    } else {
                        cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
                    }
                }
                // The path is built under the scale but stroked after the restore, so the 3 px
                // line keeps its width instead of being squeezed to 0.75.
                cairo_restore(cr);
                Draw::setColour(cr, (arm == 0 ? Palette::heatherLight : Palette::mist).withAlpha(0.85));
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, 0.75, 1);
            cairo_arc(cr, 0, 0, 24, 0, 2 * pi);
            cairo_restore(cr);
            // The gradient is a circle of radius 24, while the ellipse is only 18 wide each side,
            // so at its sides the light fades just three quarters of the way toward heather.
            cairo_pattern_t* light = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 24);
            cairo_pattern_add_color_stop_rgba(light, 0, Palette::bone.r, Palette::bone.g, Palette::bone.b,
                                              0.7);
            cairo_pattern_add_color_stop_rgba(light, 1, Palette::heather.r, Palette::heather.g,
                                              Palette::heather.b, 0.3);
            cairo_set_source(cr, light);
            cairo_fill(cr);
            cairo_pattern_destroy(light);
        }
        // The ring's lit rim and its foot stones.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.75, 1);
        // Angles π to 1.5π run from the left to the top, so the light rim covers the ring's
        // upper-left quarter.
        cairo_arc(cr, 0, 0, 32, pi, 1.5 * pi);
        cairo_restore(cr);
        Draw::setColour(cr, Palette::stoneLight);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The foot stones lie from y 82 to 89, under the ring's lowest point at y 84 and across
        // the foot at y 88.
        Draw::roundedRect(cr, cx - 20, 82, 40, 7, 2);
        Draw::setColour(cr, Palette::slate);
        cairo_fill(cr);
    }
    image.save(path);
}

Strip still(const std::string& name, const std::string& image, double x, double y, int width, int height,
            double footY) {
    // A single still frame, anchored at its horizontal centre and at footY.
    return {name, image, x, y, 1, 1, 0, width, height, width / 2.0, footY};
}

std::string propSkins() {
    const std::string items = "images/moorkeep/props/items.png";
    const std::vector<Strip> strips = {
        still("gems0", items, 0, 0, propSize, propSize, 24),
        still("brassKey0", items, propSize, 0, propSize, propSize, 24),
        still("cryptKey0", items, 2 * propSize, 0, propSize, propSize, 24),
        still("bow0", items, 3 * propSize, 0, propSize, propSize, 24),
        still("charm0", items, 4 * propSize, 0, propSize, propSize, 24),
        // Icons are drawn flat by the inventory list, from their top-left corner.
        {"gemsIcon", items, 0, propSize, 1, 1, 0, propSize, propSize, 0, 0},
        {"brassKeyIcon", items, propSize, propSize, 1, 1, 0, propSize, propSize, 0, 0},
        {"cryptKeyIcon", items, 2 * propSize, propSize, 1, 1, 0, propSize, propSize, 0, 0},
        {"torch0", "images/moorkeep/props/torch.png", 0, 0, torchFrames, 8, 1, 24, 64, 12, 60},
        still("standingStone0", "images/moorkeep/props/standingStone.png", 0, 0, 40, 72, 66),
        still("thornbush0", "images/moorkeep/props/thornbush.png", 0, 0, 48, 48, 42),
        still("stairs0", "images/moorkeep/props/stairs.png", 0, 0, 64, 48, 32),
        {"portal0", "images/moorkeep/props/portal.png", 0, 0, portalFrames, 10, 1, 64, 96, 32, 88},
        still("portalDark0", "images/moorkeep/props/portal.png", portalFrames * 64, 0, 64, 96, 88),
    };
    // List and sections keep the strips' order: first every "name =" line under [Skins], then each
    // strip's section.
    std::string list =
        "; The props of Moor Keep, one facing direction each, and the new items' icons.\n[Skins]\n";
    std::string sections;
    for (const Strip& strip : strips) {
        list += strip.name + " =\n";
        sections += CellarFoes::section(strip);
    }
    return list + sections;
}

} // namespace

// The returned paths name the same files written here; stairs.png comes from The Cellar's
// generator and is read as one 64 × 48 frame with its foot at y 32.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    const std::filesystem::path props = folder / "images/moorkeep/props";
    drawItemSheet(props / "items.png");
    drawTorchSheet(props / "torch.png");
    drawStandingStone(props / "standingStone.png");
    drawThornbush(props / "thornbush.png");
    CellarProps::drawStairs(props / "stairs.png");
    drawPortalSheet(props / "portal.png");
    saveText(folder / "MoorPropSkins.txt", propSkins());
    return {"images/moorkeep/props/items.png",
            "images/moorkeep/props/torch.png",
            "images/moorkeep/props/standingStone.png",
            "images/moorkeep/props/thornbush.png",
            "images/moorkeep/props/stairs.png",
            "images/moorkeep/props/portal.png",
            "MoorPropSkins.txt"};
}

} // namespace MoorKeepProps
