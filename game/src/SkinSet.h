#pragma once

#include "Graphics/Sprite.h"
#include "Managers/IAsset.h"
#include "Managers/TextureManager.h"
#include "Media/Config.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// The named animations of one skin configuration file. Skins are created on first request and never
// removed while the set lives, so references to them stay valid.
class SkinSet {
public:
    using String = dun::Util::BasicString<char>;

    // One frame: a ready-made sprite with its sort data and hold time.
    struct Frame {
        dun::Graphics::Sprite sprite;
        std::int32_t sortDepth = 1;
        dun::Util::Vec2f sortPivotOffset{0.0f, 0.0f}; // tile units
        float delay = 0.0f;                           // ms to hold the frame once reached
        // The texture coordinates and derived sizes have been computed from the loaded texture.
        bool textureReady = false;
        dun::Util::Vec2f uvPosition{0.0f, 0.0f};   // texture pixels
        dun::Util::Vec2f uvDimensions{0.0f, 0.0f}; // texture pixels
        bool dimensionsFromTexture = false;
        bool uvDimensionsFromTexture = false;
        // A frame with an image of its own on a laid-out sheet: its UV rectangle must lie on that image,
        // checked as soon as the image's size is known.
        bool uvMustFitTexture = false;
        // Owner of sprite.texture; its texture may be read only once it says it has loaded.
        TextureManager::TextureAsset* textureAsset = nullptr;
    };

    class SkinAsset : public IAsset {
    public:
        SkinAsset(SkinSet& set, const String& name);

        // Skins are built from their configuration, not read by address: see build.
        void load() override {}
        // Forgets the frames and the chained skin.
        void unload() override;

        // Fills the skin from its section of the configuration (and the sections of its frames),
        // requesting textures from the manager. The context text ends every message. A "nextSkin" that
        // the set does not hold yet, or whose last build failed, is built here too, from the same
        // configuration.
        void build(TextureManager& textures, dun::Media::Config& config, const String& context);

        // A copy of the frame, first completed from its texture if that has loaded since the build.
        // Throws, as the build does, when the loaded image is too small for the frame's UV rectangle.
        Frame getFrame(std::size_t index);

        const String& getName() const { return address; }
        float getFps() const { return fps; }
        float getFrameTime() const { return frameTime; }
        bool getLoop() const { return loop; }
        const String& getContext() const { return context; }
        SkinAsset* getNext() const { return next; }
        const std::vector<Frame>& getFrames() const { return frames; }
        std::size_t getFrameCount() const { return frames.size(); }
        // The last build ran to its end.
        bool isBuilt() const { return built; }

    private:
        void checkChainLoop() const;
        // Takes sizes and texture coordinates from the loaded texture; false while it has not loaded.
        bool completeFrame(Frame& frame, std::size_t index, const dun::Util::Vec2i& textureSize) const;

        SkinSet& set;
        float fps = 0.0f;
        float frameTime = 0.0f;
        std::vector<Frame> frames;
        String context;
        SkinAsset* next = nullptr;
        bool loop = false;
        bool built = false;
        // A build of this skin is under way further up the call chain (a chain that comes back here).
        bool building = false;
    };

    SkinSet() = default;
    SkinSet(const SkinSet&) = delete;
    SkinSet& operator=(const SkinSet&) = delete;

    bool hasSkin(const String& name);
    // The skin of that name, created empty if missing.
    SkinAsset& operator[](const String& name);
    // The name of every skin made, in byte order.
    std::vector<String> getNames();
    // Unloads every skin; the skins themselves stay.
    void unloadAll();

    std::recursive_mutex& getMutex() { return mutex; }

private:
    std::recursive_mutex mutex;
    std::map<String, SkinAsset> skins;
};
