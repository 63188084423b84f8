#include "SoundEmitter.h"

#include "Managers/AudioManager.h"
#include "Media/AudioFactory.h"
#include "PipelineValues.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

#include <exception>

namespace {

// The stream thread's whole work. A failure may not escape the thread: it goes to the main loop.
void stream(const std::vector<std::uint8_t>& bytes, dun::Audio::Source& source,
            const std::atomic<bool>& stopRequested, bool looped) {
    try {
        do {
            dun::Media::mp3DataStream(bytes, source, stopRequested);
            // Empty bytes (a sound whose load failed) would loop without ever waiting.
        } while (looped && !stopRequested && !bytes.empty());
    } catch (const dun::Util::Exception&) {
        setPendingWorkerException(std::current_exception());
    } catch (const std::exception& e) {
        try {
            DUN_THROW("std::exception: " + dun::Util::BasicString<char>(e.what()));
        } catch (...) {
            setPendingWorkerException(std::current_exception());
        }
    } catch (...) {
        setPendingWorkerException(std::current_exception());
    }
}

} // namespace

SoundEmitter::SoundEmitter() : SoundEmitter(audioManager) {}

SoundEmitter::SoundEmitter(AudioManager& manager) : manager(manager) {}

SoundEmitter::~SoundEmitter() {
    try {
        stop();
    } catch (...) {
        // A destructor must not throw; the main loop reports it instead.
        setPendingWorkerException(std::current_exception());
    }
}

void SoundEmitter::play(Sound* sound, bool protectedSound) {
    start(sound, protectedSound, false);
}

void SoundEmitter::playLooped(Sound* sound) {
    start(sound, false, true);
}

bool SoundEmitter::isProtected() const {
    return protectedFlag && streamThread != nullptr && !finished;
}

void SoundEmitter::start(Sound* next, bool protectedSound, bool looped) {
    if (isProtected()) {
        return;
    }
    stop();
    sound = next;
    protectedFlag = false;
    if (sound == nullptr) {
        return;
    }
    source = manager.acquireSource(*this);
    if (source == nullptr) {
        return;
    }
    placeSource();
    protectedFlag = protectedSound;
    finished = false;
    stopRequested = false;
    const std::vector<std::uint8_t>* bytes = &sound->getBytes();
    dun::Audio::Source* target = source;
    streamThread = std::make_unique<dun::Process::Thread>([this, bytes, target, looped] {
        stream(*bytes, *target, stopRequested, looped);
        finished = true;
    });
}

void SoundEmitter::stop() {
    if (source == nullptr) {
        return;
    }
    std::exception_ptr failure;
    try {
        endStream();
    } catch (...) {
        failure = std::current_exception();
    }
    manager.returnSource(*this);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

float SoundEmitter::channelGain() const {
    return musicChannel ? musicVolume : effectsVolume;
}

void SoundEmitter::placeSource() {
    // A source fresh from the pool still stands where its last sound was, as loud as it was.
    const auto& at = positionHolder != nullptr ? *positionHolder : manager.getListenerPosition();
    source->setPosition(at.x(), at.y(), 0.0F);
    source->setGain(channelGain());
}

void SoundEmitter::endStream() {
    stopRequested = true;
    std::exception_ptr failure;
    if (source != nullptr) {
        try {
            source->stop();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (streamThread != nullptr) {
        // The task hands its own failures to the main loop, so joining throws nothing.
        streamThread->join();
        streamThread.reset();
    }
    stopRequested = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
}
