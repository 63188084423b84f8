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
    BatchDrawer() = default;
    ~BatchDrawer();
    BatchDrawer(const BatchDrawer&) = delete;
    BatchDrawer& operator=(const BatchDrawer&) = delete;

    void draw(const Canvas& canvas);

private:
    struct Run {
        std::uint32_t mode;
        std::uint32_t first;
        std::uint32_t count;
        const Texture* texture; // null for plain colour
        bool linearFilter;
        float lineWidth; // > 0 sets the line width for this run
    };

    void addQuad(const Geometry::Vertex quad[4], const Texture* texture, bool linearFilter);
    void addShape(std::uint32_t mode, std::size_t first, float lineWidth);
    void collect(const Canvas& canvas);
    void submit();

    std::vector<Geometry::Vertex> vertices;
    std::vector<Run> runs;
    std::uint32_t buffer = 0;
};

} // namespace dun::Graphics
