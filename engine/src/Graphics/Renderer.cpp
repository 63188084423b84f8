#include "Graphics/Renderer.h"

#include "Graphics/Canvas.h"
#include "Graphics/Texture.h"
#include "utilities/Throw.h"

#include <GL/glew.h>
#include <SDL.h>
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
            setting.underOrigin = previous->view.origin;
            setting.underTargetSize = previous->view.targetSize;
            setting.underColour = previous->view.colour;
            setting.underRotation = previous->rotation;
            setting.underLinearFilter = previous->linearFilter;
        }
        Memory& memory = memories[i];
        if (!memory.known || !(setting == memory.setting) || !(collected == memory.frame)) {
            drawCanvas(*canvas, setting.under, collected);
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
        now.origin = previous->view.origin;
        now.targetSize = previous->view.targetSize;
        now.colour = previous->view.colour;
        now.rotation = previous->rotation;
        now.linearFilter = previous->linearFilter;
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
