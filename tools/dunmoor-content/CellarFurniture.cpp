/*
 * Draws the Cellar's furniture pictures with cairo, writes a skins text with one single-frame
 * section per picture, and synthesises short sound effects as MP3. write() is the only entry
 * point. It calls each draw function once per state (locked, shut and open door; idle, rising and
 * sprung trap; resting and glowing grate), and each of those builds its own Image, paints it and
 * saves it. It then writes the skin text from furnitureSkins() and turns each note table into
 * bytes through effect() and saveBytes(). Picture names appear in three places: the draw calls,
 * the skins table and the returned list. All three must be kept in step.
 */
#include "CellarFurniture.h"

#include "Image.h"
#include "audio/ToneMp3.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace CellarFurniture {

namespace {

// Every cairo arc below takes radians, so 2 * pi is one full turn.
constexpr double pi = 3.14159265358979323846;

// The door in its arch, 48 × 80, the foot at y 76. Shut it shows its planks and the lock's plate (amber
// while locked); open, the doorway is empty but for the leaf folded against the jamb.
void drawDoor(const std::filesystem::path& path, bool open, bool locked) {
    Image image(48, 80);
    cairo_t* cr = image.context();
    // Painted first, so the arch covers it; 44 wide spans the arch's outer sides at x 2 and 46.
    Draw::groundShadow(cr, 24, 76, 44);
    // The stone arch.
    cairo_move_to(cr, 2, 76);
    cairo_line_to(cr, 2, 24);
    // With y pointing down, angles pi to 2 pi sweep from (2, 24) over the top at (24, 2) to (46,
    // 24), so the half circle joins both straight sides.
    cairo_arc(cr, 24, 24, 22, pi, 2 * pi);
    cairo_line_to(cr, 46, 76);
    cairo_close_path(cr);
    Draw::setColour(cr, Palette::stone.scaled(Light::leftFace));
    cairo_fill(cr);
    // The opening.
    cairo_move_to(cr, 8, 76);
    cairo_line_to(cr, 8, 26);
    // Radius 16 on x 8 to 40 puts the opening's crown at y 10, leaving a 6 px ring of stone all
    // round.
    cairo_arc(cr, 24, 26, 16, pi, 2 * pi);
    cairo_line_to(cr, 40, 76);
    cairo_close_path(cr);
    // The opening's path is still current here, and both branches use it. The open branch clears
    // it; the shut branch fills it with wood. Filling it earlier would consume the path.
    if (open) {
        // See-through: what stands in the doorway or beyond it shows between the jambs.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // CLEAR erases the arch stone and the ground shadow inside the opening, leaving
        // transparent pixels.
        cairo_fill(cr);
        // Restored so the leaf below is composited normally rather than erased.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The folded leaf is a 5 px strip against the left jamb. It runs from the springing of the
        // arch at y 26 down to the foot.
        cairo_rectangle(cr, 8, 26, 5, 50);
        Draw::setColour(cr, Palette::peat);
        cairo_fill(cr);
        // Returning here means the planks and lock are drawn only on a shut door.
        image.save(path);
        return;
    }
    // Runs across the opening from x 8 to 40, light on the left and dark on the right, like the
    // stone's lit left face.
    cairo_pattern_t* wood = cairo_pattern_create_linear(8, 0, 40, 0);
    cairo_pattern_add_color_stop_rgb(wood, 0, Palette::ember.r, Palette::ember.g, Palette::ember.b);
    cairo_pattern_add_color_stop_rgb(wood, 1, Palette::peat.r, Palette::peat.g, Palette::peat.b);
    cairo_set_source(cr, wood);
    // Consumes the opening path that was left current at the branch.
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    // Planks and iron bands.
    cairo_set_line_width(cr, 1);
    Draw::setColour(cr, Palette::ink.withAlpha(0.6));
    // The seams at 16, 24 and 32 split the 32 px opening into four 8 px planks. All three seams go
    // into a single stroke.
    for (double x : {16.0, 24.0, 32.0}) {
        cairo_move_to(cr, x, 12);
        cairo_line_to(cr, x, 76);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    Draw::setColour(cr, Palette::slate);
    // The two bands span the full opening width, at one third and five sixths of the way down.
    for (double y : {34.0, 62.0}) {
        cairo_move_to(cr, 8, y);
        cairo_line_to(cr, 40, y);
    }
    cairo_stroke(cr);
    // The lock plate with its keyhole.
    Draw::roundedRect(cr, 30, 44, 8, 10, 1.5);
    // This colour is the only difference between the locked and the shut picture.
    Draw::setColour(cr, locked ? Palette::amber : Palette::slateLight);
    cairo_fill(cr);
    // The keyhole sits on the plate's centre line at x 34. The circle and the slot under it (y 48
    // to 52) are filled together as one path.
    cairo_arc(cr, 34, 48, 1.3, 0, 2 * pi);
    cairo_rectangle(cr, 33.4, 48, 1.2, 4);
    Draw::setColour(cr, Palette::ink);
    cairo_fill(cr);
    image.save(path);
}

// The chest, 40 × 40, the foot at y 36; open it shows its gold under the raised lid.
void drawChest(const std::filesystem::path& path, bool open) {
    Image image(40, 40);
    cairo_t* cr = image.context();
    // The body's bottom edge at y 36 sits on this shadow, so the chest stands on its own foot
    // line.
    Draw::groundShadow(cr, 20, 36, 36);
    cairo_rectangle(cr, 4, 18, 32, 18);
    Draw::setColour(cr, Palette::ember.scaled(Light::leftFace));
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    Draw::setColour(cr, Palette::slate);
    cairo_rectangle(cr, 4, 18, 32, 18);
    cairo_stroke(cr);
    if (open) {
        // The gold band overlaps the body's top edge at y 18 by 2 px, so the gold seems to sit
        // inside the chest.
        cairo_rectangle(cr, 6, 14, 28, 6);
        Draw::setColour(cr, Palette::amber);
        cairo_fill(cr);
        // Each coin is filled on its own, so the colour is set again after every fill.
        for (double x : {10.0, 17.0, 24.0, 30.0}) {
            cairo_arc(cr, x, 15, 2.5, 0, 2 * pi);
            Draw::setColour(cr, Palette::amberLight);
            cairo_fill(cr);
        }
        // The raised lid is a flat dark panel above the gold, from y 2 to 14.
        cairo_rectangle(cr, 4, 2, 32, 12);
        Draw::setColour(cr, Palette::peat);
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, 4, 18);
        // The controls at y 8 lift the curve's midpoint to (8 + 3·8 + 3·8 + 8)/8... in y terms (18
        // + 24 + 24 + 18)/8 = 10.5, giving a dome 7.5 px tall.
        cairo_curve_to(cr, 6, 8, 34, 8, 36, 18);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::ember);
        // The same path is kept, so the slate outline traces exactly the filled dome.
        cairo_fill_preserve(cr);
        Draw::setColour(cr, Palette::slate);
        cairo_stroke(cr);
        // The clasp spans y 17 to 23, straddling the seam between lid and body at y 18, and is
        // centred on x 20.
        cairo_rectangle(cr, 18, 17, 4, 6);
        Draw::setColour(cr, Palette::amber);
        cairo_fill(cr);
    }
    image.save(path);
}

// A flat stone plate on the floor, 48 × 24, centred at (24, 12).
void plate(cairo_t* cr, const Colour& colour) {
    // A 44 × 22 diamond in a 48 × 24 picture leaves room for the 1 px outline on every side.
    Draw::diamond(cr, 24, 12, 44, 22);
    Draw::setColour(cr, colour);
    // The path is preserved, so the stroke outlines the same diamond.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Draw::setColour(cr, Palette::ink.withAlpha(0.7));
    cairo_stroke(cr);
}

// The spike trap, 48 × 40 with the plate's centre at y 28: holes at rest, spikes up when sprung.
void drawTrap(const std::filesystem::path& path, double spikeHeight) {
    Image image(48, 40);
    cairo_t* cr = image.context();
    // Shifting down by 16 puts the plate's centre at y 28, the foot that trapIdle0 and its
    // siblings declare. It also leaves 16 px above for spikes.
    cairo_translate(cr, 0, 16);
    plate(cr, Palette::slate);
    // All six points lie inside the plate's diamond, whose top is y 1 and bottom y 23 in plate
    // coordinates.
    const double holes[][2] = {{16, 12}, {24, 8}, {32, 12}, {24, 16}, {20, 10}, {28, 14}};
    for (const auto& hole : holes) {
        // A zero or negative height draws bare holes; trapIdle passes 0.
        if (spikeHeight <= 0) {
            cairo_arc(cr, hole[0], hole[1], 1.5, 0, 2 * pi);
            Draw::setColour(cr, Palette::ink);
            cairo_fill(cr);
            continue;
        }
        // Each spike is a triangle 4 px wide at its hole, with its tip spikeHeight above. For
        // trapRising's 4 and the hole (24, 8), the tip is at (24, 4), which is image y 20.
        cairo_move_to(cr, hole[0] - 2, hole[1]);
        cairo_line_to(cr, hole[0], hole[1] - spikeHeight);
        cairo_line_to(cr, hole[0] + 2, hole[1]);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::stoneLight);
        // Filled pale, then edged with a faint red line of half a pixel.
        cairo_fill_preserve(cr);
        Draw::setColour(cr, Palette::blood.withAlpha(0.6));
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
    image.save(path);
}

// Uses the same 48 × 24 size as plate() with no shift, so the plate's centre is the picture's (24,
// 12), matching footY 12.
void drawPlate(const std::filesystem::path& path) {
    Image image(48, 24);
    cairo_t* cr = image.context();
    plate(cr, Palette::mossLight);
    // A smaller darker diamond on top, with no outline, reads as the pressed face of the plate.
    Draw::diamond(cr, 24, 12, 30, 15);
    Draw::setColour(cr, Palette::moss);
    cairo_fill(cr);
    image.save(path);
}

// A round iron grate in the floor whose glow brightens while it spawns.
void drawSpawner(const std::filesystem::path& path, bool active) {
    Image image(48, 24);
    cairo_t* cr = image.context();
    // The scale only squashes the arc into a 40 × 20 ellipse. After the restore the path keeps its
    // shape, but the 2 px stroke is no longer squashed.
    cairo_save(cr);
    cairo_translate(cr, 24, 12);
    cairo_scale(cr, 1.0, 0.5);
    cairo_arc(cr, 0, 0, 20, 0, 2 * pi);
    cairo_restore(cr);
    // An active grate glows amber; at rest it shows heather dimmed to 60 %.
    Draw::setColour(cr, active ? Palette::amber : Palette::heather.scaled(0.6));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    Draw::setColour(cr, Palette::slate);
    cairo_stroke(cr);
    // At x 12 and 36 the ellipse's edge is at y 12 ± 8 = 4 to 20, exactly the bars' ends. The
    // inner bars stay within the rim. They reuse the slate colour and 2 px width set for the rim.
    for (double x : {12.0, 20.0, 28.0, 36.0}) {
        cairo_move_to(cr, x, 4);
        cairo_line_to(cr, x, 20);
    }
    cairo_stroke(cr);
    image.save(path);
}

// The checkpoint: a pole with a pennant, heather at rest and amber while the wanderer stands by it.
void drawFlag(const std::filesystem::path& path, const Colour& cloth) {
    Image image(32, 64);
    cairo_t* cr = image.context();
    // A narrow 16 px shadow suits the thin pole standing at y 60.
    Draw::groundShadow(cr, 16, 60, 16);
    cairo_set_line_width(cr, 2);
    Draw::setColour(cr, Palette::peat.scaled(1.4));
    cairo_move_to(cr, 12, 60);
    cairo_line_to(cr, 12, 6);
    cairo_stroke(cr);
    // The pennant starts 1 px right of the pole's centre line and points to its tip at (30, 14).
    // Its trailing edge returns to the pole at y 24.
    cairo_move_to(cr, 13, 7);
    cairo_curve_to(cr, 20, 9, 24, 12, 30, 14);
    cairo_curve_to(cr, 24, 17, 20, 22, 13, 24);
    cairo_close_path(cr);
    Draw::setColour(cr, cloth);
    cairo_fill(cr);
    image.save(path);
}

void drawCandle(const std::filesystem::path& path) {
    Image image(16, 32);
    cairo_t* cr = image.context();
    Draw::groundShadow(cr, 8, 29, 10);
    // The wax runs from y 14 to 29; 29 is the shadow's foot line.
    cairo_rectangle(cr, 5, 14, 6, 15);
    Draw::setColour(cr, Palette::bone);
    cairo_fill(cr);
    // The flame is a teardrop from its tip at (8, 4) to its base at (8, 13), just above the wax.
    cairo_move_to(cr, 8, 4);
    cairo_curve_to(cr, 12, 9, 11, 13, 8, 13);
    cairo_curve_to(cr, 5, 13, 4, 9, 8, 4);
    Draw::setColour(cr, Palette::amberLight);
    cairo_fill(cr);
    image.save(path);
}

// One frame sheet; the foot of the picture at the entity's position. Flat things sort under standing ones.
std::string skin(const std::string& name, const std::string& image, int width, int height, int footY,
                 int sortDepth = 1) {
    // Used for both sizes: for the door, "{ 48, 80 }".
    const std::string size = "{ " + std::to_string(width) + ", " + std::to_string(height) + " }";
    // The pivot is the negated half width and foot height. For the trap (48, 40, 28, 0) it gives
    // framePivot = { -24, -28 } and frameSortDepth = 0. An odd width would be truncated, so 15
    // gives -7.
    return "\n[" + name + "]\nframes = 1\nfps = 1\nsheetImage = " + image + "\nframeDimensions = " + size +
           "\ndimensions = " + size + "\nframePivot = { " + std::to_string(-width / 2) + ", " +
           std::to_string(-footY) + " }\nframeSortDepth = " + std::to_string(sortDepth) + "\n";
}

std::string furnitureSkins() {
    // Each name appears twice, as the key and inside skin(), and the two must agree. The image
    // paths must match those that write() draws.
    const std::pair<const char*, std::string> skins[] = {
        {"doorLocked0", skin("doorLocked0", "images/furniture/doorLocked.png", 48, 80, 60)},
        {"doorClosed0", skin("doorClosed0", "images/furniture/doorClosed.png", 48, 80, 60)},
        {"doorOpen0", skin("doorOpen0", "images/furniture/doorOpen.png", 48, 80, 60)},
        {"chestClosed0", skin("chestClosed0", "images/furniture/chestClosed.png", 40, 40, 32)},
        {"chestOpen0", skin("chestOpen0", "images/furniture/chestOpen.png", 40, 40, 32)},
        {"trapIdle0", skin("trapIdle0", "images/furniture/trapIdle.png", 48, 40, 28, 0)},
        {"trapRising0", skin("trapRising0", "images/furniture/trapRising.png", 48, 40, 28, 0)},
        {"trapSprung0", skin("trapSprung0", "images/furniture/trapSprung.png", 48, 40, 28, 0)},
        {"plate0", skin("plate0", "images/furniture/plate.png", 48, 24, 12, 0)},
        {"grate0", skin("grate0", "images/furniture/grate.png", 48, 24, 12, 0)},
        {"grateGlowing0", skin("grateGlowing0", "images/furniture/grateGlowing.png", 48, 24, 12, 0)},
        {"flag0", skin("flag0", "images/furniture/flag.png", 32, 64, 56)},
        {"flagRaised0", skin("flagRaised0", "images/furniture/flagRaised.png", 32, 64, 56)},
        {"candle0", skin("candle0", "images/furniture/candle.png", 16, 32, 26)},
    };
    // The [Skins] header lists every name first, and all sections follow it in table order.
    std::string list = "; The Cellar's furniture, one facing direction each.\n[Skins]\n";
    std::string sections;
    for (const auto& [name, section] : skins) {
        // Each name becomes a line such as "doorLocked0 =", with nothing after the equals sign.
        list += std::string(name) + " =\n";
        sections += section;
    }
    return list + sections;
}

// A short effect of plain tones: (frequency, seconds) pairs, 0 Hz for a rest.
std::vector<std::uint8_t> effect(const std::vector<std::pair<double, double>>& notes) {
    // The same rate is used for making every part and for encoding the joined samples.
    constexpr int rate = 22050;
    std::vector<std::int16_t> samples;
    for (const auto& [frequency, seconds] : notes) {
        // A positive frequency gives a tone at 0.3 amplitude; anything else gives silence of the
        // same length. For doorUnlock, 0.05 + 0.05 + 0.08 gives 0.18 s, about 3969 samples at
        // 22050 Hz.
        const auto part = frequency > 0 ? dun::Tools::synthesiseTone(frequency, seconds, rate, 1, 0.3)
                                        : dun::Tools::synthesiseSilence(seconds, rate);
        samples.insert(samples.end(), part.begin(), part.end());
    }
    return dun::Tools::encodeMp3(samples, rate, 1, 64);
}

void saveBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Creates the sound folder on first use, so the caller need not.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checks the stream after the write, so a failed open or write raises an exception instead of
    // leaving a file quietly missing.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    // Every picture goes into this one folder. Image::save creates it.
    const std::filesystem::path images = folder / "images/furniture";
    drawDoor(images / "doorLocked.png", false, true);
    drawDoor(images / "doorClosed.png", false, false);
    drawDoor(images / "doorOpen.png", true, false);
    drawChest(images / "chestClosed.png", false);
    drawChest(images / "chestOpen.png", true);
    drawTrap(images / "trapIdle.png", 0);
    drawTrap(images / "trapRising.png", 4);
    drawTrap(images / "trapSprung.png", 10);
    drawPlate(images / "plate.png");
    drawSpawner(images / "grate.png", false);
    drawSpawner(images / "grateGlowing.png", true);
    drawFlag(images / "flag.png", Palette::heather);
    drawFlag(images / "flagRaised.png", Palette::amber);
    drawCandle(images / "candle.png");
    saveText(folder / "FurnitureSkins.txt", furnitureSkins());

    // Each name is a path relative to folder, and the same string is returned as written.
    const std::pair<const char*, std::vector<std::pair<double, double>>> sounds[] = {
        // A low groan of hinges, and the bolt drawn back.
        {"sounds/doorOpen.mp3", {{98.0, 0.12}, {110.0, 0.12}, {123.47, 0.2}}},
        {"sounds/doorUnlock.mp3", {{659.25, 0.05}, {0, 0.05}, {523.25, 0.08}}},
        {"sounds/doorClose.mp3", {{123.47, 0.1}, {82.41, 0.2}}},
        {"sounds/chestOpen.mp3", {{196.0, 0.1}, {246.94, 0.15}}},
        {"sounds/loot.mp3", {{783.99, 0.08}, {987.77, 0.08}, {1174.66, 0.16}}},
        {"sounds/trapSpring.mp3", {{1318.51, 0.04}, {880.0, 0.06}}},
        {"sounds/trapReset.mp3", {{440.0, 0.06}, {329.63, 0.1}}},
        {"sounds/plate.mp3", {{174.61, 0.08}}},
        {"sounds/stairs.mp3", {{392.0, 0.1}, {329.63, 0.1}, {261.63, 0.1}, {196.0, 0.2}}},
        {"sounds/spawn.mp3", {{587.33, 0.06}, {880.0, 0.1}}},
        {"sounds/checkpoint.mp3", {{523.25, 0.12}, {659.25, 0.12}, {783.99, 0.3}}},
    };
    // The sounds are recorded first, then the pictures, then the skins file. Any caller relying on
    // that order depends on these three steps.
    std::vector<std::filesystem::path> written;
    for (const auto& [name, notes] : sounds) {
        saveBytes(folder / name, effect(notes));
        written.emplace_back(name);
    }
    // This list repeats the draw calls' names by hand. A picture added above must be added here
    // too, or it is written but not reported.
    for (const char* image :
         {"doorLocked", "doorClosed", "doorOpen", "chestClosed", "chestOpen", "trapIdle", "trapRising",
          "trapSprung", "plate", "grate", "grateGlowing", "flag", "flagRaised", "candle"}) {
        written.push_back(std::filesystem::path("images/furniture") / (std::string(image) + ".png"));
    }
    written.emplace_back("FurnitureSkins.txt");
    return written;
}

} // namespace CellarFurniture
