/*
 * Gives GL tests one shared hidden SDL window with an OpenGL context, made once per process and
 * made current on each get. The read-back helpers then read from any framebuffer, restore the
 * caller's binding and turn OpenGL's bottom-up rows into the top-down order that y-down screen
 * coordinates use.
 */
#include "support/GlContext.h"

#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace test {

GlContext& GlContext::get() {
    static GlContext instance;
    // Made current on every call, since another context may have been made current since the last
    // one.
    instance.makeCurrent();
    return instance;
}

GlContext::GlContext() {
    // GLEW loads through GLX: fail on the X11 connection, not later in GLEW, when the display is away.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    // If this or any later step throws, the static instance counts as not built, and the next get
    // tries again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    }
    // The attributes must be set before the window and context are created, because SDL applies
    // them at creation.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    sdlWindow = SDL_CreateWindow("dunmoor tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 256, 256,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (sdlWindow == nullptr) {
        throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    }
    sdlContext = SDL_GL_CreateContext(sdlWindow);
    if (sdlContext == nullptr) {
        throw std::runtime_error(std::string("GL context: ") + SDL_GetError());
    }
    SDL_GL_MakeCurrent(sdlWindow, sdlContext);
    // Lets GLEW load entry points that the driver does not advertise in its extension list.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        throw std::runtime_error("GLEW failed to initialise");
    }
}

void GlContext::makeCurrent() const {
    SDL_GL_MakeCurrent(sdlWindow, static_cast<SDL_GLContext>(sdlContext));
}

std::vector<Pixel> readPixels(std::uint32_t frameBuffer, int width, int height) {
    std::vector<Pixel> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GLint previous = 0;
    // The previous binding is saved and rebound after the read, so the caller's framebuffer state
    // does not change.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    std::vector<Pixel> topDown(bottomUp.size());
    // GL row 0 is the bottom one; with height 3, top-down row 0 is bottom-up row 2 and row 2 is
    // row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(height - 1 - y) * width, width,
                    topDown.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return topDown;
}

Pixel readPixel(std::uint32_t frameBuffer, int x, int y, int height) {
    Pixel pixel;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Turns the y-down row into GL's: with height 600, y = 0 reads GL row 599.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixel;
}

} // namespace test
