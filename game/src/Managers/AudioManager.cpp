/*
 * Caches sound files by address and lends a fixed pool of audio sources to sound emitters, one
 * source per emitter. init fills the pool, acquireSource lends a free source, update follows each
 * playing emitter's position and gain and takes back the sources of finished ones, and clear stops
 * everything and empties all state. One mutex guards assets, pool, free list and playbacks; each
 * asset has its own mutex for its bytes.
 */
#include "Managers/AudioManager.h"

#include "Audio/DeviceContext.h"
#include "Load.h"
#include "SoundEmitter.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

#include <chrono>
#include <exception>
#include <thread>

using dun::Audio::Source;
using dun::Util::BasicString;

void AudioManager::AudioAsset::load() {
    std::lock_guard lock(mutex);
    loadBinary(address, bytes);
}

void AudioManager::AudioAsset::unload() {
    std::lock_guard lock(mutex);
    bytes.clear();
    // shrink_to_fit hands the memory back, not just the size.
    bytes.shrink_to_fit();
}

AudioManager::~AudioManager() {
    try {
        // Exceptions must not leave a destructor, so any failure of clear ends here.
        clear();
    } catch (...) {
        // Nothing can report from here; the sources and threads are gone either way.
    }
}

AudioManager::AudioAsset& AudioManager::operator[](const String& address) {
    std::lock_guard lock(mutex);
    const auto found = assets.find(address);
    // A second request for the same address returns the cached asset without reading the file
    // again.
    if (found != assets.end()) {
        return *found->second;
    }
    // The entry is stored before loading; only dun::Util::Exception is rewrapped with the address,
    // and other exceptions pass through unchanged.
    AudioAsset& asset = *assets.emplace(address, std::make_unique<AudioAsset>(address)).first->second;
    try {
        asset.load();
    } catch (const dun::Util::Exception& e) {
        DUN_THROW("Could not load sound in audio manager! [address=" + address +
                  "][exception=" + BasicString<char>(e.what()) + "]");
    }
    return asset;
}

void AudioManager::init() {
    std::lock_guard lock(mutex);
    // A second init does nothing while the pool is filled; after clear, init fills it again.
    if (!pool.empty()) {
        return;
    }
    pool.reserve(poolSize);
    for (std::size_t i = 0; i < poolSize; ++i) {
        pool.push_back(std::make_unique<Source>());
        freeSources.push_back(pool.back().get());
    }
}

Source* AudioManager::acquireSource(SoundEmitter& emitter) {
    std::lock_guard lock(mutex);
    const auto held = playbacks.find(&emitter);
    // An emitter already playing gets back the source it holds.
    if (held != playbacks.end()) {
        return held->second;
    }
    // Null when every source is lent; the caller then has no source to play on.
    if (playbacks.size() >= pool.size() || freeSources.empty()) {
        return nullptr;
    }
    Source* source = freeSources.front();
    freeSources.pop_front();
    playbacks.emplace(&emitter, source);
    return source;
}

void AudioManager::returnSource(SoundEmitter& emitter) {
    std::lock_guard lock(mutex);
    const auto held = playbacks.find(&emitter);
    if (held != playbacks.end()) {
        freeSources.push_back(held->second);
        playbacks.erase(held);
    }
    // Reset even for an emitter holding no source.
    emitter.source = nullptr;
}

// Callers hold the manager's mutex. An endStream failure is kept so the source is still freed and
// the entry erased before it is rethrown.
void AudioManager::recycle(std::map<SoundEmitter*, Source*, std::less<>>::iterator playback) {
    SoundEmitter& emitter = *playback->first;
    std::exception_ptr failure;
    try {
        emitter.endStream();
    } catch (...) {
        failure = std::current_exception();
    }
    emitter.source = nullptr;
    freeSources.push_back(playback->second);
    playbacks.erase(playback);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void AudioManager::update(const dun::Util::Vector<float, 2>& listener) {
    std::lock_guard lock(mutex);
    listenerPosition = listener;
    if (auto* device = dun::Audio::DeviceContext::getProcessContext()) {
        device->setListenerPosition(listener.x(), listener.y(), 0.0F);
    }
    for (auto playback = playbacks.begin(); playback != playbacks.end();) {
        SoundEmitter& emitter = *playback->first;
        if (emitter.finished) {
            // Post-increment moves the loop past the entry before recycle erases it.
            recycle(playback++);
            continue;
        }
        // An emitter without a position holder plays at the listener's position.
        const auto& at = emitter.positionHolder != nullptr ? *emitter.positionHolder : listenerPosition;
        playback->second->setPosition(at.x(), at.y(), 0.0F);
        // A volume changed in the options is heard at once.
        playback->second->setGain(emitter.channelGain());
        ++playback;
    }
}

void AudioManager::forget(const String& prefix) {
    std::lock_guard lock(mutex);
    // Drops cached assets by prefix, e.g. every sound from one package with the prefix
    // "maps/A.dmap:".
    std::erase_if(assets, [&](const auto& entry) { return entry.first.startsWith(prefix); });
}

void AudioManager::clear() {
    std::lock_guard lock(mutex);
    std::exception_ptr failure;
    // Only the first failure is kept; the cleanup carries on past the rest.
    const auto keepFirst = [&failure] {
        if (!failure) {
            failure = std::current_exception();
        }
    };
    // Flags first: a looping stream that saw its source stop before its flag would start over.
    for (auto& [emitter, source] : playbacks) {
        emitter->stopRequested = true;
    }
    for (auto& source : pool) {
        try {
            source->stop();
        } catch (...) {
            keepFirst();
        }
    }
    // Every playback, not only the finished ones: an emitter must not keep a thread or a source that
    // outlives the pool.
    while (!playbacks.empty()) {
        SoundEmitter& emitter = *playbacks.begin()->first;
        try {
            recycle(playbacks.begin());
        } catch (...) {
            keepFirst();
        }
        // The emitter no longer refers to an asset that is about to be unloaded.
        emitter.sound = nullptr;
    }
    for (auto& source : pool) {
        // Polls every millisecond until the source's streams have ended, before the source is
        // destroyed.
        while (source->getStreamCount() != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        try {
            source->stop();
            source->detachBuffers();
        } catch (...) {
            keepFirst();
        }
        source.reset();
    }
    for (auto& [address, asset] : assets) {
        asset->unload();
    }
    // Cleared only after each source has stopped and each asset has been unloaded.
    assets.clear();
    playbacks.clear();
    freeSources.clear();
    pool.clear();
    if (failure) {
        // The first failure is rethrown once everything is emptied.
        std::rethrow_exception(failure);
    }
}

// Each count is read under the mutex, so it matches one moment's state.
std::size_t AudioManager::getSourceCount() const {
    std::lock_guard lock(mutex);
    return pool.size();
}

std::size_t AudioManager::getFreeSourceCount() const {
    std::lock_guard lock(mutex);
    return freeSources.size();
}

std::size_t AudioManager::getPlaybackCount() const {
    std::lock_guard lock(mutex);
    return playbacks.size();
}

std::size_t AudioManager::getAssetCount() const {
    std::lock_guard lock(mutex);
    return assets.size();
}

Source* AudioManager::getPlaybackSource(const SoundEmitter& emitter) const {
    std::lock_guard lock(mutex);
    const auto held = playbacks.find(&emitter);
    return held != playbacks.end() ? held->second : nullptr;
}

// A copy of the cached addresses, taken under the lock.
std::vector<AudioManager::String> AudioManager::getAddresses() const {
    std::lock_guard guard(mutex);
    std::vector<String> addresses;
    addresses.reserve(assets.size());
    for (const auto& entry : assets) {
        addresses.push_back(entry.first);
    }
    return addresses;
}
