#pragma once

#include "Graphics/Sprite.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <vector>

// The drawables of one floor that have depth, collected over a render and handed to the world canvas
// sorted by sort depth, then by the world y of their pivot, then by its world x. Entries that compare
// equal keep the order they were added in.
class DrawQueue {
public:
    struct Entry {
        dun::Graphics::Sprite* sprite = nullptr; // not owned
        std::int32_t sortDepth = 0;
        dun::Util::Vec2f pivot{0.0f, 0.0f}; // world units
    };

    // Empties the entries and those on top; the tint and the view rectangle stay.
    void clear();
    // Multiplies the current tint into the sprite's colour and queues it with its pivot, given in tile
    // units and projected with the global tile dimensions.
    void add(dun::Graphics::Sprite* sprite, std::int32_t sortDepth, const dun::Util::Vec2f& pivot);
    // Queues the sprite over everything of depth, as it is (no tint), after the sorted entries.
    void addOnTop(dun::Graphics::Sprite* sprite);
    // Sorts the entries and appends their sprites in drawing order, then those on top in the order added.
    void output(std::vector<const dun::Graphics::Sprite*>& list);

    void setTint(const dun::Util::Vec4f& colour) { tint = colour; }
    void resetTint() { tint = dun::Util::Vec4f(1.0f, 1.0f, 1.0f, 1.0f); }
    const dun::Util::Vec4f& getTint() const { return tint; }

    // The world canvas's visible rectangle in world units (left, top, right, bottom).
    void setViewRectangle(const dun::Util::Vec4f& rectangle) { viewRectangle = rectangle; }
    const dun::Util::Vec4f& getViewRectangle() const { return viewRectangle; }

    const std::vector<Entry>& getEntries() const { return entries; }

private:
    std::vector<Entry> entries;
    std::vector<dun::Graphics::Sprite*> onTop; // not owned
    dun::Util::Vec4f tint{1.0f, 1.0f, 1.0f, 1.0f};
    dun::Util::Vec4f viewRectangle{0.0f, 0.0f, 0.0f, 0.0f};
};
