#pragma once

#include "Entity.h"

// A message box shown at the top of the screen when a trigger fires it. Passive: it belongs to no floor,
// and the map updates and draws it itself. Its message keys and its box come with its own behaviour.
class TextEntity : public IEntity {
public:
    TextEntity();

    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // Other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    void copyFrom(const TextEntity& source);
};
