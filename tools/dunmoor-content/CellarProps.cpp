/*
 * Draws the Cellar's props (a key, a heap of coins, a barrel and stairs going down), writes their
 * skins and two inventory icons into PropSkins.txt, and renders two tunes as MP3. write() is the
 * entry point: each draw function makes its own Image and saves it, propSkins() builds the text,
 * and tune() joins synthesised tones before encoding. drawStairs sits outside the anonymous
 * namespace because the header declares it for use elsewhere. The returned paths are written out
 * by hand and must match what is saved.
 */
#include "CellarProps.h"

#include "Image.h"
#include "Palette.h"
#include "audio/ToneMp3.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace CellarProps {

namespace {

// Side of the key, coin and icon pictures. The barrel is one wide and two tall, and the stairs are
// 64 × 48.
constexpr int propSize = 32;
constexpr double pi = 3.14159265358979323846;

void drawKey(const std::filesystem::path& path) {
    Image image(propSize, propSize);
    cairo_t* cr = image.context();
    // The key lies flat, so its shadow is centred on the picture at y 27.
    Draw::groundShadow(cr, 16, 27, 22);
    cairo_set_line_width(cr, 3);
    // The bow is a ring of radius 5 stroked 3 wide. Its right edge at x 15 is where the shaft
    // starts.
    cairo_arc(cr, 10, 18, 5, 0, 2 * pi);
    Draw::setColour(cr, Palette::amber);
    cairo_stroke(cr);
    cairo_move_to(cr, 15, 18);
    cairo_line_to(cr, 27, 18);
    // Two teeth hang down from the shaft, at x 23 and at its end, x 27, and both are stroked with
    // the shaft.
    cairo_move_to(cr, 23, 18);
    cairo_line_to(cr, 23, 23);
    cairo_move_to(cr, 27, 18);
    cairo_line_to(cr, 27, 22);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    // A quarter arc from pi to 1.5 pi is the bow's upper-left side, the side facing the light.
    cairo_arc(cr, 9, 17, 4, pi, 1.5 * pi);
    Draw::setColour(cr, Palette::amberLight);
    cairo_stroke(cr);
    image.save(path);
}

void drawCoins(const std::filesystem::path& path) {
    Image image(propSize, propSize);
    cairo_t* cr = image.context();
    Draw::groundShadow(cr, 16, 26, 24);
    // Lower coins come first, so each higher coin is painted over the ones below it in the heap.
    const double coins[][2] = {{11, 23}, {20, 24}, {15, 20}, {22, 19}, {13, 16}, {18, 14}};
    for (const auto& coin : coins) {
        // The ellipse is built in scaled space: 10 px wide and 5.5 px tall. The restore comes
        // before stroking, so the 1 px rim is not squashed.
        cairo_save(cr);
        cairo_translate(cr, coin[0], coin[1]);
        cairo_scale(cr, 1.0, 0.55);
        cairo_arc(cr, 0, 0, 5, 0, 2 * pi);
        cairo_restore(cr);
        Draw::setColour(cr, Palette::amber);
        cairo_fill_preserve(cr);
        Draw::setColour(cr, Palette::ember);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // A short glint on each coin's upper-left, drawn after its rim so it stays on top.
        cairo_move_to(cr, coin[0] - 2, coin[1] - 1);
        cairo_line_to(cr, coin[0] + 1, coin[1] - 1.5);
        Draw::setColour(cr, Palette::amberLight);
        cairo_stroke(cr);
    }
    image.save(path);
}

void drawBarrel(const std::filesystem::path& path) {
    Image image(propSize, 2 * propSize);
    cairo_t* cr = image.context();
    Draw::groundShadow(cr, 16, 58, 28);
    // Staves, lit on the left.
    cairo_pattern_t* wood = cairo_pattern_create_linear(4, 0, 28, 0);
    cairo_pattern_add_color_stop_rgb(wood, 0, Palette::ember.r, Palette::ember.g, Palette::ember.b);
    cairo_pattern_add_color_stop_rgb(wood, 1, Palette::peat.r, Palette::peat.g, Palette::peat.b);
    cairo_move_to(cr, 6, 24);
    // The sides bow out. At the curve's middle, x is (6 + 3·2 + 3·2 + 6)/8 = 3, so the barrel is
    // widest at x 3 to 29 and 20 wide at top and bottom.
    cairo_curve_to(cr, 2, 38, 2, 46, 6, 58);
    cairo_line_to(cr, 26, 58);
    cairo_curve_to(cr, 30, 46, 30, 38, 26, 24);
    cairo_close_path(cr);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    // Hoops.
    cairo_set_line_width(cr, 2);
    Draw::setColour(cr, Palette::slate);
    // Each hoop sags 2.25 px at its middle, since the controls lie 3 below the ends. Each is
    // stroked on its own, inside the loop.
    for (double y : {30.0, 41.0, 52.0}) {
        cairo_move_to(cr, 4, y);
        cairo_curve_to(cr, 10, y + 3, 22, y + 3, 28, y);
        cairo_stroke(cr);
    }
    // The lid.
    cairo_save(cr);
    // The lid is a 20 × 8 ellipse centred on the staves' top edge at y 24.
    cairo_translate(cr, 16, 24);
    cairo_scale(cr, 1.0, 0.4);
    cairo_arc(cr, 0, 0, 10, 0, 2 * pi);
    cairo_restore(cr);
    Draw::setColour(cr, Palette::peat.scaled(1.3));
    cairo_fill_preserve(cr);
    Draw::setColour(cr, Palette::ink.withAlpha(0.7));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    image.save(path);
}

// One frame sheet of `size`, the foot of the picture at the entity's position.
std::string skin(const std::string& name, const std::string& image, int width, int height, int footY) {
    // framePivot centres the picture on the entity and puts footY on its position; for the barrel,
    // { -16, -58 }. Every prop sorts at depth 1.
    const std::string size = "{ " + std::to_string(width) + ", " + std::to_string(height) + " }";
    return "\n[" + name + "]\nframes = 1\nfps = 1\nsheetImage = " + image + "\nframeDimensions = " + size +
           "\ndimensions = " + size + "\nframePivot = { " + std::to_string(-width / 2) + ", " +
           std::to_string(-footY) + " }\nframeSortDepth = 1\n";
}

// Icons are drawn flat by the inventory list, from their top-left corner.
std::string icon(const std::string& name, const std::string& image) {
    // The icon is always propSize square with pivot { 0, 0 }. The key and coins icons reuse the
    // same PNGs as their skins.
    const std::string size = "{ " + std::to_string(propSize) + ", " + std::to_string(propSize) + " }";
    return "\n[" + name + "]\nframes = 1\nfps = 1\nsheetImage = " + image + "\nframeDimensions = " + size +
           "\ndimensions = " + size + "\nframePivot = { 0, 0 }\nframeSortDepth = 1\n";
}

std::string propSkins() {
    // The names under [Skins] come in a different order from the sections below them. Each name
    // needs a matching section. Stairs declare footY 32, the cell centre that drawStairs uses.
    return "; Props of The Cellar, one facing direction each, and the inventory icons of its items.\n"
           "[Skins]\nkey0 =\ncoins0 =\nbarrel0 =\nstairs0 =\nkeyIcon =\ncoinsIcon =\n" +
           skin("key0", "images/props/key.png", propSize, propSize, 24) +
           skin("stairs0", "images/props/stairs.png", 2 * propSize, 48, 32) +
           skin("coins0", "images/props/coins.png", propSize, propSize, 24) +
           skin("barrel0", "images/props/barrel.png", propSize, 2 * propSize, 58) +
           icon("keyIcon", "images/props/key.png") + icon("coinsIcon", "images/props/coins.png");
}

// A slow tune of plain tones: (frequency, beats) pairs, 0 Hz for a rest.
std::vector<std::uint8_t> tune(const std::vector<std::pair<double, double>>& notes, double beat) {
    // Each note lasts beats × beat seconds. Drip has 9.5 beats of 0.45 s, about 4.3 s in all;
    // lantern has 10.5 beats of 0.4 s, 4.2 s.
    constexpr int rate = 22050;
    std::vector<std::int16_t> samples;
    for (const auto& [frequency, beats] : notes) {
        // Tones here are softer than the furniture effects, at 0.25 amplitude; a frequency of zero
        // gives a rest.
        const auto part = frequency > 0 ? dun::Tools::synthesiseTone(frequency, beats * beat, rate, 1, 0.25)
                                        : dun::Tools::synthesiseSilence(beats * beat, rate);
        samples.insert(samples.end(), part.begin(), part.end());
    }
    return dun::Tools::encodeMp3(samples, rate, 1, 64);
}

void saveBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Creates the music folder on first use.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked after writing, so a failed open or write throws rather than passing
    // silently.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

void drawStairs(const std::filesystem::path& path) {
    Image image(64, 48);
    cairo_t* cr = image.context();
    // The dark hole in the floor is one cell's diamond, 60 × 30, centred at (32, 32).
    Draw::diamond(cr, 32, 32, 60, 30);
    Draw::setColour(cr, Palette::ink);
    cairo_fill(cr);
    // For steps 0 to 3: width 56, 45.9, 35.8 and 25.8; y 24, 28, 32 and 36; centre x 32 to 35;
    // shade 1.0 down to 0.4. Each later step is smaller, lower, further right and darker, and is
    // painted over the one before.
    for (int step = 0; step < 4; ++step) {
        const double t = step / 4.0;
        const double w = 56 * (1 - 0.18 * step), y = 24 + step * 4;
        Draw::diamond(cr, 32 + 4 * t, y, w, w / 2);
        Draw::setColour(cr, Palette::stone.scaled(1.0 - 0.2 * step));
        cairo_fill_preserve(cr);
        Draw::setColour(cr, Palette::ink.withAlpha(0.7));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // The last dark diamond, at (36, 40), sits beyond the lowest step so the stairs seem to go on
    // into the dark.
    Draw::diamond(cr, 32 + 4, 40, 20, 10);
    Draw::setColour(cr, Palette::ink);
    cairo_fill(cr);
    image.save(path);
}

std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    drawKey(folder / "images/props/key.png");
    drawCoins(folder / "images/props/coins.png");
    drawBarrel(folder / "images/props/barrel.png");
    drawStairs(folder / "images/props/stairs.png");
    // Written before the tunes. Nothing here depends on that order.
    saveText(folder / "PropSkins.txt", propSkins());
    // Two short tunes in D minor, taken in turn.
    saveBytes(
        folder / "music/drip.mp3",
        tune({{293.66, 1}, {349.23, 1}, {440.0, 2}, {0, 0.5}, {392.0, 1}, {349.23, 1}, {293.66, 2}, {0, 1}},
             0.45));
    saveBytes(folder / "music/lantern.mp3", tune({{220.0, 1},
                                                  {261.63, 1},
                                                  {293.66, 1},
                                                  {349.23, 2},
                                                  {0, 0.5},
                                                  {329.63, 1},
                                                  {293.66, 1},
                                                  {220.0, 2},
                                                  {0, 1}},
                                                 0.4));
    // This list must match the saves above entry for entry; nothing checks it.
    return {"images/props/key.png",    "images/props/coins.png", "images/props/barrel.png",
            "images/props/stairs.png", "PropSkins.txt",          "music/drip.mp3",
            "music/lantern.mp3"};
}

} // namespace CellarProps
