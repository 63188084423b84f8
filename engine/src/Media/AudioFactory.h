#pragma once

#include "Audio/Format.h"
#include "Audio/Source.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct mpg123_handle_struct;

namespace dun::Media {

// One libmpg123 decoder opened for feeding: bytes go in piece by piece, 16-bit PCM comes out.
class mp3Instance {
public:
    mp3Instance();
    ~mp3Instance();
    mp3Instance(const mp3Instance&) = delete;
    mp3Instance& operator=(const mp3Instance&) = delete;

    mpg123_handle_struct* getHandle() const { return handle; }

private:
    mpg123_handle_struct* handle = nullptr;
};

// Feeds the bytes to the decoder and returns all PCM it can produce now (possibly none). The output format
// found in the first frame is written to format and frequency and holds for the whole stream: later frames
// of another rate or channel count (joined files) are resampled and mixed or copied into it.
std::vector<std::uint8_t> mp3BufferPCM(mp3Instance& instance, const std::uint8_t* bytes,
                                       std::size_t byteCount, Audio::Format& format,
                                       std::uint32_t& frequency);

// Decodes the whole MP3 in the pieces a stream reads, without playing it, and fails as a stream of it
// would (a broken frame, bytes with no MPEG frame at all). Returns the number of PCM bytes.
std::size_t mp3DecodeAll(const std::vector<std::uint8_t>& bytes);

// Plays the whole MP3 through the source, decoding 1024-byte pieces into four buffers in turn; returns
// when the sound has played out, or soon after the stop flag is set. Set the flag before stopping the
// source: a source that stops without it has run dry (the thread was held up) and is played on.
// Runs on a stream thread of its own. A failure (a broken MP3, an OpenAL error) leaves the source stopped
// with no buffers and is thrown to the caller, which hands it to the main thread.
void mp3DataStream(const std::vector<std::uint8_t>& bytes, Audio::Source& source,
                   const std::atomic<bool>& stopFlag);

} // namespace dun::Media
