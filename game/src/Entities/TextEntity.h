#pragma once

#include "Entity.h"
#include "Graphics/Text.h"

#include <vector>

// A message box shown at the top of the screen when a trigger fires it. Passive: it belongs to no floor,
// and the map updates and draws it itself. The box itself comes with its behaviour.
class TextEntity : public IEntity {
public:
    TextEntity();

    // "message", split into lines at each backslash followed by n, and "hoverTime".
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // Other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    // A copy is not showing.
    void copyFrom(const TextEntity& source);

    // As the configuration gives it.
    String message;
    // One text record per line of the message, in order.
    std::vector<dun::Graphics::Text> lines;
    float hoverTime = 0.0f;
    float timer = 0.0f;
    bool showing = false;
    float maxLineWidth = 0.0f;
    float totalHeight = 0.0f;
};
