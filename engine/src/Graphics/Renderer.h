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
    // `context` is the window's SDL_GLContext. A frame the same as the one the window shows is not
    // presented again (the window keeps showing it) unless `repaint` says the window may have lost it.
    void render(SDL_Window* window, void* context, const Util::Vector<int, 2>& windowSize,
                bool repaint = false);
    // Whether the last render presented its frame rather than leave the window's as it was.
    bool presentedLastFrame() const { return presentedLast; }

    void setDrawPath(DrawPath path) { drawPath = path; }
    DrawPath getDrawPath() const { return drawPath; }

private:
    // Where and how a finished canvas's image is composited: what decides the pixels it puts down.
    struct Placement {
        Util::Vector<float, 2> origin{0.0f, 0.0f};
        Util::Vector<float, 2> targetSize{0.0f, 0.0f};
        Util::Vector<float, 4> colour{0.0f, 0.0f, 0.0f, 0.0f};
        float rotation = 0.0f;
        bool linearFilter = false;
        static Placement of(const Canvas& canvas);
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    // What sets a canvas's image apart from its items: its camera, its framebuffer and what lies under it.
    struct Setting {
        std::uint64_t imageSerial = 0; // the canvas's framebuffer
        std::uint64_t textureGeneration = 0;
        DrawPath drawPath = DrawPath::Batched;
        Util::Vector<float, 2> offset{0.0f, 0.0f}; // the camera; left at zero when nothing is drawn
        Util::Vector<float, 2> scale{0.0f, 0.0f};
        const Canvas* under = nullptr; // the image composited first; null when it is blank
        std::uint64_t underVersion = 0;
        Placement underPlacement;
        friend bool operator==(const Setting&, const Setting&) = default;
    };
    // What a canvas's framebuffer holds since the last pass that drew it.
    struct Memory {
        bool known = false; // false before the first pass drew it
        Setting setting;
        BatchDrawer::Frame frame;
        std::uint64_t version = 0; // counts the passes that drew it, for the canvases composited onto it
    };

    // Whether the canvas's image is only the clear colour: nothing drawn and nothing under it.
    static bool isBlank(const Memory& memory) {
        return memory.frame.isEmpty() && memory.setting.under == nullptr;
    }
    // `under` is null when there is nothing worth compositing underneath.
    void drawCanvas(const Canvas& canvas, const Canvas* under, const BatchDrawer::Frame& frame);

    // What the window was last given: the last canvas's image as composited, on that window at that size.
    struct Presented {
        SDL_Window* window = nullptr;
        Util::Vector<int, 2> windowSize{0, 0};
        const Canvas* canvas = nullptr;
        std::uint64_t version = 0;
        Placement placement;
        friend bool operator==(const Presented&, const Presented&) = default;
    };

    std::vector<Canvas*> canvases;
    std::vector<Memory> memories; // parallel to canvases
    bool presentedKnown = false;
    bool presentedLast = false;
    Presented presented;
    DrawPath drawPath = DrawPath::Batched;
    ImmediateDrawer immediate;
    BatchDrawer batch;
    BatchDrawer::Frame collected;
};

} // namespace dun::Graphics
