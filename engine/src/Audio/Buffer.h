#pragma once

#include "Audio/Format.h"

#include <cstdint>

namespace dun::Audio {

// One OpenAL buffer of PCM samples. Refill it with resetData whenever it is not queued on a source.
class Buffer {
public:
    Buffer();
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    // A moved-from buffer has name 0 and is invalid.
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;

    void resetData(const void* bytes, std::uint32_t byteCount, Format format, std::uint32_t frequency);

    // The OpenAL buffer name; 0 means invalid.
    std::uint32_t getName() const { return name; }

private:
    std::uint32_t name = 0;
};

} // namespace dun::Audio
