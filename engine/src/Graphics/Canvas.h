#pragma once

#include "Graphics/Ellipse.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "Graphics/Triangle.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace dun::Graphics {

// An off-screen layer: a framebuffer, a camera and the draw items of one frame, drawn in insertion order.
// The canvas does not own the records it is given; they must live until the frame has been rendered.
class Canvas {
public:
    enum class Kind : std::uint8_t {
        Sprite = 0,
        Text = 1,
        Rectangle = 2,
        Line = 3,
        Triangle = 4,
        Ellipse = 5
    };

    // Camera and placement. Canvases that share a camera copy this whole record from one another.
    struct View {
        Util::Vector<float, 2> origin{0.0f, 0.0f};             // top-left of the image when composited
        Util::Vector<float, 2> offset{0.0f, 0.0f};             // translation of everything drawn
        Util::Vector<float, 2> scale{1.0f, 1.0f};              // zoom; (0, 0) skips the canvas
        Util::Vector<float, 2> targetSize{0.0f, 0.0f};         // size of the image when composited
        Util::Vector<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f}; // tint when composited; alpha <= 0 skips
    };

    View view;
    float rotation = 0.0f; // degrees when composited
    bool linearFilter = true;

    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // (Re)creates the framebuffer at this size; the same size keeps the current one.
    void setResolution(const Util::Vector<int, 2>& resolution);
    // Empties the items for the next frame, keeping room for as many as the last one had.
    void clear();

    // Null pointers are ignored everywhere.
    void addSprite(const Sprite* sprite);
    void addSprites(std::span<const Sprite* const> sprites);
    // Lays out the glyphs (writing the text's width and height) and appends the text.
    void addText(Text* text);
    // Writes the width and height the text will have once added, for placing it before it is first
    // drawn. Throws for a text without a font, as addText does.
    static void measureText(Text& text);
    void addRectangle(const Shape* rectangle);
    void addLine(const Shape* line);
    void addTriangle(const Triangle* triangle);
    void addEllipse(const Ellipse* ellipse);

    // A window point in canvas units.
    Util::Vector<float, 2> screenToCanvas(const Util::Vector<float, 2>& point) const;

    const Util::Vector<int, 2>& getResolution() const { return resolution; }
    std::uint32_t getFrameBuffer() const { return frameBuffer; }
    std::uint32_t getColourTexture() const { return colourTexture; }
    // Changes whenever a new framebuffer is made, so whoever remembers what it held can tell it is new.
    std::uint64_t getImageSerial() const { return imageSerial; }
    const std::vector<Kind>& getKinds() const { return kinds; }
    const std::vector<const void*>& getItems() const { return items; }
    // The glyph sprites of a text added this frame, positioned relative to the text.
    const std::vector<std::unique_ptr<Sprite>>& getGlyphs(const Text* text) const;

private:
    void append(Kind kind, const void* item);
    void deleteFrameBuffer();

    std::vector<Kind> kinds;
    std::vector<const void*> items;
    std::map<const Text*, std::vector<std::unique_ptr<Sprite>>> glyphSprites;
    std::uint32_t frameBuffer = 0;
    std::uint32_t colourTexture = 0;
    Util::Vector<int, 2> resolution{0, 0};
    std::uint32_t previousCount = 0;
    std::uint64_t imageSerial = 0;
};

} // namespace dun::Graphics
