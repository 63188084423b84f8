/*
 * Turns a Canvas's items into a Frame (collect) and draws a Frame (submit). collect walks the
 * items in order and writes each visible one's vertices into one array. It groups them into runs:
 * consecutive plain quads, or consecutive quads with the same slot, merge into one run. Each
 * outline, line, triangle and ellipse gets a run of its own with its draw mode and line width.
 * submit uploads the whole vertex array to one lazily made buffer and issues one glDrawArrays per
 * run, switching texturing and line width only around the runs that need it.
 */
#include "Graphics/BatchDrawer.h"

#include "Graphics/Canvas.h"
#include "Graphics/Texture.h"

#include <GL/glew.h>
#include <cstddef>

namespace dun::Graphics {

using Geometry::Vertex;

namespace {

// The filters as Texture::bind sets them, for a texture known only by its slot.
void bindSlot(const BatchDrawer::Slot& slot) {
    glBindTexture(GL_TEXTURE_2D, slot.id);
    // Mipmapped minification is used only when the slot is both mipmapped and linear. A mipmapped
    // slot with nearest filtering gets GL_NEAREST for both filters.
    const GLint magnify = slot.linearFilter ? GL_LINEAR : GL_NEAREST;
    const GLint minify = slot.mipmapped && slot.linearFilter ? GL_LINEAR_MIPMAP_LINEAR : magnify;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
}

} // namespace

BatchDrawer::~BatchDrawer() {
    // buffer stays 0 until the first non-empty submit.
    if (buffer != 0) {
        const GLuint name = buffer;
        glDeleteBuffers(1, &name);
    }
}

void BatchDrawer::addQuad(Frame& frame, const Vertex quad[4], const Texture* texture, bool linearFilter) {
    // A plain quad draws without texturing. An empty texture is bound as name 0 with texturing on, which
    // is incomplete and so leaves the plain colour, as the immediate path draws it.
    const bool textured = texture != nullptr;
    const std::uint32_t id = textured ? texture->getId() : 0;
    const Slot slot =
        id != 0 ? Slot{id, texture->isMipmapped(), linearFilter, texture->isAlphaOnly()} : Slot{};
    // Worked example: two sprites on texture 7 with the same filter, added in a row, give one run
    // {GL_QUADS, 0, 8} with one slot. A line drawn between them breaks the run, because the second
    // quad no longer starts where the run ends.
    const auto first = static_cast<std::uint32_t>(frame.vertices.size());
    frame.vertices.insert(frame.vertices.end(), quad, quad + 4);
    if (!frame.runs.empty()) {
        Run& last = frame.runs.back();
        // To merge, the last run must be quads and end exactly where this quad starts. It must
        // also match in being textured or plain, and textured quads need an equal slot: same id,
        // mipmap, filter and alpha-only flags.
        if (last.mode == GL_QUADS && last.first + last.count == first && (last.slotCount > 0) == textured &&
            (!textured || frame.slots[last.slotFirst] == slot)) {
            last.count += 4;
            return;
        }
    }
    frame.runs.push_back(
        {GL_QUADS, first, 4, static_cast<std::uint32_t>(frame.slots.size()), textured ? 1u : 0u, 0.0f});
    if (textured) {
        frame.slots.push_back(slot);
    }
}

void BatchDrawer::addShape(Frame& frame, std::uint32_t mode, std::size_t first, float lineWidth) {
    // The run covers every vertex from first to the end of the array, so callers must append the
    // shape's vertices before calling.
    frame.runs.push_back({mode, static_cast<std::uint32_t>(first),
                          static_cast<std::uint32_t>(frame.vertices.size() - first), 0, 0, lineWidth});
}

void BatchDrawer::collect(const Canvas& canvas, Frame& frame) {
    // The frame is rebuilt from scratch. Reusing one Frame across calls keeps the vectors'
    // capacity.
    frame.vertices.clear();
    frame.runs.clear();
    frame.slots.clear();
    const auto& kinds = canvas.getKinds();
    const auto& items = canvas.getItems();
    const Geometry::Rotation none(0.0f);
    Vertex quad[4];
    for (std::size_t i = 0; i < items.size(); ++i) {
        switch (kinds[i]) {
        case Canvas::Kind::Sprite: {
            const auto* sprite = static_cast<const Sprite*>(items[i]);
            // Fully transparent items and sprites still awaiting their texture produce no vertices
            // and no run.
            if (sprite->colour.w() > 0.0f && !Geometry::awaitsTexture(*sprite)) {
                Geometry::spriteQuad(*sprite, {0.0f, 0.0f}, none, quad);
                addQuad(frame, quad, sprite->texture, sprite->linearFilter);
            }
            break;
        }
        case Canvas::Kind::Text: {
            const auto* text = static_cast<const Text*>(items[i]);
            const Geometry::Rotation rotation(text->rotation);
            for (const auto& glyph : canvas.getGlyphs(text)) {
                if (glyph->colour.w() > 0.0f && !Geometry::awaitsTexture(*glyph)) {
                    // Glyph positions are relative to the text, so the text's position and
                    // rotation are applied here.
                    Geometry::spriteQuad(*glyph, text->position, rotation, quad);
                    addQuad(frame, quad, glyph->texture, glyph->linearFilter);
                }
            }
            break;
        }
        case Canvas::Kind::Rectangle: {
            const auto* rectangle = static_cast<const Shape*>(items[i]);
            if (rectangle->colour.w() > 0.0f) {
                Geometry::rectangleQuad(*rectangle, quad);
                // A positive line width draws the rectangle's four corners as an outline.
                // Otherwise it becomes a plain quad that may merge with neighbouring plain quads.
                if (rectangle->lineWidth > 0.0f) {
                    const std::size_t first = frame.vertices.size();
                    frame.vertices.insert(frame.vertices.end(), quad, quad + 4);
                    addShape(frame, GL_LINE_LOOP, first, rectangle->lineWidth);
                } else {
                    addQuad(frame, quad, nullptr, false);
                }
            }
            break;
        }
        case Canvas::Kind::Line: {
            const auto* line = static_cast<const Shape*>(items[i]);
            if (line->colour.w() > 0.0f) {
                const std::size_t first = frame.vertices.size();
                frame.vertices.resize(first + 2);
                Geometry::lineEnds(*line, frame.vertices.data() + first);
                addShape(frame, GL_LINES, first, line->lineWidth);
            }
            break;
        }
        case Canvas::Kind::Triangle: {
            const auto* triangle = static_cast<const Triangle*>(items[i]);
            if (triangle->colour.w() > 0.0f) {
                const std::size_t first = frame.vertices.size();
                frame.vertices.resize(first + 3);
                Geometry::triangleCorners(*triangle, frame.vertices.data() + first);
                addShape(frame, triangle->lineWidth > 0.0f ? GL_LINE_LOOP : GL_TRIANGLES, first,
                         triangle->lineWidth);
            }
            break;
        }
        case Canvas::Kind::Ellipse: {
            const auto* ellipse = static_cast<const Ellipse*>(items[i]);
            if (ellipse->colour.w() > 0.0f) {
                const std::size_t first = frame.vertices.size();
                // ellipseCorners appends a variable number of vertices, which addShape then counts
                // from first.
                Geometry::ellipseCorners(*ellipse, frame.vertices);
                addShape(frame, ellipse->lineWidth > 0.0f ? GL_LINE_LOOP : GL_POLYGON, first,
                         ellipse->lineWidth);
            }
            break;
        }
        }
    }
}

void BatchDrawer::submit(const Frame& frame) {
    if (frame.runs.empty()) {
        return;
    }
    // The buffer is made once on first use and reused. Each submit replaces its whole contents
    // with this frame's vertices.
    if (buffer == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer = name;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.vertices.size() * sizeof(Vertex)),
                 frame.vertices.data(), GL_STREAM_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // With GL_ARRAY_BUFFER bound, these pointers are byte offsets into the buffer, with one Vertex
    // between consecutive vertices.
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, r)));

    GLfloat savedLineWidth = 1.0f;
    // Read once, so every run that sets its own width can restore it afterwards.
    glGetFloatv(GL_LINE_WIDTH, &savedLineWidth);
    bool texturing = false;
    for (const Run& run : frame.runs) {
        // GL_TEXTURE_2D is switched only when the textured state changes between runs, and it is
        // left off at the end.
        if (run.slotCount > 0) {
            if (!texturing) {
                glEnable(GL_TEXTURE_2D);
                texturing = true;
            }
            bindSlot(frame.slots[run.slotFirst]);
        } else if (texturing) {
            glDisable(GL_TEXTURE_2D);
            texturing = false;
        }
        if (run.lineWidth > 0.0f) {
            glLineWidth(run.lineWidth);
        }
        glDrawArrays(run.mode, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        if (run.lineWidth > 0.0f) {
            glLineWidth(savedLineWidth);
        }
    }
    if (texturing) {
        glDisable(GL_TEXTURE_2D);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // Unbinding makes later client-array pointers refer to client memory again instead of offsets
    // into this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace dun::Graphics
