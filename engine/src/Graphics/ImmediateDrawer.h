#pragma once

namespace dun::Graphics {

class Canvas;

// Draws a canvas's items one primitive at a time in immediate mode. The reference the batched path is
// checked against. Expects the canvas's projection set up and the model-view matrix at identity.
class ImmediateDrawer {
public:
    void draw(const Canvas& canvas) const;
};

} // namespace dun::Graphics
