/*
 * Plays a skin from a SkinSet and draws its current frame. setSkin looks the skin up under the
 * set's mutex, builds a layer animator for each skin chained after it, and then starts the skin
 * itself with play. update turns elapsed milliseconds into whole frame steps, stops early on any
 * frame that has a delay, and then updates each layer. render, renderFlat and getSprite all read
 * the frame through currentSprite, apply the overrides and then recurse into the chain. The
 * override setters and setFrame reach the chain the same way.
 */
#include "Animator.h"

#include "Isometric.h"
#include "PipelineValues.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

using dun::Graphics::Sprite;
using dun::Util::Vec2f;
using dun::Util::Vec4f;

void Animator::setSkin(SkinSet& set, const String& name) {
    skinName = name;
    SkinSet::SkinAsset* found = nullptr;
    {
        // The mutex is held only while the name is looked up, not while frames are played or
        // layers are built.
        const std::lock_guard lock(set.getMutex());
        if (!set.hasSkin(name)) {
            DUN_THROW("Animator skin doesn't exist! [skinName=" + name + "]");
        }
        found = &set[name];
    }

    std::vector<Animator> layers;
    // A loop left behind by a chained skin whose build failed ends the chain instead of running forever.
    std::set<const SkinSet::SkinAsset*> seen{found};
    // A skin already in seen makes insert return false, which ends the walk at the first repeated
    // link.
    for (SkinSet::SkinAsset* chained = found->getNext(); chained != nullptr && seen.insert(chained).second;
         chained = chained->getNext()) {
        {
            const std::lock_guard lock(set.getMutex());
            if (!set.hasSkin(chained->getName())) {
                DUN_THROW("Animator skin chain doesn't exist! [skinName=" + name +
                          "][chainedSkin=" + chained->getName() + "]");
            }
        }
        Animator layer;
        layer.skinName = chained->getName();
        layer.play(*chained);
        // Each layer copies the overrides as they stand now; later setter calls reach it through
        // the chain loops.
        layer.offsetSet = offsetSet;
        layer.dimensionsSet = dimensionsSet;
        layer.colourSet = colourSet;
        layer.offset = offset;
        layer.dimensions = dimensions;
        layer.colour = colour;
        layers.push_back(layer);
    }

    play(*found);
    chain = std::move(layers);
    hasChain = !chain.empty();
}

void Animator::play(SkinSet::SkinAsset& playedSkin) {
    skin = &playedSkin;
    firstFrame = 0;
    endFrame = static_cast<int>(playedSkin.getFrameCount());
    frameCount = endFrame;
    fps = playedSkin.getFps();
    frameTime = playedSkin.getFrameTime();
    loop = playedSkin.getLoop();
    accumulator = 0.0f;
    currentFrame = 0;
    // A hold belongs to a frame of the skin played before.
    holdTime = 0.0f;
    holdTimer = 0.0f;
}

// With looping, frameCount 4, firstFrame 0, currentFrame 3 and 6 steps: (3 + 6 % 4) % 4 = 1.
// Without looping, the result is clamped into the play range.
int Animator::nextFrame(std::int64_t steps) const {
    if (frameCount < 1) {
        return currentFrame;
    }
    if (loop) {
        return static_cast<int>((currentFrame - firstFrame + steps % frameCount) % frameCount) + firstFrame;
    }
    if (currentFrame == endFrame - 1) {
        return currentFrame;
    }
    return static_cast<int>(std::clamp<std::int64_t>(currentFrame + steps, firstFrame, endFrame - 1));
}

void Animator::update(float elapsed) {
    holdTimer += elapsed;
    if (skin == nullptr) {
        return;
    }
    // While a hold lasts, elapsed time is not added to accumulator, so held time never turns into
    // frame steps.
    if (holdTime <= holdTimer) {
        accumulator += elapsed;
        holdTime = 0.0f;
        // An accumulator of 50 with a frameTime of 16 gives 3 steps and leaves 2 in the
        // accumulator.
        double steps = std::floor(static_cast<double>(accumulator) / static_cast<double>(frameTime));
        if (!std::isfinite(steps)) {
            // Only a frame time of 0 gets here: no count of steps is meaningful, so drop the time.
            accumulator = 0.0f;
            steps = 0.0;
        }
        if (steps > 0.0 && frameCount > 0) {
            accumulator -= static_cast<float>(steps * static_cast<double>(frameTime));
            // After frameCount steps the frames repeat (loop) or stay on the last one, so neither the
            // search for a hold nor the final step needs to look further.
            const auto reduced =
                static_cast<std::int64_t>(loop ? std::fmod(steps, static_cast<double>(frameCount))
                                               : std::min(steps, double(frameCount)));
            const auto lookahead =
                static_cast<std::int64_t>(std::min(steps, static_cast<double>(frameCount)));
            const auto& frames = skin->getFrames();
            bool held = false;
            // The first frame within reach that has a delay becomes current and starts its hold.
            // Steps that would have gone past it were already taken from the accumulator and are
            // not carried over.
            for (std::int64_t k = 1; k <= lookahead; ++k) {
                const int frame = nextFrame(k);
                // The index is checked against the frame list, which may be shorter than
                // frameCount.
                if (static_cast<std::size_t>(frame) < frames.size() && frames[frame].delay > 0.0f) {
                    currentFrame = frame;
                    holdTime = frames[frame].delay;
                    holdTimer = 0.0f;
                    held = true;
                    break;
                }
            }
            if (!held) {
                currentFrame = nextFrame(reduced);
            }
        }
    }
    // Layers get the same elapsed time even while this animator is held.
    if (hasChain) {
        for (Animator& layer : chain) {
            layer.update(elapsed);
        }
    }
}

void Animator::applyOverrides(Sprite& target) const {
    if (offsetSet) {
        target.position += offset;
    }
    if (dimensionsSet) {
        target.size = dimensions;
    }
    if (colourSet) {
        // The colour override multiplies the frame's own colour rather than replacing it.
        target.colour = target.colour * colour;
    }
}

bool Animator::currentSprite(Sprite& out, SkinSet::Frame* frame) const {
    if (skin == nullptr || currentFrame < 0 ||
        static_cast<std::size_t>(currentFrame) >= skin->getFrameCount()) {
        return false;
    }
    SkinSet::Frame current = skin->getFrame(static_cast<std::size_t>(currentFrame));
    out = current.sprite;
    if (frame != nullptr) {
        *frame = current;
    }
    return true;
}

void Animator::render(DrawQueue& queue, const Vec2f& position) {
    SkinSet::Frame frame;
    if (!currentSprite(sprite, &frame)) {
        return;
    }
    // The member sprite is queued by address, so the queue reads it after this call returns.
    sprite.position += isometricProjection(position, worldScale);
    applyOverrides(sprite);
    // The frame's sort pivot is added to the tile position to give the queue its sort key.
    queue.add(&sprite, frame.sortDepth, position + frame.sortPivotOffset);
    if (hasChain) {
        for (Animator& layer : chain) {
            layer.render(queue, position);
        }
    }
}

void Animator::renderFlat(std::vector<const Sprite*>& list) {
    if (!currentSprite(sprite, nullptr)) {
        return;
    }
    applyOverrides(sprite);
    list.push_back(&sprite);
    if (hasChain) {
        for (Animator& layer : chain) {
            layer.renderFlat(list);
        }
    }
}

Sprite Animator::getSprite() const {
    Sprite copy;
    if (currentSprite(copy, nullptr)) {
        applyOverrides(copy);
    }
    return copy;
}

void Animator::setFrame(int index) {
    // An empty play range pins the frame to firstFrame instead of passing an inverted range to
    // clamp.
    currentFrame = endFrame > firstFrame ? std::clamp(index, firstFrame, endFrame - 1) : firstFrame;
    accumulator = 0.0f;
    holdTime = 0.0f;
    holdTimer = 0.0f;
    for (Animator& layer : chain) {
        layer.setFrame(index);
    }
}

void Animator::setOffset(float x, float y) {
    offset = Vec2f(x, y);
    offsetSet = true;
    for (Animator& layer : chain) {
        layer.setOffset(x, y);
    }
}

void Animator::setDimensions(float width, float height) {
    dimensions = Vec2f(width, height);
    dimensionsSet = true;
    for (Animator& layer : chain) {
        layer.setDimensions(width, height);
    }
}

void Animator::setColour(float red, float green, float blue, float alpha) {
    colour = Vec4f(red, green, blue, alpha);
    colourSet = true;
    for (Animator& layer : chain) {
        layer.setColour(red, green, blue, alpha);
    }
}
