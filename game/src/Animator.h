#pragma once

#include "DrawQueue.h"
#include "Graphics/Sprite.h"
#include "SkinSet.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <vector>

// Plays one skin: advances its frames with elapsed time, honours frame holds, loops or stops at the last
// frame, and draws the current frame into the world or flat. The skins chained to it ("nextSkin") play
// as layers drawn after it. The animator does not own its skin; queued sprites are its own, so it must
// stay in place until the frame has been drawn.
class Animator {
public:
    using String = dun::Util::BasicString<char>;

    Animator() = default;

    // Starts the named skin of the set from frame 0, replacing any chain of an earlier skin by the new
    // skin's chain.
    void setSkin(SkinSet& set, const String& name);
    // Milliseconds since the last update.
    void update(float elapsed);
    // Places the current frame at the position in tile units and queues it, then the chain.
    void render(DrawQueue& queue, const dun::Util::Vec2f& position);
    // Appends the current frame's sprite unprojected, then the chain's.
    void renderFlat(std::vector<const dun::Graphics::Sprite*>& list);
    // The current frame's sprite with the overrides applied, unprojected; a default sprite without a skin.
    dun::Graphics::Sprite getSprite() const;
    // Jumps to the frame (clamped to the play range) and restarts the frame timing; also the chain.
    void setFrame(int index);

    // Overrides, applied to every sprite drawn afterwards, by this animator and its chain.
    void setOffset(float x, float y);
    void setDimensions(float width, float height);
    void setColour(float red, float green, float blue, float alpha);

    const String& getSkinName() const { return skinName; }
    SkinSet::SkinAsset* getSkin() const { return skin; }
    int getCurrentFrame() const { return currentFrame; }
    int getFirstFrame() const { return firstFrame; }
    int getEndFrame() const { return endFrame; }
    int getFrameCount() const { return frameCount; }
    // Milliseconds one play of a skin that does not loop takes, holds aside; 0 for a looping one.
    float getOneShotTime() const {
        return loop || skin == nullptr ? 0.0f : static_cast<float>(frameCount) * frameTime;
    }
    // The play range's last frame is showing (a one-shot animation has ended once it stays there).
    bool isLastFrame() const { return frameCount > 0 && currentFrame == endFrame - 1; }
    float getAccumulator() const { return accumulator; }
    const std::vector<Animator>& getChain() const { return chain; }

private:
    void play(SkinSet::SkinAsset& playedSkin);
    int nextFrame(std::int64_t steps) const;
    // The current frame's sprite with the overrides; false when there is nothing to draw.
    bool currentSprite(dun::Graphics::Sprite& out, SkinSet::Frame* frame) const;
    void applyOverrides(dun::Graphics::Sprite& target) const;

    String skinName;
    SkinSet::SkinAsset* skin = nullptr;
    dun::Graphics::Sprite sprite;
    int firstFrame = 0;
    int endFrame = 0;
    int frameCount = 0;
    float fps = 0.0f;
    float frameTime = 0.0f;
    float accumulator = 0.0f;
    int currentFrame = 0;
    bool loop = false;
    std::vector<Animator> chain;
    bool hasChain = false;
    float holdTimer = 0.0f;
    float holdTime = 0.0f;
    bool offsetSet = false;
    bool dimensionsSet = false;
    bool colourSet = false;
    dun::Util::Vec2f offset{0.0f, 0.0f};
    dun::Util::Vec2f dimensions{0.0f, 0.0f};
    dun::Util::Vec4f colour{1.0f, 1.0f, 1.0f, 1.0f};
};
