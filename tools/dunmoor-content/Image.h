#pragma once

#include "Palette.h"

#include <cairo.h>
#include <filesystem>
#include <string>

// A transparent ARGB picture with its cairo context, written out as PNG.
class Image {
public:
    Image(int width, int height);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    cairo_t* context() const { return cr; }
    int width() const { return w; }
    int height() const { return h; }

    // Writes the PNG, creating parent folders; throws std::runtime_error on failure.
    void save(const std::filesystem::path& path) const;

private:
    int w;
    int h;
    cairo_surface_t* surface;
    cairo_t* cr;
};

namespace Draw {
void setColour(cairo_t* cr, const Colour& colour);
void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);
// A diamond centred on (cx, cy), width × height, as the isometric floor of one cell.
void diamond(cairo_t* cr, double cx, double cy, double width, double height);
// Selects a DejaVu face from fontconfig ("DejaVu Sans", "DejaVu Serif", ...).
void font(cairo_t* cr, const char* family, bool bold, double size);
// Draws text with its horizontal centre at cx on the baseline y, with a shadow cast away from the light.
void centredText(cairo_t* cr, const std::string& text, double cx, double baseline, const Colour& fill,
                 const Colour& shadow, double shadowOffset);
double textWidth(cairo_t* cr, const std::string& text);
// A soft shadow on the ground under something `width` wide standing at (cx, footY), cast away from the light.
void groundShadow(cairo_t* cr, double cx, double footY, double width);
} // namespace Draw

// Writes a text file as it is (no line-end translation), creating parent folders.
void saveText(const std::filesystem::path& path, const std::string& text);
