/*
 * Walks a canvas's items in order, switching on each item's kind tag, and sends the vertices from
 * Geometry through glBegin and glEnd. A text is drawn as its glyph sprites, moved by the text's
 * position and turned about the canvas origin by the text's rotation. Shapes hold their own line
 * width only while they draw, through LineWidth. Items whose alpha is at or below zero emit
 * nothing.
 */
#include "Graphics/ImmediateDrawer.h"

#include "Graphics/Canvas.h"
#include "Graphics/Geometry.h"
#include "Graphics/Texture.h"

#include <GL/glew.h>

namespace dun::Graphics {

namespace {

using Geometry::Vertex;

// Colour is set once from the first vertex because every vertex of one item carries the same
// colour, so count must be at least 1. Texture coordinates are sent only for textured quads.
void emit(GLenum mode, const Vertex* vertices, std::size_t count, bool textured) {
    glColor4f(vertices[0].r, vertices[0].g, vertices[0].b, vertices[0].a);
    glBegin(mode);
    for (std::size_t i = 0; i < count; ++i) {
        if (textured) {
            glTexCoord2f(vertices[i].u, vertices[i].v);
        }
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
}

void drawSprite(const Sprite& sprite, const Util::Vector<float, 2>& offset, const Geometry::Rotation& outer) {
    if (sprite.colour.w() <= 0.0f || Geometry::awaitsTexture(sprite)) {
        return;
    }
    Vertex quad[4];
    Geometry::spriteQuad(sprite, offset, outer, quad);
    // Texturing is switched on only around this quad, so shapes and untextured sprites drawn
    // afterwards do not sample the last bound texture.
    if (sprite.texture != nullptr) {
        glEnable(GL_TEXTURE_2D);
        sprite.texture->bind(sprite.linearFilter);
        emit(GL_QUADS, quad, 4, true);
        glDisable(GL_TEXTURE_2D);
    } else {
        emit(GL_QUADS, quad, 4, false);
    }
}

// Shapes set their own line width and put the previous one back.
class LineWidth {
public:
    // The current width is saved first. A width at or below zero leaves the current width in
    // force, which is the filled case.
    explicit LineWidth(float width) {
        glGetFloatv(GL_LINE_WIDTH, &saved);
        if (width > 0.0f) {
            glLineWidth(width);
        }
    }
    // Runs when the case block ends, so the width is put back even when the item was skipped for
    // zero alpha.
    ~LineWidth() { glLineWidth(saved); }
    LineWidth(const LineWidth&) = delete;
    LineWidth& operator=(const LineWidth&) = delete;

private:
    float saved = 1.0f;
};

} // namespace

void ImmediateDrawer::draw(const Canvas& canvas) const {
    const auto& kinds = canvas.getKinds();
    const auto& items = canvas.getItems();
    // A plain sprite gets zero offset and no outer turn, so only its own transform applies.
    const Geometry::Rotation none(0.0f);
    // Shared by every ellipse in the loop, so its storage is reused rather than reallocated each
    // time.
    std::vector<Vertex> corners;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // kinds[i] tags items[i]; each static_cast below relies on that tag being correct.
        switch (kinds[i]) {
        case Canvas::Kind::Sprite:
            drawSprite(*static_cast<const Sprite*>(items[i]), {0.0f, 0.0f}, none);
            break;
        case Canvas::Kind::Text: {
            const auto* text = static_cast<const Text*>(items[i]);
            const Geometry::Rotation rotation(text->rotation);
            for (const auto& glyph : canvas.getGlyphs(text)) {
                drawSprite(*glyph, text->position, rotation);
            }
            break;
        }
        case Canvas::Kind::Rectangle: {
            const auto* rectangle = static_cast<const Shape*>(items[i]);
            const LineWidth width(rectangle->lineWidth);
            if (rectangle->colour.w() > 0.0f) {
                Vertex quad[4];
                Geometry::rectangleQuad(*rectangle, quad);
                // A positive line width outlines the four corners as a closed loop; otherwise the
                // quad is filled.
                emit(rectangle->lineWidth > 0.0f ? GL_LINE_LOOP : GL_QUADS, quad, 4, false);
            }
            break;
        }
        case Canvas::Kind::Line: {
            const auto* line = static_cast<const Shape*>(items[i]);
            const LineWidth width(line->lineWidth);
            if (line->colour.w() > 0.0f) {
                Vertex ends[2];
                Geometry::lineEnds(*line, ends);
                // Lines are always drawn as a segment; a width at or below zero uses whatever
                // width is already current.
                emit(GL_LINES, ends, 2, false);
            }
            break;
        }
        case Canvas::Kind::Triangle: {
            const auto* triangle = static_cast<const Triangle*>(items[i]);
            const LineWidth width(triangle->lineWidth);
            if (triangle->colour.w() > 0.0f) {
                Vertex points[3];
                Geometry::triangleCorners(*triangle, points);
                emit(triangle->lineWidth > 0.0f ? GL_LINE_LOOP : GL_TRIANGLES, points, 3, false);
            }
            break;
        }
        case Canvas::Kind::Ellipse: {
            const auto* ellipse = static_cast<const Ellipse*>(items[i]);
            const LineWidth width(ellipse->lineWidth);
            if (ellipse->colour.w() > 0.0f) {
                corners.clear();
                const std::size_t count = Geometry::ellipseCorners(*ellipse, corners);
                // GL_POLYGON fills the convex ring of corners; an outline uses the same corners as
                // a closed loop.
                emit(ellipse->lineWidth > 0.0f ? GL_LINE_LOOP : GL_POLYGON, corners.data(), count, false);
            }
            break;
        }
        }
    }
}

} // namespace dun::Graphics
