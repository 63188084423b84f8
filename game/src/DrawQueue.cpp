/*
 * Collects one frame's sprites for drawing in depth order. add records each sprite's sort depth
 * and its pivot projected isometrically. output sorts by depth, then projected y, then projected
 * x, and appends the on-top sprites afterwards in the order they were added. Entries accumulate
 * until clear.
 */
#include "DrawQueue.h"

#include "Isometric.h"
#include "PipelineValues.h"

#include <algorithm>

void DrawQueue::clear() {
    entries.clear();
    onTop.clear();
}

void DrawQueue::addOnTop(dun::Graphics::Sprite* sprite) {
    if (sprite != nullptr) {
        onTop.push_back(sprite);
    }
}

void DrawQueue::add(dun::Graphics::Sprite* sprite, std::int32_t sortDepth, const dun::Util::Vec2f& pivot) {
    if (sprite == nullptr) {
        return;
    }
    // The tint is multiplied into the sprite's own colour when it is added, so a sprite added
    // twice is tinted twice.
    sprite->colour = sprite->colour * tint;
    entries.push_back(Entry{sprite, sortDepth, isometricProjection(pivot, worldScale)});
}

void DrawQueue::output(std::vector<const dun::Graphics::Sprite*>& list) {
    // The sort is stable, so sprites with equal depth and pivot keep the order they were added in.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.sortDepth != b.sortDepth) {
            return a.sortDepth < b.sortDepth;
        }
        if (a.pivot[1] != b.pivot[1]) {
            return a.pivot[1] < b.pivot[1];
        }
        return a.pivot[0] < b.pivot[0];
    });
    // The list is appended to, never cleared here.
    list.reserve(list.size() + entries.size() + onTop.size());
    for (const Entry& entry : entries) {
        list.push_back(entry.sprite);
    }
    list.insert(list.end(), onTop.begin(), onTop.end());
}
