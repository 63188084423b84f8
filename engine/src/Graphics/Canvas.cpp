/*
 * Holds one frame's draw items for an off-screen layer and owns the layer's framebuffer and colour
 * texture. The add methods record each item and its kind in two parallel vectors, in call order.
 * addText also lays out one glyph sprite per character, which the canvas owns until the next
 * clear. setResolution recreates the framebuffer and texture and stamps a new image serial. clear
 * drops the items but keeps the framebuffer.
 */
#include "Graphics/Canvas.h"

#include "Graphics/Font.h"
#include "utilities/Throw.h"

#include <GL/glew.h>
#include <algorithm>
#include <atomic>

namespace dun::Graphics {

namespace {

// Unique over every canvas of the process: a canvas made where another one was gets a serial of its own.
std::atomic<std::uint64_t> nextImageSerial{1};

} // namespace

Canvas::~Canvas() {
    deleteFrameBuffer();
}

void Canvas::deleteFrameBuffer() {
    // Each name is reset to 0 after deletion, so a second call deletes nothing.
    if (frameBuffer != 0) {
        const GLuint name = frameBuffer;
        glDeleteFramebuffers(1, &name);
        frameBuffer = 0;
    }
    if (colourTexture != 0) {
        const GLuint name = colourTexture;
        glDeleteTextures(1, &name);
        colourTexture = 0;
    }
}

void Canvas::setResolution(const Util::Vector<int, 2>& newResolution) {
    if (newResolution == resolution) {
        return;
    }
    resolution = newResolution;
    deleteFrameBuffer();
    // The serial is taken before creation, so a failed attempt changes it as well.
    imageSerial = nextImageSerial.fetch_add(1, std::memory_order_relaxed);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    colourTexture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Allocated with no pixel data, so the contents are undefined until something draws into the
    // texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, resolution.x(), resolution.y(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLuint buffer = 0;
    glGenFramebuffers(1, &buffer);
    frameBuffer = buffer;
    glBindFramebuffer(GL_FRAMEBUFFER, buffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is acted on, so a failure leaves no framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Never leave an unusable framebuffer behind: the renderer refuses the canvas until a size works.
        deleteFrameBuffer();
        // With the resolution reset, a later call with the same size does not return early and
        // tries again.
        resolution = {0, 0};
        DUN_THROW("FrameBufferObject not ready!");
    }
}

void Canvas::clear() {
    // Remembers this frame's item count so the next frame reserves that much room.
    previousCount = static_cast<std::uint32_t>(items.size());
    kinds.clear();
    items.clear();
    glyphSprites.clear();
    kinds.reserve(previousCount);
    items.reserve(previousCount);
}

void Canvas::append(Kind kind, const void* item) {
    kinds.push_back(kind);
    items.push_back(item);
}

void Canvas::addSprite(const Sprite* sprite) {
    if (sprite != nullptr) {
        append(Kind::Sprite, sprite);
    }
}

void Canvas::addSprites(std::span<const Sprite* const> sprites) {
    for (const Sprite* sprite : sprites) {
        addSprite(sprite);
    }
}

void Canvas::addText(Text* text) {
    if (text == nullptr) {
        return;
    }
    if (text->font == nullptr) {
        DUN_THROW("Null text face!");
    }
    // A text added twice is laid out afresh, so each of its items draws the glyphs once.
    auto& glyphs = glyphSprites[text];
    glyphs.clear();
    float penX = 0.0f;
    const Util::BasicString<char>& characters = text->text;
    for (std::uint32_t i = 0; i < characters.getLength(); ++i) {
        const char c = characters[i];
        auto glyph = std::make_unique<Sprite>();
        const Texture& texture = text->font->getGlyph(c);
        const Font::Metrics metric = text->font->getMetric(c);
        glyph->texture = &texture;
        // 26.6 fixed point, rounded down.
        glyph->position = {penX + static_cast<float>(metric.horiBearingX >> 6) * text->scale.x(),
                           static_cast<float>((-metric.horiBearingY) >> 6) * text->scale.y()};
        glyph->size = Util::Vector<float, 2>(texture.getSize()) * text->scale;
        glyph->colour = text->colour;
        penX += static_cast<float>(metric.horiAdvance >> 6) * text->scale.x();
        // Width is the pen position after the last glyph. An empty text leaves width and height as
        // they were, and height only ever grows from its current value.
        text->width = penX;
        text->height = std::max(text->height, glyph->size.y());
        glyphs.push_back(std::move(glyph));
    }
    append(Kind::Text, text);
}

void Canvas::measureText(Text& text) {
    if (text.font == nullptr) {
        DUN_THROW("Null text face!");
    }
    float penX = 0.0f;
    // Height starts from the stored height, so, as in addText, it never shrinks.
    float height = text.height;
    for (std::uint32_t i = 0; i < text.text.getLength(); ++i) {
        const char c = text.text[i];
        penX += static_cast<float>(text.font->getMetric(c).horiAdvance >> 6) * text.scale.x();
        height = std::max(height, static_cast<float>(text.font->getGlyph(c).getSize().y()) * text.scale.y());
    }
    text.width = penX;
    text.height = height;
}

void Canvas::addRectangle(const Shape* rectangle) {
    if (rectangle != nullptr) {
        append(Kind::Rectangle, rectangle);
    }
}

void Canvas::addLine(const Shape* line) {
    if (line != nullptr) {
        append(Kind::Line, line);
    }
}

void Canvas::addTriangle(const Triangle* triangle) {
    if (triangle != nullptr) {
        append(Kind::Triangle, triangle);
    }
}

void Canvas::addEllipse(const Ellipse* ellipse) {
    if (ellipse != nullptr) {
        append(Kind::Ellipse, ellipse);
    }
}

Util::Vector<float, 2> Canvas::screenToCanvas(const Util::Vector<float, 2>& point) const {
    Util::Vector<float, 2> result;
    for (std::size_t i = 0; i < 2; ++i) {
        // Worked example: point 400, resolution 800, targetSize 400, offset and origin 0, and
        // scale 2 give 400 * 800 / 400 = 800, then 800 / 2 = 400.
        result[i] = (point[i] * static_cast<float>(resolution[i]) / view.targetSize[i] - view.offset[i] -
                     view.origin[i]) /
                    view.scale[i];
    }
    return result;
}

const std::vector<std::unique_ptr<Sprite>>& Canvas::getGlyphs(const Text* text) const {
    // A text not added this frame gets this shared empty list, and no entry is created in the map.
    static const std::vector<std::unique_ptr<Sprite>> none;
    const auto found = glyphSprites.find(text);
    return found == glyphSprites.end() ? none : found->second;
}

} // namespace dun::Graphics
