#include "MenuArt.h"

#include "Image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace MenuArt {

namespace {

double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A low line of moor hills with a thin glow along their crest, as the ground the logo stands on.
void drawHills(cairo_t* cr, double width, double top, double bottom) {
    auto hillPath = [&](double lift) {
        cairo_move_to(cr, 0, bottom);
        cairo_line_to(cr, 0, top + 18 - lift);
        cairo_curve_to(cr, width * 0.18, top - 4 - lift, width * 0.32, top + 10 - lift, width * 0.48,
                       top + 6 - lift);
        cairo_curve_to(cr, width * 0.64, top + 2 - lift, width * 0.78, top - 10 - lift, width,
                       top + 12 - lift);
        cairo_line_to(cr, width, bottom);
        cairo_close_path(cr);
    };
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, top - 10, 0, bottom);
    cairo_pattern_add_color_stop_rgba(fade, 0, Palette::slateLight.r, Palette::slateLight.g,
                                      Palette::slateLight.b, 1);
    cairo_pattern_add_color_stop_rgba(fade, 0.55, Palette::slate.r, Palette::slate.g, Palette::slate.b, 0.85);
    cairo_pattern_add_color_stop_rgba(fade, 1, Palette::night.r, Palette::night.g, Palette::night.b, 0);
    hillPath(0);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);

    // The crest catches the last light on its left slopes.
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgba(glow, 0, Palette::amber.r, Palette::amber.g, Palette::amber.b, 0);
    cairo_pattern_add_color_stop_rgba(glow, 0.25, Palette::amberLight.r, Palette::amberLight.g,
                                      Palette::amberLight.b, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 0.75, Palette::amber.r, Palette::amber.g, Palette::amber.b, 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 1, Palette::amber.r, Palette::amber.g, Palette::amber.b, 0);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, top + 18);
    cairo_curve_to(cr, width * 0.18, top - 4, width * 0.32, top + 10, width * 0.48, top + 6);
    cairo_curve_to(cr, width * 0.64, top + 2, width * 0.78, top - 10, width, top + 12);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source(cr, glow);
    cairo_stroke(cr);
    cairo_pattern_destroy(glow);
}

// A crescent moon, lit on its upper-left side like everything else.
void drawMoon(cairo_t* cr, double cx, double cy, double radius) {
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, radius * 0.8, cx, cy, radius * 2.2);
    cairo_pattern_add_color_stop_rgba(halo, 0, Palette::amberLight.r, Palette::amberLight.g,
                                      Palette::amberLight.b, 0.25);
    cairo_pattern_add_color_stop_rgba(halo, 1, Palette::amberLight.r, Palette::amberLight.g,
                                      Palette::amberLight.b, 0);
    cairo_set_source(cr, halo);
    cairo_arc(cr, cx, cy, radius * 2.2, 0, 2 * M_PI);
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
    drawMoon(cr, 268, 30, 17);
    drawHills(cr, 320, 86, 128);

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

// A pause menu button: a slate plate with amber studs and a bone label.
void drawPauseButton(const std::filesystem::path& path, const std::string& label) {
    const double width = 280, height = 64;
    Image image(static_cast<int>(width), static_cast<int>(height));
    cairo_t* cr = image.context();
    const double x = 4, y = 4, w = width - 12, h = height - 13, r = 10;

    Draw::roundedRect(cr, x + Light::shadowX, y + Light::shadowY, w, h, r);
    Draw::setColour(cr, Palette::ink.withAlpha(0.55));
    cairo_fill(cr);

    Draw::roundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(body, 0, Palette::slateLight.r, Palette::slateLight.g,
                                     Palette::slateLight.b);
    cairo_pattern_add_color_stop_rgb(body, 0.45, Palette::slate.r, Palette::slate.g, Palette::slate.b);
    cairo_pattern_add_color_stop_rgb(body, 1, Palette::night.r, Palette::night.g, Palette::night.b);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 2);
    Draw::setColour(cr, Palette::ink);
    cairo_stroke(cr);

    Draw::roundedRect(cr, x + 2.5, y + 2.5, w - 5, h - 5, r - 2);
    cairo_pattern_t* rim = cairo_pattern_create_linear(x, y, x + w * 0.35, y + h * 1.6);
    cairo_pattern_add_color_stop_rgba(rim, 0, Palette::bone.r, Palette::bone.g, Palette::bone.b, 0.5);
    cairo_pattern_add_color_stop_rgba(rim, 0.5, Palette::bone.r, Palette::bone.g, Palette::bone.b, 0);
    cairo_pattern_add_color_stop_rgba(rim, 1, Palette::ink.r, Palette::ink.g, Palette::ink.b, 0.6);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    for (double cx : {x + 20, x + w - 20}) {
        const double cy = y + h / 2;
        Draw::diamond(cr, cx, cy, 12, 16);
        Draw::setColour(cr, Palette::ember);
        cairo_fill_preserve(cr);
        Draw::setColour(cr, Palette::ink);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Upper-left facet lit.
        cairo_move_to(cr, cx, cy - 8);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx - 6, cy);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::amberLight);
        cairo_fill(cr);
        cairo_move_to(cr, cx, cy - 8);
        cairo_line_to(cr, cx + 6, cy);
        cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
        Draw::setColour(cr, Palette::amber);
        cairo_fill(cr);
    }

    Draw::font(cr, "DejaVu Sans", true, 22);
    Draw::centredText(cr, label, x + w / 2, y + h / 2 + 8, Palette::bone, Palette::ink.withAlpha(0.9), 1.5);
    image.save(path);
}

// Brightness of title button frame i: a white flash that settles to grey by frame 20 and holds there.
double buttonLevel(int frame) {
    return 1.0 - 0.45 * smoothstep(frame / 20.0);
}

void drawTitleButtonFrame(cairo_t* cr, double ox, double oy, int frame) {
    const double level = buttonLevel(frame);
    const double x = ox + 8, y = oy + 36, w = buttonWidth - 20, h = 90, r = 16;

    // Soft shadow down and to the right, black so the tint leaves it alone.
    for (int k = 0; k < 4; ++k) {
        Draw::roundedRect(cr, x + Light::shadowX - k, y + Light::shadowY - k + 1, w + 2 * k, h + 2 * k,
                          r + k);
        Draw::setColour(cr, Colour::grey(0, 0.11));
        cairo_fill(cr);
    }

    Draw::roundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(body, 0, level, level, level);
    cairo_pattern_add_color_stop_rgb(body, 1, level * 0.78, level * 0.78, level * 0.78);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 2);
    Draw::setColour(cr, Colour::grey(level * 0.28));
    cairo_stroke(cr);

    // Bevel: light along the top and left rims, shade along the bottom and right.
    Draw::roundedRect(cr, x + 3, y + 3, w - 6, h - 6, r - 3);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(x, y, x + w * 0.2, y + h * 1.4);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(bevel, 0.51, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, bevel);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);

    Draw::roundedRect(cr, x + 10, y + 10, w - 20, h - 20, r - 8);
    cairo_set_line_width(cr, 1.2);
    Draw::setColour(cr, Colour::grey(level * 0.6));
    cairo_stroke(cr);

    // Emblem: one raised isometric tile, the game's building block.
    const double ex = x + 78, ey = y + 38, ew = 92, eh = 46, lift = 12;
    cairo_move_to(cr, ex - ew / 2, ey);
    cairo_line_to(cr, ex, ey + eh / 2);
    cairo_line_to(cr, ex, ey + eh / 2 + lift);
    cairo_line_to(cr, ex - ew / 2, ey + lift);
    cairo_close_path(cr);
    Draw::setColour(cr, Colour::grey(level * Light::leftFace));
    cairo_fill(cr);
    cairo_move_to(cr, ex + ew / 2, ey);
    cairo_line_to(cr, ex, ey + eh / 2);
    cairo_line_to(cr, ex, ey + eh / 2 + lift);
    cairo_line_to(cr, ex + ew / 2, ey + lift);
    cairo_close_path(cr);
    Draw::setColour(cr, Colour::grey(level * Light::rightFace));
    cairo_fill(cr);
    Draw::diamond(cr, ex, ey, ew, eh);
    cairo_pattern_t* top = cairo_pattern_create_linear(ex - ew / 2, ey - eh / 2, ex + ew / 2, ey + eh / 2);
    cairo_pattern_add_color_stop_rgb(top, 0, level, level, level);
    cairo_pattern_add_color_stop_rgb(top, 1, level * 0.86, level * 0.86, level * 0.86);
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    Draw::diamond(cr, ex, ey, ew * 0.5, eh * 0.5);
    Draw::setColour(cr, Colour::grey(level * 0.66));
    cairo_fill(cr);
    Draw::diamond(cr, ex + 1, ey + 1, ew * 0.5 - 4, eh * 0.5 - 2);
    Draw::setColour(cr, Colour::grey(level * 0.9));
    cairo_fill(cr);
    cairo_move_to(cr, ex - ew / 2, ey);
    cairo_line_to(cr, ex, ey - eh / 2);
    cairo_line_to(cr, ex + ew / 2, ey);
    cairo_line_to(cr, ex + ew / 2, ey + lift);
    cairo_line_to(cr, ex, ey + eh / 2 + lift);
    cairo_line_to(cr, ex - ew / 2, ey + lift);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Draw::setColour(cr, Colour::grey(level * 0.3));
    cairo_stroke(cr);

    // A carved groove between the emblem and the label (which the menu draws from x + 170).
    const double gx = ox + 156;
    cairo_move_to(cr, gx, y + 18);
    cairo_line_to(cr, gx, y + h - 18);
    Draw::setColour(cr, Colour::grey(level * 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, gx + 1.5, y + 18);
    cairo_line_to(cr, gx + 1.5, y + h - 18);
    Draw::setColour(cr, Colour::grey(std::min(1.0, level * 1.15)));
    cairo_stroke(cr);

    // A sheen sweeps across the plate while it is bright.
    if (frame >= 1 && frame <= 14) {
        const double t = (frame - 1) / 13.0;
        const double sx = x - 80 + t * (w + 160);
        cairo_save(cr);
        Draw::roundedRect(cr, x + 2, y + 2, w - 4, h - 4, r - 2);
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
    return "; Skins of the title screen. The button sheet is drawn in greys: the menu tints each button.\n"
           "[Skins]\n"
           "titleButton = title screen button\n"
           "\n"
           "; A white flash that settles to grey by frame 20 (the resting look of buttons not hovered).\n"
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

} // namespace

std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    const std::vector<std::filesystem::path> files = {"images/loading.png", "images/resumeGame.png",
                                                      "images/backToMenu.png", "images/titleButton.png",
                                                      "MenuSkins.txt"};
    drawLogo(folder / files[0]);
    drawPauseButton(folder / files[1], "Resume Game");
    drawPauseButton(folder / files[2], "Back to Menu");
    drawTitleButtonSheet(folder / files[3]);
    saveText(folder / files[4], menuSkins());
    return files;
}

} // namespace MenuArt
