#pragma once

#include "Entity.h"
#include "Graphics/Shape.h"
#include "Graphics/Text.h"

#include <vector>

// A message box shown at the top of the screen when a trigger fires it. Passive: it belongs to no floor,
// and the map updates and draws it itself. Only one box shows at a time: the most recently fired one.
class TextEntity : public IEntity {
public:
    TextEntity();

    // "message", split into lines at each backslash followed by n, "hoverTime", and the optional
    // "endsMap" (0 or 1).
    void init(dun::Media::Config& config, const String& entry) override;
    // Counts the box's time while showing; clears the shared drawn-this-frame flag.
    void update(float dt) override;
    // 4 shows the box: this message's lines replace the shared ones; an ending text ends the map as won
    // instead. Other types are ignored.
    void event(const EntityEvent& event) override;
    // The first showing text of a frame draws the shared box centred at the top of the overlay.
    void render(DrawQueue& queue) override;
    void reset() override;
    // A copy is not showing.
    void copyFrom(const TextEntity& source);

    // As the configuration gives it.
    String message;
    // One text record per line of the message, in order.
    std::vector<dun::Graphics::Text> lines;
    float hoverTime = 0.0f;
    // Fired, it ends the map as won, its message shown on the ending screen.
    bool endsMap = false;
    float timer = 0.0f;
    bool showing = false;
    float maxLineWidth = 0.0f;
    float totalHeight = 0.0f;

    // Shared by every text entity: the lines on screen, their background, and whether a text entity has
    // drawn them this frame.
    static std::vector<dun::Graphics::Text> shownLines;
    static dun::Graphics::Shape background;
    static bool drawnThisFrame;
};
