/*
 * Wraps one OpenAL source name. Each method takes the recursive CallLock, makes its OpenAL call
 * and checks alGetError under the same hold, throwing with the error code on failure.
 * queuedBuffers mirrors the buffers queued on the voice, in order. This lets getCurrBuffer map the
 * name or processed count that OpenAL reports back to a Buffer object.
 */
#include "Audio/Source.h"

#include "Audio/CallLock.h"
#include "utilities/StringConvert.h"

#include <AL/al.h>
#include <algorithm>

namespace dun::Audio {

namespace {

Util::BasicString<char> withCode(const char* message, ALenum error) {
    return Util::BasicString<char>(message) + "[ALerrorcode=" + Util::toString(error) + "]";
}

} // namespace

Source::Source() {
    const CallLock lock;
    ALuint created = 0;
    alGenSources(1, &created);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to create source! ", error));
    }
    name = created;
    // Clears any buffer and applies the looping default. If either fails, the source is deleted
    // and any error the delete raises is cleared before the first error is thrown.
    alSourcei(name, AL_BUFFER, 0);
    alSourcei(name, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        alDeleteSources(1, &name);
        alGetError();
        DUN_THROW("Failed to create source! [ALerrorcode=" + Util::toString(error) + "]");
    }
}

Source::~Source() {
    const CallLock lock;
    alSourceStop(name);
    // Errors from the stop, detach and delete are all discarded by the final alGetError.
    alSourcei(name, AL_BUFFER, 0);
    alDeleteSources(1, &name);
    // Nothing to report from a destructor; keep the error state clean for the next checked call.
    alGetError();
}

void Source::setPosition(float x, float y, float z) {
    const CallLock lock;
    position = {x, y, z};
    alSourcefv(name, AL_POSITION, position.data());
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to set position! ", error));
    }
}

void Source::setGain(float value) {
    // An unchanged value makes no OpenAL call. gain is stored only after the call succeeds, so a
    // failure keeps the old value.
    if (value == gain) {
        return;
    }
    const CallLock lock;
    alSourcef(name, AL_GAIN, value);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to set gain! ", error));
    }
    gain = value;
}

void Source::setLooping(bool looping) {
    const CallLock lock;
    this->looping = looping;
    alSourcei(name, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to toggle looping! ", error));
    }
}

void Source::play() {
    const CallLock lock;
    alSourcePlay(name);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to play source! ", error));
    }
}

void Source::stop() {
    const CallLock lock;
    alSourceStop(name);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to stop source! ", error));
    }
}

Source::State Source::getState() const {
    const CallLock lock;
    ALint state = AL_INITIAL;
    alGetSourcei(name, AL_SOURCE_STATE, &state);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to get source state! ", error));
    }
    switch (state) {
    case AL_PLAYING:
        return State::Playing;
    case AL_PAUSED:
        return State::Paused;
    case AL_STOPPED:
        return State::Stopped;
    default:
        return State::Initial;
    }
}

void Source::queue(Buffer& buffer) {
    const CallLock lock;
    // The buffer is pushed first and popped again if queueing fails, so the list matches the
    // voice's queue either way.
    queuedBuffers.push_back(&buffer);
    const ALuint bufferName = buffer.getName();
    alSourceQueueBuffers(name, 1, &bufferName);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        queuedBuffers.pop_back();
        DUN_THROW("Failed to queue buffer! [ALerrorcode=" + Util::toString(error) + "]");
    }
}

void Source::unqueue(Buffer& buffer) {
    const CallLock lock;
    ALuint bufferName = buffer.getName();
    // OpenAL writes the name of the buffer it actually unqueued into bufferName. The list entry
    // removed below is that buffer, matched by name.
    alSourceUnqueueBuffers(name, 1, &bufferName);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to un-queue buffer! ", error));
    }
    const auto found = std::find_if(queuedBuffers.begin(), queuedBuffers.end(),
                                    [bufferName](const Buffer* b) { return b->getName() == bufferName; });
    if (found != queuedBuffers.end()) {
        queuedBuffers.erase(found);
    }
}

Buffer* Source::getCurrBuffer() const {
    const CallLock lock;
    ALint current = 0;
    alGetSourcei(name, AL_BUFFER, &current);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to get current buffer! ", error));
    }
    // Worked example: with three buffers queued, AL_BUFFERS_PROCESSED at 1 and the voice playing,
    // the result is queuedBuffers[1].
    if (current == 0 && !queuedBuffers.empty()) {
        // OpenAL Soft answers 0 for a voice fed from a queue; there the buffer playing is the first one
        // not yet processed.
        ALint processed = 0;
        alGetSourcei(name, AL_BUFFERS_PROCESSED, &processed);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            DUN_THROW(withCode("Failed to get current buffer! ", error));
        }
        // getState takes the CallLock again. The lock is recursive, so this nested hold does not
        // block. A stopped or initial voice has no current buffer.
        const State state = getState();
        if (state != State::Playing && state != State::Paused) {
            return nullptr;
        }
        return processed >= 0 && static_cast<std::size_t>(processed) < queuedBuffers.size()
                   ? queuedBuffers[static_cast<std::size_t>(processed)]
                   : nullptr;
    }
    // Otherwise the name OpenAL reports is looked up in the list. A buffer attached other than
    // through queue gives null.
    for (Buffer* buffer : queuedBuffers) {
        if (static_cast<ALint>(buffer->getName()) == current) {
            return buffer;
        }
    }
    return nullptr;
}

void Source::detachBuffers() {
    const CallLock lock;
    // The list is cleared before the call, so it is empty even if detaching throws.
    queuedBuffers.clear();
    alSourcei(name, AL_BUFFER, 0);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW(withCode("Failed to detach buffers! ", error));
    }
}

} // namespace dun::Audio
