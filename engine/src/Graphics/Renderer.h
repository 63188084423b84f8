#pragma once

#include "Graphics/BatchDrawer.h"
#include "Graphics/ImmediateDrawer.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace dun::Graphics {

class Canvas;

// Turns the canvases into one frame: each canvas's items are drawn into its framebuffer with its camera
// on top of the previous canvas's image, and the last image goes to the window.
class Renderer {
public:
    // Batched is the fast path; immediate is the reference it is checked against.
    enum class DrawPath { Batched, Immediate };

    // Needs a current context: sets the clear colour to opaque black.
    Renderer();

    // The order of adding is the drawing order. Canvases are not owned.
    void addCanvas(Canvas* canvas);

    // Makes (window, context) current, draws every canvas, composites the result to the window, swaps
    // its buffers and makes the previously current window and context current again.
    // `context` is the window's SDL_GLContext.
    void render(SDL_Window* window, void* context, const Util::Vector<int, 2>& windowSize);

    void setDrawPath(DrawPath path) { drawPath = path; }
    DrawPath getDrawPath() const { return drawPath; }

private:
    // What a canvas's framebuffer held after the last pass that reached it.
    struct Memory {
        std::uint64_t imageSerial = 0; // the framebuffer it was about; 0 before the first pass
        bool blank = false;            // only the clear colour: nothing drawn, nothing composited into it
    };

    // `previous` is null when there is nothing worth compositing underneath.
    void drawCanvas(const Canvas& canvas, const Canvas* previous);

    std::vector<Canvas*> canvases;
    std::vector<Memory> memories; // parallel to canvases
    DrawPath drawPath = DrawPath::Batched;
    ImmediateDrawer immediate;
    BatchDrawer batch;
};

} // namespace dun::Graphics
