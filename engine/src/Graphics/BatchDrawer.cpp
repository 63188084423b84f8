#include "Graphics/BatchDrawer.h"

#include "Graphics/Canvas.h"
#include "Graphics/Texture.h"

#include <GL/glew.h>
#include <cstddef>

namespace dun::Graphics {

using Geometry::Vertex;

BatchDrawer::~BatchDrawer() {
    if (buffer != 0) {
        const GLuint name = buffer;
        glDeleteBuffers(1, &name);
    }
}

void BatchDrawer::addQuad(const Vertex quad[4], const Texture* texture, bool linearFilter) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), quad, quad + 4);
    if (!runs.empty()) {
        Run& last = runs.back();
        const bool sameTexture =
            last.texture == texture ||
            (last.texture != nullptr && texture != nullptr && last.texture->getId() == texture->getId() &&
             last.texture->isMipmapped() == texture->isMipmapped());
        // Plain quads do not care about the filter.
        if (last.mode == GL_QUADS && sameTexture &&
            (texture == nullptr || last.linearFilter == linearFilter)) {
            last.count += 4;
            return;
        }
    }
    runs.push_back({GL_QUADS, first, 4, texture, linearFilter, 0.0f});
}

void BatchDrawer::addShape(std::uint32_t mode, std::size_t first, float lineWidth) {
    runs.push_back({mode, static_cast<std::uint32_t>(first),
                    static_cast<std::uint32_t>(vertices.size() - first), nullptr, false, lineWidth});
}

void BatchDrawer::collect(const Canvas& canvas) {
    const auto& kinds = canvas.getKinds();
    const auto& items = canvas.getItems();
    const Geometry::Rotation none(0.0f);
    Vertex quad[4];
    for (std::size_t i = 0; i < items.size(); ++i) {
        switch (kinds[i]) {
        case Canvas::Kind::Sprite: {
            const auto* sprite = static_cast<const Sprite*>(items[i]);
            if (sprite->colour.w() > 0.0f) {
                Geometry::spriteQuad(*sprite, {0.0f, 0.0f}, none, quad);
                addQuad(quad, sprite->texture, sprite->linearFilter);
            }
            break;
        }
        case Canvas::Kind::Text: {
            const auto* text = static_cast<const Text*>(items[i]);
            const Geometry::Rotation rotation(text->rotation);
            for (const auto& glyph : canvas.getGlyphs(text)) {
                if (glyph->colour.w() > 0.0f) {
                    Geometry::spriteQuad(*glyph, text->position, rotation, quad);
                    addQuad(quad, glyph->texture, glyph->linearFilter);
                }
            }
            break;
        }
        case Canvas::Kind::Rectangle: {
            const auto* rectangle = static_cast<const Shape*>(items[i]);
            if (rectangle->colour.w() > 0.0f) {
                Geometry::rectangleQuad(*rectangle, quad);
                if (rectangle->lineWidth > 0.0f) {
                    const std::size_t first = vertices.size();
                    vertices.insert(vertices.end(), quad, quad + 4);
                    addShape(GL_LINE_LOOP, first, rectangle->lineWidth);
                } else {
                    addQuad(quad, nullptr, false);
                }
            }
            break;
        }
        case Canvas::Kind::Line: {
            const auto* line = static_cast<const Shape*>(items[i]);
            if (line->colour.w() > 0.0f) {
                const std::size_t first = vertices.size();
                vertices.resize(first + 2);
                Geometry::lineEnds(*line, vertices.data() + first);
                addShape(GL_LINES, first, line->lineWidth);
            }
            break;
        }
        case Canvas::Kind::Triangle: {
            const auto* triangle = static_cast<const Triangle*>(items[i]);
            if (triangle->colour.w() > 0.0f) {
                const std::size_t first = vertices.size();
                vertices.resize(first + 3);
                Geometry::triangleCorners(*triangle, vertices.data() + first);
                addShape(triangle->lineWidth > 0.0f ? GL_LINE_LOOP : GL_TRIANGLES, first,
                         triangle->lineWidth);
            }
            break;
        }
        case Canvas::Kind::Ellipse: {
            const auto* ellipse = static_cast<const Ellipse*>(items[i]);
            if (ellipse->colour.w() > 0.0f) {
                const std::size_t first = vertices.size();
                Geometry::ellipseCorners(*ellipse, vertices);
                addShape(ellipse->lineWidth > 0.0f ? GL_LINE_LOOP : GL_POLYGON, first, ellipse->lineWidth);
            }
            break;
        }
        }
    }
}

void BatchDrawer::submit() {
    if (buffer == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer = name;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, r)));

    GLfloat savedLineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &savedLineWidth);
    bool texturing = false;
    for (const Run& run : runs) {
        if (run.texture != nullptr) {
            if (!texturing) {
                glEnable(GL_TEXTURE_2D);
                texturing = true;
            }
            run.texture->bind(run.linearFilter);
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
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void BatchDrawer::draw(const Canvas& canvas) {
    vertices.clear();
    runs.clear();
    collect(canvas);
    if (!runs.empty()) {
        submit();
    }
}

} // namespace dun::Graphics
