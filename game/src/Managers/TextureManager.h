#pragma once

#include "Graphics/Texture.h"
#include "Managers/FailureReporter.h"
#include "Managers/IAsset.h"
#include "Process/Thread.h"
#include "System/Window.h"
#include "utilities/BasicString.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Images by address, decoded and uploaded by two loader threads, each with its own GL context sharing
// objects with the window's. A request returns at once; the texture fills in when a loader reaches it.
// A loader that fails hands its failure to the reporter it was given and stops.
class TextureManager {
public:
    using String = dun::Util::BasicString<char>;

    class TextureAsset : public IAsset {
    public:
        explicit TextureAsset(const String& address) : IAsset(address) {}

        // On a loader thread, in its context.
        void load() override;
        // Decodes the image and keeps only its size; no GL context needed.
        void decode();
        // Reads only the image's size from its header; see setMeasureOnly.
        void measure();
        void unload() override {}

        // Stays at one address for the asset's life, so sprites may point at it. Its GL name is 0 until
        // the image has arrived; size and flags read as empty until then.
        dun::Graphics::Texture& getTexture() { return texture; }
        bool isLoaded() const { return texture.getId() != 0 || decoded.load(); }
        // The image's size once loaded or decoded, else (0, 0).
        dun::Util::Vector<int, 2> getSize() const;
        // The loader (0 or 1) that loaded the texture, -1 before.
        int getLoader() const { return loader.load(); }

    private:
        friend class TextureManager;

        dun::Graphics::Texture texture;
        std::atomic<int> loader{-1};
        dun::Util::Vector<int, 2> decodedSize{0, 0};
        std::atomic<bool> decoded{false};
    };

    // The reporter is called on a loader thread.
    explicit TextureManager(FailureReporter reporter);
    // Stops the loaders, then deletes their contexts.
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The asset for prefix + address. A new one is queued for loading, alternating between the loaders.
    TextureAsset& operator[](const String& address);
    // Set before the first request; keys already made keep their old prefix.
    void setPrefix(const String& prefix);
    String getPrefix();
    // The address of every image requested, prefix included, with its asset, in byte order.
    std::vector<std::pair<String, const TextureAsset*>> getAssets();
    // Once, on the thread that owns the window's context, before the first request.
    void createContexts(dun::System::Window& window);
    // Without a window: every request decodes its image at once on the calling thread, checking it as a
    // loader would, and keeps only its size. A failure goes to the reporter, as a loader's does. Set before
    // the first request.
    void setDecodeOnly(bool decodeOnly);
    // As decode-only, but each image's size comes from its header and its pixels are never decoded: for
    // the fuzz targets, which load the same images many thousands of times. Set before the first request.
    void setMeasureOnly(bool measureOnly);
    // Starts the loader threads unless they run.
    void initThreads();
    // Stops and joins the loaders, drops queued requests, unloads and destroys every asset. The next
    // request starts the loaders again.
    void clear();
    // Deletes the loaders' contexts; the manager needs createContexts again before it loads anything.
    void deleteContexts();

private:
    static constexpr int loaderCount = 2;

    // What a request does with its image.
    enum class Mode { Upload, Decode, Measure };

    struct Queue {
        std::mutex mutex;
        std::condition_variable signal;
        std::deque<TextureAsset*> requests;
    };

    void loaderLoop(int index);
    // Loads (decodes, measures) the asset, naming it in the message of a failure.
    void loadAsset(TextureAsset& asset, Mode how);
    void serveRequests(int index);
    void stopThreads();

    std::recursive_mutex mutex;
    std::map<String, TextureAsset> assets;
    String prefix;
    std::unique_ptr<dun::Process::Thread> threads[loaderCount];
    Queue queues[loaderCount];
    std::atomic<bool> threadsRunning{false};
    std::atomic<bool> stopping{false};
    int next = 0;
    Mode mode = Mode::Upload;
    dun::System::Window* window = nullptr;
    const FailureReporter reporter;
    void* contexts[loaderCount] = {nullptr, nullptr};
};
