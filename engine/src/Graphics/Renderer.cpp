#include "Graphics/Renderer.h"

#include "Graphics/Canvas.h"
#include "utilities/Throw.h"

#include <GL/glew.h>
#include <SDL.h>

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

bool isSkipped(const Canvas& canvas) {
    const Canvas::View& view = canvas.view;
    return view.colour.w() <= 0.0f || (view.scale.x() == 0.0f && view.scale.y() == 0.0f);
}

} // namespace

Renderer::Renderer() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Renderer::addCanvas(Canvas* canvas) {
    canvases.push_back(canvas);
    memories.emplace_back();
}

void Renderer::render(SDL_Window* window, void* context, const Util::Vector<int, 2>& windowSize) {
    SDL_Window* const previousWindow = SDL_GL_GetCurrentWindow();
    const SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) != 0) {
        DUN_THROW("Failed to switch render context! [error=" + Util::BasicString<char>(SDL_GetError()) + "]");
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_DST_ALPHA);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);

    // A blank image is the clear colour, opaque black, everywhere. Composited onto a freshly cleared canvas
    // it changes nothing (black under any tint, alpha stays 1), and a blank canvas that was blank last
    // pass already holds it. So canvases with nothing on them and nothing under them cost nothing at idle.
    const Canvas* previous = nullptr;
    bool previousBlank = true;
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
        const bool blank = canvas->getItems().empty() && previousBlank;
        Memory& memory = memories[i];
        if (!(blank && memory.blank && memory.imageSerial == canvas->getImageSerial())) {
            drawCanvas(*canvas, previousBlank ? nullptr : previous);
        }
        memory = {canvas->getImageSerial(), blank};
        previous = canvas;
        previousBlank = blank;
    }

    if (previous != nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        setProjection(windowSize);
        composite(*previous);
    }

    glFlush();
    SDL_GL_SwapWindow(window);
    if (SDL_GL_MakeCurrent(previousWindow, previousContext) != 0) {
        DUN_THROW("Failed to switch render context back! [error=" + Util::BasicString<char>(SDL_GetError()) +
                  "]");
    }
}

void Renderer::drawCanvas(const Canvas& canvas, const Canvas* previous) {
    const Util::Vector<int, 2>& resolution = canvas.getResolution();
    glBindFramebuffer(GL_FRAMEBUFFER, canvas.getFrameBuffer());
    glClear(GL_COLOR_BUFFER_BIT);
    setProjection(resolution);
    if (previous != nullptr) {
        composite(*previous);
    }

    // The camera: canvas units moved by the offset and zoomed by the scale.
    glMatrixMode(GL_PROJECTION);
    glTranslatef(canvas.view.offset.x(), canvas.view.offset.y(), 0.0f);
    glScalef(canvas.view.scale.x(), canvas.view.scale.y(), 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (drawPath == DrawPath::Batched) {
        batch.draw(canvas);
    } else {
        immediate.draw(canvas);
    }
}

} // namespace dun::Graphics
