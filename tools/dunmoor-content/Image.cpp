/*
 * Holds one cairo ARGB32 image surface with its context in an Image that frees both when it goes
 * away. Callers draw through context() and then call save(), which flushes, checks the context for
 * any drawing error and writes a PNG. The Draw helpers act on any context passed in. roundedRect
 * and diamond only add a path. setColour only sets the source. font only sets the face, size and
 * font options. textWidth only measures. centredText and groundShadow paint. saveText writes text
 * bytes as they are.
 */
#include "Image.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

// Members are set in declaration order, so surface exists before cairo_create uses it. Reordering
// the fields in the header would break that.
Image::Image(int width, int height)
    : w(width), h(height), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr(cairo_create(surface)) {
    // cairo_create on a failed surface yields a context in an error state, so this one check
    // covers both objects.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo could not make a " + std::to_string(width) + " x " +
                                 std::to_string(height) + " image");
    }
    // The best antialiasing is set once here and applies to all drawing on this image.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
}

Image::~Image() {
    // The context is released before the surface it draws on.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Image::save(const std::filesystem::path& path) const {
    // Makes sure all drawing has reached the surface's pixels before they are read.
    cairo_surface_flush(surface);
    // Cairo errors stick to the context, so a failure in any earlier drawing call shows up here.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("drawing " + path.string() +
                                 " failed: " + cairo_status_to_string(cairo_status(cr)));
    }
    std::filesystem::create_directories(path.parent_path());
    // The PNG is written straight from the surface's pixels, keeping the transparent background.
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("could not write " + path.string() + ": " + cairo_status_to_string(status));
    }
}

namespace Draw {

void setColour(cairo_t* cr, const Colour& colour) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
}

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // A new sub-path avoids a line from any current point. The corners then run clockwise from the
    // top right, and each arc joins the next with a straight edge.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void diamond(cairo_t* cr, double cx, double cy, double width, double height) {
    // Traced top, right, bottom, left.
    cairo_move_to(cr, cx, cy - height / 2);
    cairo_line_to(cr, cx + width / 2, cy);
    cairo_line_to(cr, cx, cy + height / 2);
    cairo_line_to(cr, cx - width / 2, cy);
    cairo_close_path(cr);
}

void font(cairo_t* cr, const char* family, bool bold, double size) {
    // The face is chosen through cairo's toy text API.
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // The options are copied into the context, so they can be destroyed right after.
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance is where the next text would start, not the width of the ink.
    return extents.x_advance;
}

void centredText(cairo_t* cr, const std::string& text, double cx, double baseline, const Colour& fill,
                 const Colour& shadow, double shadowOffset) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centres the ink, not the advance, and rounds to a whole pixel. With cx 140, x_bearing 1 and
    // width 100, x = round(140 − 51) = 89.
    const double x = std::round(cx - (extents.x_bearing + extents.width / 2));
    setColour(cr, shadow);
    // The shadow is painted first so the fill lies over it, and it is pushed 1.3 times further
    // down than right.
    cairo_move_to(cr, x + shadowOffset, baseline + shadowOffset * 1.3);
    cairo_show_text(cr, text.c_str());
    setColour(cr, fill);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

void groundShadow(cairo_t* cr, double cx, double footY, double width) {
    cairo_save(cr);
    // The ellipse is shifted by half the light's x offset and is half as tall as it is wide: width
    // 44 gives 44 × 22.
    cairo_translate(cr, cx + Light::shadowX * 0.5, footY);
    cairo_scale(cr, 1.0, 0.5);
    cairo_arc(cr, 0, 0, width / 2, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, Palette::ink.withAlpha(0.35));
    cairo_fill(cr);
}

} // namespace Draw

void saveText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as written, and trunc replaces any older file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the check makes a failed final flush show in the stream state.
    file.close();
    if (!file) {
        throw std::runtime_error("could not write " + path.string());
    }
}
