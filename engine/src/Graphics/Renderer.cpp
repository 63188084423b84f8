#include "Graphics/Renderer.h"

#include "Graphics/Canvas.h"
#include "Graphics/Texture.h"
#include "utilities/Throw.h"

#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace dun::Graphics {

namespace {

// Viewport and projection of a surface of this size, y growing downwards.
void setProjection(const Util::Vector<int, 2>& size) {
    glViewport(0, 0, size.x(), size.y());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, size.x(), size.y(), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Draws a finished canvas's image at its origin and target size, flipped back to y down.
void composite(const Canvas& canvas) {
    const Canvas::View& view = canvas.view;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    const Util::Vector<float, 2> half = view.targetSize / 2.0f;
    glTranslatef(view.origin.x() + half.x(), view.origin.y() + half.y(), 0.0f);
    if (canvas.rotation != 0.0f) {
        glRotatef(canvas.rotation, 0.0f, 0.0f, 1.0f);
    }
    glColor4f(view.colour[0], view.colour[1], view.colour[2], view.colour[3]);
    glBindTexture(GL_TEXTURE_2D, canvas.getColourTexture());
    const GLint filter = canvas.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-half.x(), -half.y());
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(half.x(), -half.y());
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(half.x(), half.y());
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-half.x(), half.y());
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// Whether compositing the canvas onto a surface of this size puts down its image pixel for pixel: at the
// origin, at its own size, not turned and not tinted. A canvas image is opaque everywhere (cleared opaque,
// and the blending keeps a destination alpha of 1), so such a composite replaces every pixel below it.
bool compositesAsCopy(const Canvas& canvas, const Util::Vector<int, 2>& surface) {
    const Canvas::View& view = canvas.view;
    return (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) && canvas.getResolution() == surface &&
           view.targetSize == Util::Vector<float, 2>(surface) &&
           view.origin == Util::Vector<float, 2>(0.0f, 0.0f) && canvas.rotation == 0.0f &&
           view.colour == Util::Vector<float, 4>(1.0f, 1.0f, 1.0f, 1.0f);
}

// Copies the canvas's image onto the bound framebuffer without shading a pixel; for compositesAsCopy.
void copyImage(const Canvas& canvas, std::uint32_t target) {
    const Util::Vector<int, 2>& size = canvas.getResolution();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, canvas.getFrameBuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, size.x(), size.y(), 0, 0, size.x(), size.y(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// A part of a canvas's image in its pixels, y down: left and top included, right and bottom not.
struct Area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the pixels of a canvas can differ between a frame drawn from `before` and one drawn from `after`
// with the same camera onto the same image below: the boxes, old and new, of every quad or shape whose
// vertices changed, widened by half their line width and a pixel's rounding. False when the frames differ
// in more than vertices (other runs, textures or counts), or the area is most of the canvas anyway: then
// the whole image is drawn.
bool changedArea(const BatchDrawer::Frame& before, const BatchDrawer::Frame& after, const Canvas& canvas,
                 Area& area) {
    if (before.runs != after.runs || before.slots != after.slots ||
        before.vertices.size() != after.vertices.size()) {
        return false;
    }
    const Canvas::View& view = canvas.view;
    float lowX = std::numeric_limits<float>::max();
    float lowY = std::numeric_limits<float>::max();
    float highX = std::numeric_limits<float>::lowest();
    float highY = std::numeric_limits<float>::lowest();
    const auto take = [&](const Geometry::Vertex& vertex, float margin) {
        const float x = vertex.x * view.scale.x() + view.offset.x();
        const float y = vertex.y * view.scale.y() + view.offset.y();
        lowX = std::min(lowX, x - margin);
        lowY = std::min(lowY, y - margin);
        highX = std::max(highX, x + margin);
        highY = std::max(highY, y + margin);
    };
    for (const BatchDrawer::Run& run : after.runs) {
        // Quads stand alone in their runs; any other shape is the whole run.
        const std::size_t step = run.mode == GL_QUADS ? 4 : std::max<std::size_t>(run.count, 1);
        const float margin = run.lineWidth / 2.0f + 2.0f;
        const std::size_t end = static_cast<std::size_t>(run.first) + run.count;
        for (std::size_t first = run.first; first < end; first += step) {
            const std::size_t last = std::min(first + step, end);
            const auto from = static_cast<std::ptrdiff_t>(first);
            const auto to = static_cast<std::ptrdiff_t>(last);
            if (std::equal(before.vertices.begin() + from, before.vertices.begin() + to,
                           after.vertices.begin() + from)) {
                continue;
            }
            for (std::size_t i = first; i < last; ++i) {
                take(before.vertices[i], margin);
                take(after.vertices[i], margin);
            }
        }
    }
    const Util::Vector<int, 2>& resolution = canvas.getResolution();
    if (!(lowX <= highX) || !std::isfinite(lowX) || !std::isfinite(highX) || !std::isfinite(lowY) ||
        !std::isfinite(highY)) {
        return false;
    }
    area.left = std::clamp(static_cast<int>(std::floor(lowX)), 0, resolution.x());
    area.top = std::clamp(static_cast<int>(std::floor(lowY)), 0, resolution.y());
    area.right = std::clamp(static_cast<int>(std::ceil(highX)), 0, resolution.x());
    area.bottom = std::clamp(static_cast<int>(std::ceil(highY)), 0, resolution.y());
    const long long covered = static_cast<long long>(area.right - area.left) * (area.bottom - area.top);
    return covered * 3 < static_cast<long long>(resolution.x()) * resolution.y() * 2;
}

bool isSkipped(const Canvas& canvas) {
    const Canvas::View& view = canvas.view;
    return view.colour.w() <= 0.0f || (view.scale.x() == 0.0f && view.scale.y() == 0.0f);
}

} // namespace

Renderer::Placement Renderer::Placement::of(const Canvas& canvas) {
    return {canvas.view.origin, canvas.view.targetSize, canvas.view.colour, canvas.rotation,
            canvas.linearFilter};
}

Renderer::Renderer() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Renderer::addCanvas(Canvas* canvas) {
    canvases.push_back(canvas);
    memories.emplace_back();
}

void Renderer::render(SDL_Window* window, void* context, const Util::Vector<int, 2>& windowSize,
                      bool repaint) {
    SDL_Window* const previousWindow = SDL_GL_GetCurrentWindow();
    const SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) != 0) {
        DUN_THROW("Failed to switch render context! [error=" + Util::BasicString<char>(SDL_GetError()) + "]");
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_DST_ALPHA);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);

    // A canvas whose items, camera, framebuffer and underlying image are those of the pass that last drew
    // it still holds that image: it is neither cleared nor drawn again. A blank image (the clear colour,
    // opaque black) composited onto a freshly cleared canvas changes nothing, so it is not composited.
    const std::uint64_t textureGeneration = Texture::getGeneration();
    const Canvas* previous = nullptr;
    const Memory* previousMemory = nullptr;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        const Canvas* canvas = canvases[i];
        const Util::Vector<int, 2>& resolution = canvas->getResolution();
        if (canvas->getFrameBuffer() == 0 || canvas->getColourTexture() == 0 || resolution.x() <= 0 ||
            resolution.y() <= 0) {
            DUN_THROW("Canvas resolution needs to be set!");
        }
        if (isSkipped(*canvas)) {
            continue;
        }
        if (canvas->getKinds().size() != canvas->getItems().size()) {
            DUN_THROW("Canvas batch alignment error!");
        }
        batch.collect(*canvas, collected);
        Setting setting;
        setting.imageSerial = canvas->getImageSerial();
        setting.textureGeneration = textureGeneration;
        setting.drawPath = drawPath;
        if (!collected.isEmpty()) {
            setting.offset = canvas->view.offset;
            setting.scale = canvas->view.scale;
        }
        if (previousMemory != nullptr && !isBlank(*previousMemory)) {
            setting.under = previous;
            setting.underVersion = previousMemory->version;
            setting.underPlacement = Placement::of(*previous);
        }
        Memory& memory = memories[i];
        if (!memory.known || !(setting == memory.setting) || !(collected == memory.frame)) {
            // An animation on a still screen changes a few items: only the pixels they cover, before and
            // after, are drawn again; the rest of the image is already what a whole drawing would give.
            Area area;
            const bool partial = memory.known && setting == memory.setting &&
                                 changedArea(memory.frame, collected, *canvas, area);
            if (partial) {
                const int height = canvas->getResolution().y();
                glEnable(GL_SCISSOR_TEST);
                glScissor(area.left, height - area.bottom, area.right - area.left, area.bottom - area.top);
            }
            drawCanvas(*canvas, setting.under, collected);
            if (partial) {
                glDisable(GL_SCISSOR_TEST);
            }
            memory.known = true;
            memory.setting = setting;
            ++memory.version;
        }
        // Keeps the frame for the next pass; the old one's storage is reused for the next collect.
        std::swap(memory.frame, collected);
        previous = canvas;
        previousMemory = &memory;
    }

    // A window keeps what it was last given: an idle screen need not be composited and sent again at every
    // pass, which on a software rasteriser costs a whole frame's copy.
    Presented now;
    now.window = window;
    now.windowSize = windowSize;
    if (previous != nullptr) {
        now.canvas = previous;
        now.version = previousMemory->version;
        now.placement = Placement::of(*previous);
    }
    presentedLast = repaint || !presentedKnown || !(now == presented);
    if (presentedLast) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (previous != nullptr && compositesAsCopy(*previous, windowSize)) {
            copyImage(*previous, 0);
        } else {
            // The whole drawable, which may not have taken a new size yet.
            int width = 0;
            int height = 0;
            SDL_GL_GetDrawableSize(window, &width, &height);
            glViewport(0, 0, width, height);
            glClear(GL_COLOR_BUFFER_BIT);
            if (previous != nullptr) {
                setProjection(windowSize);
                composite(*previous);
            }
        }
        glFlush();
        SDL_GL_SwapWindow(window);
        presented = now;
        presentedKnown = true;
    } else {
        glFlush();
    }
    if (SDL_GL_MakeCurrent(previousWindow, previousContext) != 0) {
        DUN_THROW("Failed to switch render context back! [error=" + Util::BasicString<char>(SDL_GetError()) +
                  "]");
    }
}

void Renderer::drawCanvas(const Canvas& canvas, const Canvas* under, const BatchDrawer::Frame& frame) {
    const Util::Vector<int, 2>& resolution = canvas.getResolution();
    if (under != nullptr && compositesAsCopy(*under, resolution)) {
        copyImage(*under, canvas.getFrameBuffer());
        setProjection(resolution);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, canvas.getFrameBuffer());
        glClear(GL_COLOR_BUFFER_BIT);
        setProjection(resolution);
        if (under != nullptr) {
            composite(*under);
        }
    }

    // The camera: canvas units moved by the offset and zoomed by the scale.
    glMatrixMode(GL_PROJECTION);
    glTranslatef(canvas.view.offset.x(), canvas.view.offset.y(), 0.0f);
    glScalef(canvas.view.scale.x(), canvas.view.scale.y(), 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (drawPath == DrawPath::Batched) {
        batch.submit(frame);
    } else {
        immediate.draw(canvas);
    }
}

} // namespace dun::Graphics
