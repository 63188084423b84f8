#pragma once

#include "Managers/AudioManager.h"
#include "Process/Thread.h"
#include "utilities/BasicVector.h"

#include <atomic>
#include <memory>

// The handle a sound-making object keeps: plays one sound at a time through a source borrowed from the
// audio manager, decoded on a stream thread of its own. Used on the game thread only.
//
// A failure on the stream thread (a broken MP3, an OpenAL error) ends that playback, is handed to the
// main loop as the pending worker exception and surfaces at the next updatePipeline.
class SoundEmitter {
public:
    using Sound = AudioManager::AudioAsset;

    // Borrows from the process-wide audio manager.
    SoundEmitter();
    explicit SoundEmitter(AudioManager& manager);
    // Stops the playback, if any.
    ~SoundEmitter();
    SoundEmitter(const SoundEmitter&) = delete;
    SoundEmitter& operator=(const SoundEmitter&) = delete;

    // Plays the sound once, replacing what plays now. A protected one-shot cannot be replaced (by play or
    // playLooped) until it has finished. A null sound only stops. With no free source, nothing plays.
    void play(Sound* sound, bool protectedSound = false);
    // Plays the sound again and again until stopped or replaced.
    void playLooped(Sound* sound);
    // Ends the playback at once and gives the source back.
    void stop();

    // The owner keeps its world position (tiles) there and the sound follows it; null plays the sound at
    // the listener. The position must outlive the emitter or be taken away first.
    void setPositionHolder(const dun::Util::Vector<float, 2>* position) { positionHolder = position; }
    const dun::Util::Vector<float, 2>* getPositionHolder() const { return positionHolder; }

    // Music plays at the player's music volume, everything else at the effects volume.
    void setMusic(bool music) { musicChannel = music; }
    bool isMusic() const { return musicChannel; }
    // The gain of the emitter's channel as the settings have it now.
    float channelGain() const;

    Sound* getSound() const { return sound; }
    // The borrowed source while a playback holds one.
    dun::Audio::Source* getSource() const { return source; }
    // A one-shot stream has ended; the manager's next update recycles it.
    bool hasFinished() const { return finished; }
    // A protected one-shot is still streaming.
    bool isProtected() const;

private:
    friend class AudioManager;

    void start(Sound* sound, bool protectedSound, bool looped);
    void placeSource();
    // Asks the stream to end, stops the source and waits for the thread. Throws what stopping the source
    // threw, after the thread is gone.
    void endStream();

    AudioManager& manager;
    Sound* sound = nullptr;
    const dun::Util::Vector<float, 2>* positionHolder = nullptr;
    dun::Audio::Source* source = nullptr;
    std::unique_ptr<dun::Process::Thread> streamThread;
    // Read by the stream thread while the game thread sets it.
    std::atomic<bool> stopRequested{false};
    // Set by the stream thread as its last act.
    std::atomic<bool> finished{false};
    bool protectedFlag = false;
    bool musicChannel = false;
};
