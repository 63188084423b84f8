/*
 * Tracks images by prefixed address and loads them on request. In upload mode, operator[] queues
 * each new asset round-robin onto one of two loader queues. Each loader thread makes its own
 * shared context current and drains its queue; a failure goes to the reporter and ends that
 * loader. In decode or measure mode, operator[] loads the image itself on the calling thread.
 * stopThreads joins the loaders, drops queued requests and destroys every asset; the destructor
 * does this before deleting the contexts.
 */
#include "Managers/TextureManager.h"

#include "Load.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

#include <chrono>
#include <thread>

namespace {

// A loader with nothing to do looks at its queue this often, so it notices a stop even without being
// woken.
constexpr std::chrono::milliseconds idleWait(100);

} // namespace

void TextureManager::TextureAsset::load() {
    std::lock_guard guard(mutex);
    // The texture is published complete (name last), so the main thread may draw it at any moment.
    loadTexture(address, texture);
}

void TextureManager::TextureAsset::decode() {
    std::lock_guard guard(mutex);
    decodedSize = loadImage(address).size;
    // Set after the size is written, so a reader that sees decoded also sees the size.
    decoded = true;
}

void TextureManager::TextureAsset::measure() {
    std::lock_guard guard(mutex);
    decodedSize = measureImage(address);
    decoded = true;
}

dun::Util::Vector<int, 2> TextureManager::TextureAsset::getSize() const {
    // A nonzero GL name means the upload finished and the texture's own size applies; otherwise
    // the decoded size is used, if any.
    if (texture.getId() != 0) {
        return texture.getSize();
    }
    return decoded ? decodedSize : dun::Util::Vector<int, 2>(0, 0);
}

TextureManager::TextureManager(FailureReporter failureReporter) : reporter(std::move(failureReporter)) {}

TextureManager::~TextureManager() {
    stopThreads();
    deleteContexts();
}

TextureManager::TextureAsset& TextureManager::operator[](const String& address) {
    TextureAsset* asset = nullptr;
    int queue = 0;
    {
        std::lock_guard guard(mutex);
        const String key = prefix + address;
        const auto found = assets.find(key);
        if (found != assets.end()) {
            return found->second;
        }
        // std::map nodes do not move, so this pointer stays valid after the lock is released and
        // while it waits in a queue.
        asset = &assets.try_emplace(key, key).first->second;
        if (mode != Mode::Upload) {
            try {
                // A failure is reported rather than thrown, and the asset is still returned,
                // unloaded.
                loadAsset(*asset, mode);
            } catch (const dun::Util::Exception&) {
                reporter(std::current_exception());
            }
            return *asset;
        }
        queue = next;
        // Round robin: the first new asset goes to queue 0, the second to 1, the third to 0 again.
        next = (next + 1) % loaderCount;
    }
    {
        std::lock_guard guard(queues[queue].mutex);
        queues[queue].requests.push_back(asset);
    }
    queues[queue].signal.notify_one();
    // Started after the push: a request queued before the loaders exist waits until they start and
    // check their queue.
    initThreads();
    return *asset;
}

void TextureManager::setPrefix(const String& text) {
    std::lock_guard guard(mutex);
    prefix = text;
}

TextureManager::String TextureManager::getPrefix() {
    std::lock_guard guard(mutex);
    return prefix;
}

std::vector<std::pair<TextureManager::String, const TextureManager::TextureAsset*>>
TextureManager::getAssets() {
    std::lock_guard guard(mutex);
    std::vector<std::pair<String, const TextureAsset*>> list;
    for (const auto& [address, asset] : assets) {
        list.emplace_back(address, &asset);
    }
    return list;
}

void TextureManager::setDecodeOnly(bool value) {
    std::lock_guard guard(mutex);
    mode = value ? Mode::Decode : Mode::Upload;
}

void TextureManager::setMeasureOnly(bool value) {
    std::lock_guard guard(mutex);
    mode = value ? Mode::Measure : Mode::Upload;
}

void TextureManager::loadAsset(TextureAsset& asset, Mode how) {
    try {
        switch (how) {
        case Mode::Upload:
            asset.load();
            break;
        case Mode::Decode:
            asset.decode();
            break;
        case Mode::Measure:
            asset.measure();
            break;
        }
    } catch (const dun::Util::Exception& e) {
        DUN_THROW("Could not load image in texture manager! [address=" + asset.getAddress() +
                  "][exception=" + String(e.what()) + "]");
    }
}

void TextureManager::createContexts(dun::System::Window& target) {
    std::lock_guard guard(mutex);
    window = &target;
    for (auto& context : contexts) {
        if (context != nullptr) {
            continue;
        }
        try {
            // Only empty slots get a context, so repeated calls keep the existing ones.
            context = target.createSharedContext();
        } catch (const dun::Util::Exception& e) {
            DUN_THROW("Windows OpenGL error! [error=" + String(e.what()) + "]");
        }
    }
}

void TextureManager::deleteContexts() {
    std::lock_guard guard(mutex);
    for (auto& context : contexts) {
        if (context != nullptr) {
            dun::System::Window::deleteContext(context);
            context = nullptr;
        }
    }
}

void TextureManager::initThreads() {
    while (!threadsRunning) {
        // A stop in progress on another thread finishes first.
        while (stopping) {
            std::this_thread::sleep_for(idleWait);
        }
        std::lock_guard guard(mutex);
        // A stop may have begun between the test and the lock; it owns the thread slots until it ends.
        if (stopping) {
            continue;
        }
        for (int i = 0; i < loaderCount; ++i) {
            if (threads[i] == nullptr) {
                // Only empty slots get a thread; a stop resets every slot, so after one the full
                // set starts again.
                threads[i] = std::make_unique<dun::Process::Thread>([this, i] { loaderLoop(i); });
            }
        }
        threadsRunning = true;
    }
}

void TextureManager::loaderLoop(int index) {
    bool current = false;
    try {
        {
            std::lock_guard guard(mutex);
            // A loader started before createContexts fails here and reports the failure instead of
            // serving.
            if (window == nullptr || contexts[index] == nullptr) {
                DUN_THROW(String("Windows OpenGL error! [error=The texture loader has no render context]"));
            }
            try {
                window->makeCurrent(contexts[index]);
            } catch (const dun::Util::Exception& e) {
                DUN_THROW("Windows OpenGL error! [error=" + String(e.what()) + "]");
            }
            // Records that a context was made current, so that only then is it released at the
            // end.
            current = true;
        }
        serveRequests(index);
    } catch (const dun::Util::Exception&) {
        reporter(std::current_exception());
    } catch (const std::exception& e) {
        try {
            // Rethrown as the game's exception type and caught at once, so the reporter always
            // receives that type for standard exceptions.
            DUN_THROW("std::exception: " + String(e.what()));
        } catch (const dun::Util::Exception&) {
            reporter(std::current_exception());
        }
    } catch (...) {
        // Left for the main loop too: escaping here would end the program when the thread is joined.
        reporter(std::current_exception());
    }
    // Runs whether serving ended by a stop or by a failure.
    if (current) {
        try {
            window->makeCurrent(nullptr);
        } catch (const dun::Util::Exception&) {
            // The thread ends now; its context goes with the manager.
        }
    }
}

void TextureManager::serveRequests(int index) {
    Queue& queue = queues[index];
    while (!stopping) {
        TextureAsset* asset = nullptr;
        {
            std::lock_guard guard(queue.mutex);
            if (!queue.requests.empty()) {
                asset = queue.requests.front();
                queue.requests.pop_front();
            }
        }
        if (asset != nullptr) {
            // Runs outside the queue lock, so new requests can be queued during the upload; a
            // failure throws out of the loop and ends this loader.
            loadAsset(*asset, Mode::Upload);
            asset->loader = index;
        }
        // Woken by a new request or a stop.
        std::unique_lock lock(queue.mutex);
        // The timeout also bounds how long a loader can miss a stop.
        queue.signal.wait_for(lock, idleWait, [&] { return !queue.requests.empty() || stopping; });
    }
}

void TextureManager::stopThreads() {
    {
        std::lock_guard guard(mutex);
        threadsRunning = false;
        // Set under the manager mutex so that initThreads, which re-tests it under the same lock,
        // cannot start threads during the stop.
        stopping = true;
    }
    for (auto& queue : queues) {
        // Taken so a loader between its test and its wait cannot miss the signal.
        std::lock_guard guard(queue.mutex);
        queue.signal.notify_all();
    }
    // Joined before the queues and assets are cleared, so no loader still holds an asset pointer.
    for (auto& thread : threads) {
        if (thread != nullptr) {
            thread->join();
            thread.reset();
        }
    }
    std::lock_guard guard(mutex);
    for (auto& queue : queues) {
        std::lock_guard queueGuard(queue.mutex);
        queue.requests.clear();
    }
    // Cleared only after every thread is joined and reset, which releases any initThreads waiting
    // for the stop.
    stopping = false;
    for (auto& [key, asset] : assets) {
        asset.unload();
    }
    assets.clear();
}

void TextureManager::clear() {
    stopThreads();
}
