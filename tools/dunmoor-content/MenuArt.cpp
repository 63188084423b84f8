#include "MenuArt.h"

#include "Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace MenuArt {

namespace {

double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A colour part of the way from a to b.
Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// One colour stop of a cairo gradient.
struct Stop {
    double offset;
    Colour colour;
};

void addStops(cairo_pattern_t* pattern, const std::vector<Stop>& stops) {
    for (const Stop& stop : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.colour.r, stop.colour.g, stop.colour.b,
                                          stop.colour.a);
    }
}

// ---- The moor: hills and moon ----

// A point of a crest line: x as a fraction of the hills' width, y in pixels below their top line.
struct CrestPoint {
    double x;
    double y;
};

// A crest line from the left edge to the right: its start, then cubic pieces of two controls and an end.
struct Crest {
    CrestPoint start;
    std::vector<std::array<CrestPoint, 3>> pieces;

    double highest() const {
        double y = start.y;
        for (const auto& piece : pieces) {
            for (const CrestPoint& point : piece) {
                y = std::min(y, point.y);
            }
        }
        return y;
    }
};

// How a line of hills is filled, and how the light catches its crest.
struct HillLook {
    std::vector<Stop> body; // down from the crest's highest point to the bottom
    std::vector<Stop> rim;  // along the crest from left to right
    double rimWidth;
};

// The rolling crest the logo stands on.
const Crest logoCrest{{0, 18}, {{{{0.18, -4}, {0.32, 10}, {0.48, 6}}}, {{{0.64, 2}, {0.78, -10}, {1, 12}}}}};

void traceCrest(cairo_t* cr, const Crest& crest, double width, double top) {
    for (const auto& [first, second, end] : crest.pieces) {
        cairo_curve_to(cr, first.x * width, top + first.y, second.x * width, top + second.y, end.x * width,
                       top + end.y);
    }
}

// A line of moor hills filled from its crest down to `bottom`, with a thin line of light along the crest.
void drawHills(cairo_t* cr, const Crest& crest, const HillLook& look, double width, double top,
               double bottom) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, bottom);
    cairo_line_to(cr, crest.start.x * width, top + crest.start.y);
    traceCrest(cr, crest, width, top);
    cairo_line_to(cr, width, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top + crest.highest(), 0, bottom);
    addStops(fill, look.body);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);

    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, width, 0);
    addStops(rim, look.rim);
    cairo_move_to(cr, crest.start.x * width, top + crest.start.y);
    traceCrest(cr, crest, width, top);
    cairo_set_line_width(cr, look.rimWidth);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

// The glow around the moon, from `inner` to `outer` moon radii from its centre.
struct Halo {
    double inner;
    double outer;
    std::vector<Stop> stops;
};

// A crescent moon, lit on its upper-left side like everything else.
void drawMoon(cairo_t* cr, double cx, double cy, double radius, const Halo& glow) {
    cairo_pattern_t* halo =
        cairo_pattern_create_radial(cx, cy, radius * glow.inner, cx, cy, radius * glow.outer);
    addStops(halo, glow.stops);
    cairo_set_source(cr, halo);
    cairo_arc(cr, cx, cy, radius * glow.outer, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);

    cairo_push_group(cr);
    cairo_pattern_t* disc = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    cairo_pattern_add_color_stop_rgb(disc, 0, Palette::bone.r, Palette::bone.g, Palette::bone.b);
    cairo_pattern_add_color_stop_rgb(disc, 1, Palette::amberLight.r, Palette::amberLight.g,
                                     Palette::amberLight.b);
    cairo_set_source(cr, disc);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    // The dark part faces away from the light: cut it out toward the lower right.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, cx + radius * 0.42, cy + radius * 0.22, radius * 0.86, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void drawLogo(const std::filesystem::path& path) {
    Image image(320, 128);
    cairo_t* cr = image.context();
    drawMoon(cr, 268, 30, 17,
             {0.8, 2.2, {{0, Palette::amberLight.withAlpha(0.25)}, {1, Palette::amberLight.withAlpha(0)}}});
    // The hills fade out below, and their crest catches the last light on its left slopes.
    drawHills(
        cr, logoCrest,
        {{{0, Palette::slateLight}, {0.55, Palette::slate.withAlpha(0.85)}, {1, Palette::night.withAlpha(0)}},
         {{0, Palette::amber.withAlpha(0)},
          {0.25, Palette::amberLight.withAlpha(0.9)},
          {0.75, Palette::amber.withAlpha(0.5)},
          {1, Palette::amber.withAlpha(0)}},
         1.5},
        320, 86, 128);

    const std::string title = "Dunmoor";
    Draw::font(cr, "DejaVu Serif", true, 54);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, title.c_str(), &extents);
    const double x = std::round(160 - (extents.x_bearing + extents.width / 2));
    const double baseline = 88;

    cairo_move_to(cr, x + Light::shadowX, baseline + Light::shadowY);
    cairo_text_path(cr, title.c_str());
    Draw::setColour(cr, Palette::ink.withAlpha(0.75));
    cairo_fill(cr);

    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, title.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 5);
    Draw::setColour(cr, Palette::ink);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, baseline - 40, 0, baseline + 2);
    cairo_pattern_add_color_stop_rgb(gold, 0, Palette::amberLight.r, Palette::amberLight.g,
                                     Palette::amberLight.b);
    cairo_pattern_add_color_stop_rgb(gold, 0.5, Palette::amber.r, Palette::amber.g, Palette::amber.b);
    cairo_pattern_add_color_stop_rgb(gold, 1, Palette::ember.r, Palette::ember.g, Palette::ember.b);
    cairo_set_source(cr, gold);
    cairo_fill(cr);
    cairo_pattern_destroy(gold);

    // A thin bevel: the letters' upper-left rims catch the light.
    cairo_save(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, title.c_str());
    cairo_clip(cr);
    cairo_move_to(cr, x + 1.5, baseline + 1.5);
    cairo_text_path(cr, title.c_str());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, 320, 128);
    Draw::setColour(cr, Palette::bone.withAlpha(0.55));
    cairo_fill(cr);
    cairo_restore(cr);

    image.save(path);
}

// ---- The title backdrop ----

constexpr int backdropWidth = 1024;
constexpr int backdropHeight = 768;
// The backdrop's horizon, where the sky is palest and the farthest hills stand.
constexpr double horizon = 470;
// The title buttons stand left of calmRight and below calmTop (the backdrop drawn over the whole window):
// no stars and no bright light there, so their plates and labels read.
constexpr double calmRight = 640;
constexpr double calmTop = 150;
// The moon, high on the left, clear of the logo in the top right.
constexpr double moonX = 200, moonY = 88, moonRadius = 30;

// The sky straight overhead: bluer and darker than any colour the lit world needs.
constexpr Colour deepSky{0.027, 0.035, 0.078};

void drawNightSky(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
    addStops(sky, {{0, deepSky},
                   {0.5, mix(deepSky, Palette::night, 0.75)},
                   {0.88, mix(Palette::night, Palette::slate, 0.55)},
                   {1, mix(Palette::slate, Palette::heather, 0.22)}});
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

// Faint stars, the same on every build, thinning toward the horizon; none in the calm corner or the moon's
// glow.
void drawStars(cairo_t* cr) {
    // mt19937's sequence is fixed by the standard; the numbers are turned into fractions here rather than by
    // a distribution, whose results the standard leaves to each library.
    std::mt19937 scatter(1873);
    const auto next = [&scatter] { return scatter() / 4294967296.0; };
    for (int i = 0; i < 160; ++i) {
        const double x = next() * backdropWidth;
        const double y = std::pow(next(), 1.4) * horizon;
        const double size = next(), shade = next();
        if ((x < calmRight && y > calmTop) || std::hypot(x - moonX, y - moonY) < moonRadius * 3.5) {
            continue;
        }
        const double alpha = (0.25 + 0.5 * size * size) * std::pow(1 - y / horizon, 0.8);
        const double radius = 0.5 + size * size * size;
        const Colour colour = mix(Palette::bone, Palette::mist, shade);
        if (size > 0.9) {
            cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius * 5);
            addStops(glow, {{0, colour.withAlpha(alpha * 0.3)}, {1, colour.withAlpha(0)}});
            cairo_set_source(cr, glow);
            cairo_arc(cr, x, y, radius * 5, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
        }
        Draw::setColour(cr, colour.withAlpha(alpha));
        cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A far keep on the ridge with one lit window; the hills drawn after it hide its foot at `base`.
void drawKeep(cairo_t* cr, double x, double base, const Colour& colour) {
    cairo_rectangle(cr, x, base - 76, 24, 76);
    cairo_rectangle(cr, x - 2, base - 79, 28, 4);
    for (int k = 0; k < 3; ++k) {
        cairo_rectangle(cr, x - 2 + k * 11, base - 86, 6, 8);
    }
    cairo_rectangle(cr, x + 24, base - 44, 46, 44);
    for (int k = 0; k < 4; ++k) {
        cairo_rectangle(cr, x + 27 + k * 11, base - 49, 5, 6);
    }
    Draw::setColour(cr, colour);
    cairo_fill(cr);

    const double wx = x + 12, wy = base - 58;
    cairo_pattern_t* glow = cairo_pattern_create_radial(wx, wy, 0, wx, wy, 14);
    addStops(glow, {{0, Palette::amber.withAlpha(0.3)}, {1, Palette::amber.withAlpha(0)}});
    cairo_set_source(cr, glow);
    cairo_arc(cr, wx, wy, 14, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_rectangle(cr, wx - 2, wy - 4, 4, 7);
    Draw::setColour(cr, Palette::amberLight.withAlpha(0.9));
    cairo_fill(cr);
}

// A wisp of low mist: a soft ellipse centred on (cx, cy).
void drawMist(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* wisp = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    addStops(wisp, {{0, Palette::mist.withAlpha(alpha)},
                    {0.5, Palette::mist.withAlpha(alpha * 0.45)},
                    {1, Palette::mist.withAlpha(0)}});
    cairo_set_source(cr, wisp);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(wisp);
    cairo_restore(cr);
}

// Lays a round wash over the whole picture, its stops running from `inner` to `reach` around (cx, cy).
void wash(cairo_t* cr, double cx, double cy, double inner, double reach, const std::vector<Stop>& stops) {
    cairo_pattern_t* dark = cairo_pattern_create_radial(cx, cy, inner, cx, cy, reach);
    addStops(dark, stops);
    cairo_set_source(cr, dark);
    cairo_paint(cr);
    cairo_pattern_destroy(dark);
}

// The title screen's backdrop: the moor at night under the moon, three lines of hills darkening toward
// the front with low mist between them.
void drawTitleBackdrop(const std::filesystem::path& path) {
    Image image(backdropWidth, backdropHeight);
    cairo_t* cr = image.context();
    const double width = backdropWidth, bottom = backdropHeight;
    drawNightSky(cr);
    drawStars(cr);
    drawMoon(cr, moonX, moonY, moonRadius,
             {0.9,
              6,
              {{0, Palette::amberLight.withAlpha(0.22)},
               {0.08, Palette::amberLight.withAlpha(0.12)},
               {0.3, Palette::bone.withAlpha(0.04)},
               {1, Palette::bone.withAlpha(0)}}});

    // The farthest ridge, highest on the right where the keep stands, palest in the moon's haze.
    const Crest farCrest{{0, 34},
                         {{{{0.08, 26}, {0.16, 6}, {0.26, 10}}},
                          {{{0.36, 14}, {0.46, 30}, {0.56, 20}}},
                          {{{0.64, 12}, {0.70, -20}, {0.80, -22}}},
                          {{{0.90, -24}, {0.95, 0}, {1, 10}}}}};
    const double farTop = horizon - 30;
    const Colour farColour = mix(Palette::slate, Palette::night, 0.35);
    drawKeep(cr, 0.78 * width, farTop + 12, mix(farColour, Palette::ink, 0.45));
    drawHills(cr, farCrest,
              {{{0, farColour}, {1, mix(Palette::night, Palette::ink, 0.3)}},
               {{0, Palette::amberLight.withAlpha(0.05)},
                {0.2, Palette::amberLight.withAlpha(0.3)},
                {0.55, Palette::bone.withAlpha(0.12)},
                {1, Palette::bone.withAlpha(0.04)}},
               1.4},
              width, farTop, bottom);
    for (const auto& [cx, cy, rx, ry, alpha] :
         {std::array<double, 5>{120, 505, 170, 10, 0.04}, std::array<double, 5>{420, 522, 210, 13, 0.08},
          std::array<double, 5>{700, 548, 260, 16, 0.15}, std::array<double, 5>{960, 530, 200, 14, 0.12}}) {
        drawMist(cr, cx, cy, rx, ry, alpha);
    }

    const Crest middleCrest{{0, -22},
                            {{{{0.10, -30}, {0.20, -28}, {0.30, -14}}},
                             {{{0.42, 2}, {0.52, 26}, {0.64, 24}}},
                             {{{0.76, 22}, {0.88, -6}, {1, 0}}}}};
    drawHills(cr, middleCrest,
              {{{0, mix(Palette::night, Palette::slate, 0.15)},
                {0.3, Palette::night},
                {1, mix(Palette::night, Palette::ink, 0.6)}},
               {{0, Palette::amberLight.withAlpha(0.02)},
                {0.3, Palette::amberLight.withAlpha(0.16)},
                {0.7, Palette::bone.withAlpha(0.06)},
                {1, Palette::bone.withAlpha(0.02)}},
               1.2},
              width, 540, bottom);
    for (const auto& [cx, cy, rx, ry, alpha] :
         {std::array<double, 5>{560, 650, 200, 14, 0.06}, std::array<double, 5>{820, 660, 280, 18, 0.10}}) {
        drawMist(cr, cx, cy, rx, ry, alpha);
    }

    // The nearest hill swells on the left, so the ground under the buttons is the darkest.
    const Crest frontCrest{{0, -40},
                           {{{{0.10, -52}, {0.22, -44}, {0.34, -20}}},
                            {{{0.44, 0}, {0.56, 30}, {0.70, 26}}},
                            {{{0.82, 22}, {0.92, 4}, {1, 8}}}}};
    drawHills(cr, frontCrest,
              {{{0, mix(Palette::ink, Palette::night, 0.3)}, {1, Palette::ink.scaled(0.4)}},
               {{0, Palette::amberLight.withAlpha(0)},
                {0.35, Palette::amberLight.withAlpha(0.1)},
                {0.8, Palette::bone.withAlpha(0.04)},
                {1, Palette::bone.withAlpha(0)}},
               1},
              width, 650, bottom);

    // The lower left, under the buttons, sinks into the dark; the edges dim a little all round.
    wash(cr, 0, bottom, 0, 760,
         {{0, Palette::ink.withAlpha(0.6)},
          {0.55, Palette::ink.withAlpha(0.3)},
          {1, Palette::ink.withAlpha(0)}});
    wash(cr, width / 2, bottom / 2, 380, 700,
         {{0, Palette::ink.withAlpha(0)}, {1, Palette::ink.withAlpha(0.5)}});
    image.save(path);
}

// ---- Buttons ----

// Where a button plate lies and how big it is, with the amber studs at its two ends.
struct Plate {
    double x, y, width, height, radius;
    double studInset;  // from either end of the plate to a stud's centre
    double studWidth;  // of one stud's diamond
    double studHeight; // of one stud's diamond
};

// A slate plate with a gold edge and an amber stud at each end, its shadow cast away from the light.
// `lift` raises every colour of the plate toward white: 0 is the plate at rest, 1 would be plain white.
void drawPlate(cairo_t* cr, const Plate& plate, double lift) {
    const Colour white{1, 1, 1};
    const auto lit = [&](const Colour& colour) { return mix(colour, white.withAlpha(colour.a), lift); };
    // Outlines keep most of their dark, so that a lit plate still has an edge against the screen.
    const Colour outline = mix(Palette::ink, white, lift * 0.4);
    const double x = plate.x, y = plate.y, w = plate.width, h = plate.height, r = plate.radius;

    Draw::roundedRect(cr, x + Light::shadowX, y + Light::shadowY, w, h, r);
    Draw::setColour(cr, Palette::ink.withAlpha(0.55));
    cairo_fill(cr);

    Draw::roundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    addStops(body, {{0, lit(Palette::slateLight)}, {0.45, lit(Palette::slate)}, {1, lit(Palette::night)}});
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 2);
    Draw::setColour(cr, outline);
    cairo_stroke(cr);

    // Bevel: the upper-left rim catches the light, the lower-right one falls into shade.
    Draw::roundedRect(cr, x + 2.5, y + 2.5, w - 5, h - 5, r - 2);
    cairo_pattern_t* rim = cairo_pattern_create_linear(x, y, x + w * 0.35, y + h * 1.6);
    addStops(rim, {{0, Palette::bone.withAlpha(0.5)},
                   {0.5, Palette::bone.withAlpha(0)},
                   {1, Palette::ink.withAlpha(0.6)}});
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    // The gold edge inside the bevel, bright along the top and burnt along the bottom.
    const double inset = 2.5 + h * 0.05;
    Draw::roundedRect(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, r - inset * 0.6);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, y + inset, 0, y + h - inset);
    addStops(gold, {{0, lit(Palette::amberLight)}, {0.5, lit(Palette::amber)}, {1, lit(Palette::ember)}});
    cairo_set_source(cr, gold);
    cairo_set_line_width(cr, std::max(1.2, h / 40));
    cairo_stroke(cr);
    cairo_pattern_destroy(gold);

    const double hw = plate.studWidth / 2, hh = plate.studHeight / 2, cy = y + h / 2;
    for (double cx : {x + plate.studInset, x + w - plate.studInset}) {
        Draw::diamond(cr, cx, cy, plate.studWidth, plate.studHeight);
        Draw::setColour(cr, lit(Palette::ember));
        cairo_fill_preserve(cr);
        Draw::setColour(cr, outline);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The two upper facets face the light, the left one squarely.
        cairo_move_to(cr, cx, cy - hh);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx - hw, cy);
        cairo_close_path(cr);
        Draw::setColour(cr, lit(Palette::amberLight));
        cairo_fill(cr);
        cairo_move_to(cr, cx, cy - hh);
        cairo_line_to(cr, cx + hw, cy);
        cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
        Draw::setColour(cr, lit(Palette::amber));
        cairo_fill(cr);
    }
}

// A pause menu button: a plate at rest with a bone label.
void drawPauseButton(const std::filesystem::path& path, const std::string& label) {
    const double width = 280, height = 64;
    Image image(static_cast<int>(width), static_cast<int>(height));
    cairo_t* cr = image.context();
    const Plate plate{4, 4, width - 12, height - 13, 10, 20, 12, 16};
    drawPlate(cr, plate, 0);
    Draw::font(cr, "DejaVu Sans", true, 22);
    Draw::centredText(cr, label, plate.x + plate.width / 2, plate.y + plate.height / 2 + 8, Palette::bone,
                      Palette::ink.withAlpha(0.9), 1.5);
    image.save(path);
}

// How far title button frame i is lifted toward white: a flash that settles by frame 20 and holds there.
double buttonFlash(int frame) {
    return 1.0 - smoothstep(frame / 20.0);
}

// One frame of the title button: the pause buttons' plate, lit by the flash and left without a label,
// which the menu writes over it in its own font.
void drawTitleButtonFrame(cairo_t* cr, double ox, double oy, int frame) {
    // The plate covers the menu's hit box (30 to 130 down the frame); the right stud stays clear of the
    // longest label, which the menu starts 170 in.
    const Plate plate{ox + 8, oy + 36, buttonWidth - 20, 90, 16, 16, 14, 20};
    drawPlate(cr, plate, 0.9 * buttonFlash(frame));

    // A sheen sweeps across the plate while it is bright.
    if (frame >= 1 && frame <= 14) {
        const double x = plate.x, y = plate.y, w = plate.width, h = plate.height;
        const double t = (frame - 1) / 13.0;
        const double sx = x - 80 + t * (w + 160);
        cairo_save(cr);
        Draw::roundedRect(cr, x + 2, y + 2, w - 4, h - 4, plate.radius - 2);
        cairo_clip(cr);
        cairo_pattern_t* sheen = cairo_pattern_create_linear(sx - 40, 0, sx + 40, 0);
        cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(sheen, 0.5, 1, 1, 1, 0.55 * (1 - t * 0.5));
        cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
        cairo_matrix_t skew;
        cairo_matrix_init(&skew, 1, 0, -0.45, 1, 0.45 * (y + h / 2), 0);
        cairo_pattern_set_matrix(sheen, &skew);
        cairo_set_source(cr, sheen);
        cairo_paint(cr);
        cairo_pattern_destroy(sheen);
        cairo_restore(cr);
    }
}

void drawTitleButtonSheet(const std::filesystem::path& path) {
    Image image(buttonColumns * buttonWidth, buttonRows * buttonHeight);
    for (int i = 0; i < buttonFrames; ++i) {
        cairo_t* cr = image.context();
        cairo_save(cr);
        const double ox = (i % buttonColumns) * buttonWidth;
        const double oy = (i / buttonColumns) * buttonHeight;
        cairo_rectangle(cr, ox, oy, buttonWidth, buttonHeight);
        cairo_clip(cr);
        drawTitleButtonFrame(cr, ox, oy, i);
        cairo_restore(cr);
    }
    image.save(path);
}

std::string menuSkins() {
    const std::string size = std::to_string(buttonWidth) + ", " + std::to_string(buttonHeight);
    return "; Skins of the title screen. The menu tints each button: its colour multiplies the sheet's.\n"
           "[Skins]\n"
           "titleButton = title screen button\n"
           "\n"
           "; A white flash that settles to the plate's own slate by frame 20: the resting look of\n"
           "; buttons not hovered.\n"
           "[titleButton]\n"
           "frames = " +
           std::to_string(buttonFrames) +
           "\n"
           "fps = 24\n"
           "loop = 1\n"
           "sheetImage = images/titleButton.png\n"
           "sheetPosition = { 0, 0 }\n"
           "sheetDimensions = { " +
           std::to_string(buttonColumns) + ", " + std::to_string(buttonRows) +
           " }\n"
           "frameDimensions = { " +
           size +
           " }\n"
           "dimensions = { " +
           size +
           " }\n"
           "framePivot = { 0, 0 }\n"
           "frameLinearFilter = 1\n";
}

// The game's icon at `size` pixels, drawn on a 256-unit square: a crescent moon over the keep on its hill,
// in a rounded tile of night sky, so that it reads among other programs' icons down to 16 pixels.
void drawIcon(const std::filesystem::path& path, int size) {
    Image image(size, size);
    cairo_t* cr = image.context();
    cairo_scale(cr, size / 256.0, size / 256.0);
    Draw::roundedRect(cr, 8, 8, 240, 240, 44);
    cairo_clip_preserve(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 8, 0, 248);
    addStops(sky, {{0, deepSky}, {0.55, Palette::night}, {1, mix(Palette::slate, Palette::heather, 0.35)}});
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    drawMoon(cr, 76, 74, 38,
             {0.9, 2.4, {{0, Palette::amberLight.withAlpha(0.35)}, {1, Palette::amberLight.withAlpha(0)}}});
    // The keep, larger than on the backdrop: its tower and hall stand on the hill's crest.
    cairo_save(cr);
    cairo_translate(cr, 112, 206);
    cairo_scale(cr, 1.45, 1.45);
    drawKeep(cr, 0, 0, Palette::ink);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 256);
    cairo_line_to(cr, 0, 200);
    cairo_curve_to(cr, 60, 186, 120, 214, 170, 204);
    cairo_curve_to(cr, 210, 196, 236, 190, 256, 196);
    cairo_line_to(cr, 256, 256);
    cairo_close_path(cr);
    cairo_pattern_t* hill = cairo_pattern_create_linear(0, 186, 0, 248);
    addStops(hill, {{0, mix(Palette::peat, Palette::heather, 0.4)}, {1, Palette::ink}});
    cairo_set_source(cr, hill);
    cairo_fill(cr);
    cairo_pattern_destroy(hill);
    cairo_reset_clip(cr);

    // A thin light edge keeps the tile apart from a dark panel.
    Draw::roundedRect(cr, 9, 9, 238, 238, 43);
    cairo_set_line_width(cr, 3);
    Draw::setColour(cr, Palette::slateLight.withAlpha(0.8));
    cairo_stroke(cr);
    image.save(path);
}

} // namespace

std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    const std::vector<std::filesystem::path> files = {
        "images/loading.png",     "images/resumeGame.png",    "images/backToMenu.png", "images/options.png",
        "images/titleButton.png", "images/titleBackdrop.png", "MenuSkins.txt"};
    drawLogo(folder / files[0]);
    drawPauseButton(folder / files[1], "Resume Game");
    drawPauseButton(folder / files[2], "Back to Menu");
    drawPauseButton(folder / files[3], "Options");
    drawTitleButtonSheet(folder / files[4]);
    drawTitleBackdrop(folder / files[5]);
    saveText(folder / files[6], menuSkins());
    return files;
}

std::vector<std::filesystem::path> writeIcons(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const int size : iconSizes) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        files.push_back(std::filesystem::path("hicolor") / square / "apps" / "dunmoor.png");
        drawIcon(folder / files.back(), size);
    }
    return files;
}

} // namespace MenuArt
