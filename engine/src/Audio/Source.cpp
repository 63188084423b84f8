#include "Audio/Source.h"

#include "utilities/StringConvert.h"

#include <AL/al.h>
#include <algorithm>

namespace dun::Audio {

namespace {

void throwOnALError(const char* message) {
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        DUN_THROW(Util::BasicString<char>(message) + "[ALerrorcode=" + Util::toString(error) + "]");
    }
}

} // namespace

Source::Source() {
    ALuint created = 0;
    alGenSources(1, &created);
    throwOnALError("Failed to create source! ");
    name = created;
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
    alSourceStop(name);
    alSourcei(name, AL_BUFFER, 0);
    alDeleteSources(1, &name);
    // Nothing to report from a destructor; keep the error state clean for the next checked call.
    alGetError();
}

void Source::setPosition(float x, float y, float z) {
    position = {x, y, z};
    alSourcefv(name, AL_POSITION, position.data());
    throwOnALError("Failed to set position! ");
}

void Source::setLooping(bool looping) {
    this->looping = looping;
    alSourcei(name, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    throwOnALError("Failed to toggle looping! ");
}

void Source::play() {
    alSourcePlay(name);
    throwOnALError("Failed to play source! ");
}

void Source::stop() {
    alSourceStop(name);
    throwOnALError("Failed to stop source! ");
}

Source::State Source::getState() const {
    ALint state = AL_INITIAL;
    alGetSourcei(name, AL_SOURCE_STATE, &state);
    throwOnALError("Failed to get source state! ");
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
    ALuint bufferName = buffer.getName();
    alSourceUnqueueBuffers(name, 1, &bufferName);
    throwOnALError("Failed to un-queue buffer! ");
    const auto found = std::find_if(queuedBuffers.begin(), queuedBuffers.end(),
                                    [bufferName](const Buffer* b) { return b->getName() == bufferName; });
    if (found != queuedBuffers.end()) {
        queuedBuffers.erase(found);
    }
}

Buffer* Source::getCurrBuffer() const {
    ALint current = 0;
    alGetSourcei(name, AL_BUFFER, &current);
    throwOnALError("Failed to get current buffer! ");
    for (Buffer* buffer : queuedBuffers) {
        if (static_cast<ALint>(buffer->getName()) == current) {
            return buffer;
        }
    }
    return nullptr;
}

void Source::detachBuffers() {
    queuedBuffers.clear();
    alSourcei(name, AL_BUFFER, 0);
    throwOnALError("Failed to detach buffers! ");
}

} // namespace dun::Audio
