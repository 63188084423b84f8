#pragma once

#include "Audio/Source.h"
#include "Managers/IAsset.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class SoundEmitter;

// Owns the sounds (MP3 bytes kept compressed, one asset per address) and the pool of OpenAL sources that
// emitters borrow while they play. Every operation runs on the game thread and takes the manager's mutex;
// only the emitters' stream threads run beside it, and they never touch the manager.
class AudioManager {
public:
    using String = dun::Util::BasicString<char>;

    class AudioAsset : public IAsset {
    public:
        explicit AudioAsset(const String& address) : IAsset(address) {}

        // Reads the whole file at the address.
        void load() override;
        // Empties the bytes.
        void unload() override;

        // The MP3 file as it is stored; empty when the load failed.
        const std::vector<std::uint8_t>& getBytes() const { return bytes; }

    private:
        std::vector<std::uint8_t> bytes;
    };

    static constexpr std::size_t poolSize = 256;

    AudioManager() = default;
    // Clears whatever is left.
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // The sound at the address, loaded before return. A failed load throws once; the asset stays and is
    // handed out empty afterwards.
    AudioAsset& operator[](const String& address);

    // Creates the pool of sources, all free. Needs a current audio context; does nothing the second time.
    void init();

    // The emitter's source if it holds one; otherwise the front free source, now lent to it; null when
    // every source is lent out.
    dun::Audio::Source* acquireSource(SoundEmitter& emitter);
    // Takes the emitter's source back (at the end of the free queue). Its stream must have ended.
    void returnSource(SoundEmitter& emitter);

    // Per pass: remembers the listener (the camera) and places the audio listener there, recycles the
    // finished playbacks and moves every other playing source to its emitter's position holder, or to the
    // listener when it has none.
    void update(const dun::Util::Vector<float, 2>& listener);

    // Ends every playback (no stream thread is left running), releases the pool and removes every sound.
    // Emitters that were playing are left idle and can play again after the next init.
    void clear();

    // Removes every sound whose address starts with the prefix, so that the next request reads its file
    // again (a map folder being edited). None of them may be playing.
    void forget(const String& prefix);

    std::size_t getSourceCount() const;
    std::size_t getFreeSourceCount() const;
    std::size_t getPlaybackCount() const;
    std::size_t getAssetCount() const;
    // The address of every sound held, in byte order.
    std::vector<String> getAddresses() const;
    // The source lent to the emitter, or null.
    dun::Audio::Source* getPlaybackSource(const SoundEmitter& emitter) const;
    const dun::Util::Vector<float, 2>& getListenerPosition() const { return listenerPosition; }

private:
    // Ends the emitter's stream and takes its source back.
    void recycle(std::map<SoundEmitter*, dun::Audio::Source*, std::less<>>::iterator playback);

    mutable std::recursive_mutex mutex;
    std::map<String, std::unique_ptr<AudioAsset>> assets;
    std::vector<std::unique_ptr<dun::Audio::Source>> pool;
    std::deque<dun::Audio::Source*> freeSources;
    std::map<SoundEmitter*, dun::Audio::Source*, std::less<>> playbacks;
    dun::Util::Vector<float, 2> listenerPosition;
};
