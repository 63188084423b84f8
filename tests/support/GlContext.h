#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace test {

// One hidden SDL window with an OpenGL 2.1 compatibility context (double buffer, depth 24, stencil 8)
// and GLEW initialised, shared by every GL test of the process. Needs a display (Xvfb in the test run).
class GlContext {
public:
    // Creates the window on first use and makes its context current.
    static GlContext& get();

    SDL_Window* window() const { return sdlWindow; }
    void* context() const { return sdlContext; }
    void makeCurrent() const;

private:
    GlContext();

    SDL_Window* sdlWindow = nullptr;
    void* sdlContext = nullptr;
};

// An RGBA pixel read back from the framebuffer bound at the call.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Reads the pixels of a framebuffer (0: the window's back buffer) in rows from the top, as a y-down
// surface of the given height sees them.
std::vector<Pixel> readPixels(std::uint32_t frameBuffer, int width, int height);
Pixel readPixel(std::uint32_t frameBuffer, int x, int y, int height);

} // namespace test
