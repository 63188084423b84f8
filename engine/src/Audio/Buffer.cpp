/*
 * Owns one OpenAL buffer name for the object's lifetime: the constructor generates it, the
 * destructor deletes it, and moves hand it over and leave 0 behind. Every OpenAL call is made
 * while a CallLock is held. Each checked call reads alGetError right after it, so the error
 * belongs to that call.
 */
#include "Audio/Buffer.h"

#include "Audio/CallLock.h"
#include "utilities/StringConvert.h"

#include <AL/al.h>
#include <utility>

namespace dun::Audio {

Buffer::Buffer() {
    const CallLock lock;
    ALuint created = 0;
    alGenBuffers(1, &created);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        DUN_THROW("Failed to create buffer! [ALerrorcode=" + Util::toString(error) + "]");
    }
    name = created;
}

Buffer::~Buffer() {
    if (name != 0) {
        const CallLock lock;
        alDeleteBuffers(1, &name);
        // Nothing to report from a destructor; keep the error state clean for the next checked call.
        alGetError();
    }
}

Buffer::Buffer(Buffer&& other) noexcept : name(std::exchange(other.name, 0)) {}

Buffer& Buffer::operator=(Buffer&& other) noexcept {
    if (this != &other) {
        // Moving the current name into a local makes that local's destructor delete it once the
        // new name has been taken.
        Buffer old(std::move(*this));
        name = std::exchange(other.name, 0);
    }
    return *this;
}

void Buffer::resetData(const void* bytes, std::uint32_t byteCount, Format format, std::uint32_t frequency) {
    const CallLock lock;
    if (name == 0) {
        DUN_THROW(Util::BasicString<char>("Buffer is invalid!"));
    }
    const std::int32_t alFormat = getALFormat(format);
    // getALFormat answers -1 for a format it has no OpenAL value for.
    if (alFormat == -1) {
        DUN_THROW("Failed to reset buffer! Unknown format. [format=" + getFormatName(format) + "]");
    }
    alBufferData(name, alFormat, bytes, static_cast<ALsizei>(byteCount), static_cast<ALsizei>(frequency));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        DUN_THROW("Failed to reset buffer data! [ALerrorcode=" + Util::toString(error) + "]");
    }
}

} // namespace dun::Audio
