#pragma once

#include "Graphics/Geometry.h"

#include <cstdint>
#include <vector>

namespace dun::Graphics {

class Canvas;
class Texture;

// Draws a canvas's items from one vertex buffer, one draw call per run of consecutive quads that share
// their texture and filter. Same order, vertices, blending and filters as the immediate path.
// Expects the canvas's projection set up and the model-view matrix at identity.
class BatchDrawer {
public:
    // A texture as a run binds it: the filters are set on the texture at the bind.
    struct Slot {
        std::uint32_t id = 0; // 0: a plain colour
        bool mipmapped = false;
        bool linearFilter = false;
        bool alphaOnly = false;
        friend bool operator==(const Slot&, const Slot&) = default;
    };
    // One draw call; its quads draw with slot slotFirst.
    struct Run {
        std::uint32_t mode = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t slotFirst = 0;
        std::uint32_t slotCount = 0; // 0: plain colour, no texturing
        float lineWidth = 0.0f;      // > 0 sets the line width for this run
        friend bool operator==(const Run&, const Run&) = default;
    };
    // All that one canvas's items hand to OpenGL: two equal frames, drawn with the same camera onto the
    // same image, give the same pixels (as long as Texture::getGeneration() stands still).
    struct Frame {
        std::vector<Geometry::Vertex> vertices;
        std::vector<Run> runs;
        std::vector<Slot> slots;
        bool isEmpty() const { return runs.empty(); }
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    BatchDrawer() = default;
    ~BatchDrawer();
    BatchDrawer(const BatchDrawer&) = delete;
    BatchDrawer& operator=(const BatchDrawer&) = delete;

    void collect(const Canvas& canvas, Frame& frame);
    void submit(const Frame& frame);

private:
    static void addQuad(Frame& frame, const Geometry::Vertex quad[4], const Texture* texture,
                        bool linearFilter);
    static void addShape(Frame& frame, std::uint32_t mode, std::size_t first, float lineWidth);

    std::uint32_t buffer = 0;
};

} // namespace dun::Graphics
