#include "Media/AudioFactory.h"

#include "utilities/Throw.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mpg123.h>
#include <mutex>
#include <thread>

namespace dun::Media {

namespace {

constexpr std::size_t inputPieceSize = 1024;
constexpr std::size_t outputStepSize = 4096;
constexpr auto pollInterval = std::chrono::milliseconds(10);

Util::BasicString<char> decoderError(const char* message) {
    return "MP3 decoder error! [error=" + Util::BasicString<char>(message ? message : "") + "]";
}

void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int result = mpg123_init();
        if (result != MPG123_OK) {
            DUN_THROW(decoderError(mpg123_plain_strerror(result)));
        }
    });
}

Audio::Format toFormat(int channels, int encoding) {
    // OpenAL's 8-bit formats are unsigned, its 16-bit formats signed.
    if (encoding == MPG123_ENC_UNSIGNED_8) {
        return channels == 1   ? Audio::Format::MONO_8
               : channels == 2 ? Audio::Format::STEREO_8
                               : Audio::Format(-1);
    }
    if (encoding == MPG123_ENC_SIGNED_16) {
        return channels == 1   ? Audio::Format::MONO_16
               : channels == 2 ? Audio::Format::STEREO_16
                               : Audio::Format(-1);
    }
    return Audio::Format(-1);
}

void readFormat(mpg123_handle* handle, Audio::Format& format, std::uint32_t& frequency) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
        DUN_THROW(decoderError(mpg123_strerror(handle)));
    }
    // Joined files may change rate or channel count partway, and a source plays one format only. From
    // now on the decoder allows nothing but the first format: it resamples and mixes or copies channels
    // itself, and never reports a new format again.
    if (mpg123_format_none(handle) != MPG123_OK ||
        mpg123_format(handle, rate, channels, encoding) != MPG123_OK) {
        DUN_THROW(decoderError(mpg123_strerror(handle)));
    }
    frequency = static_cast<std::uint32_t>(rate);
    format = toFormat(channels, encoding);
}

bool isRunning(Audio::Source::State state) {
    return state == Audio::Source::State::Playing || state == Audio::Source::State::Paused;
}

bool isQueued(const Audio::Source& source, const Audio::Buffer& buffer) {
    const auto& queued = source.getQueuedBuffers();
    return std::find(queued.begin(), queued.end(), &buffer) != queued.end();
}

// Counts a stream on the source for as long as it runs, whichever way it ends.
class StreamCount {
public:
    explicit StreamCount(Audio::Source& source) : source(source) { source.increaseStreamCount(); }
    ~StreamCount() { source.decreaseStreamCount(); }
    StreamCount(const StreamCount&) = delete;
    StreamCount& operator=(const StreamCount&) = delete;

private:
    Audio::Source& source;
};

void feedSource(const std::vector<std::uint8_t>& bytes, Audio::Source& source,
                const std::atomic<bool>& stopFlag, mp3Instance& instance,
                std::array<Audio::Buffer, 4>& buffers) {
    Audio::Format format = Audio::Format(-1);
    std::uint32_t frequency = 0;
    std::size_t next = 0;
    int pcmPieces = 0;
    bool endedEarly = false;
    for (std::size_t offset = 0; offset < bytes.size(); offset += inputPieceSize) {
        const std::size_t count = std::min(inputPieceSize, bytes.size() - offset);
        const std::vector<std::uint8_t> pcm =
            mp3BufferPCM(instance, bytes.data() + offset, count, format, frequency);
        if (pcm.empty()) {
            continue;
        }
        if (stopFlag) {
            endedEarly = true;
            break;
        }
        Audio::Buffer& buffer = buffers[next];
        // The stop flag is watched too, so a stream asked to end while it waits ends within one poll.
        while (!stopFlag && isRunning(source.getState()) && source.getCurrBuffer() == &buffer) {
            std::this_thread::sleep_for(pollInterval);
        }
        if (stopFlag) {
            endedEarly = true;
            break;
        }
        ++pcmPieces;
        // A started source that stands still without the stop flag has run dry: this thread was held up
        // longer than the sound it had queued. All of that has been heard, so the queue starts afresh with
        // this piece and the source plays on.
        const bool ranDry = pcmPieces > 3 && !isRunning(source.getState());
        if (pcmPieces == 3) {
            source.play();
        } else if (ranDry) {
            source.detachBuffers();
        } else if (isQueued(source, buffer)) {
            // The oldest buffer in the queue, and the source has moved past it.
            source.unqueue(buffer);
        }
        buffer.resetData(pcm.data(), static_cast<std::uint32_t>(pcm.size()), format, frequency);
        source.queue(buffer);
        if (ranDry && !stopFlag) {
            source.play();
        }
        next = (next + 1) % buffers.size();
    }
    // Bytes with no MPEG frame in them at all (a text file, noise) are a broken sound, not a silent one.
    if (!endedEarly && pcmPieces == 0 && !bytes.empty() && !stopFlag) {
        DUN_THROW(decoderError("No MPEG audio frames found."));
    }
    // A short sound gives PCM in fewer than three pieces and was never started: start it now that its
    // last piece is queued, so short effects play.
    if (!endedEarly && pcmPieces > 0 && pcmPieces < 3) {
        source.play();
    }
    while (!stopFlag && source.getState() == Audio::Source::State::Playing) {
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace

mp3Instance::mp3Instance() {
    initialiseLibrary();
    int result = MPG123_OK;
    mpg123_handle* created = mpg123_new(nullptr, &result);
    if (created == nullptr) {
        DUN_THROW(decoderError(mpg123_plain_strerror(result)));
    }
    // Only signed 16-bit output: it maps straight onto OpenAL's 16-bit formats at every rate.
    // Quiet, because the decoder's notes on damaged frames would otherwise go to standard error.
    if (mpg123_param(created, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0) != MPG123_OK ||
        mpg123_format_none(created) != MPG123_OK ||
        mpg123_format2(created, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open_feed(created) != MPG123_OK) {
        const Util::BasicString<char> message(mpg123_strerror(created));
        mpg123_delete(created);
        DUN_THROW("MP3 decoder error! [error=" + message + "]");
    }
    handle = created;
}

mp3Instance::~mp3Instance() {
    mpg123_delete(handle);
}

std::vector<std::uint8_t> mp3BufferPCM(mp3Instance& instance, const std::uint8_t* bytes,
                                       std::size_t byteCount, Audio::Format& format,
                                       std::uint32_t& frequency) {
    mpg123_handle* handle = instance.getHandle();
    std::vector<std::uint8_t> pcm;
    std::size_t done = 0;
    int result = mpg123_decode(handle, bytes, byteCount, nullptr, 0, &done);
    if (result == MPG123_NEW_FORMAT) {
        readFormat(handle, format, frequency);
    }
    if (result == MPG123_ERR) {
        DUN_THROW(decoderError(mpg123_strerror(handle)));
    }
    std::array<std::uint8_t, outputStepSize> step;
    while (true) {
        done = 0;
        result = mpg123_decode(handle, nullptr, 0, step.data(), step.size(), &done);
        pcm.insert(pcm.end(), step.data(), step.data() + done);
        if (result == MPG123_NEW_FORMAT) {
            readFormat(handle, format, frequency);
        } else if (result == MPG123_ERR) {
            DUN_THROW(decoderError(mpg123_strerror(handle)));
        } else if (result != MPG123_OK) {
            // MPG123_NEED_MORE, or the end of the stream.
            break;
        }
    }
    return pcm;
}

std::size_t mp3DecodeAll(const std::vector<std::uint8_t>& bytes) {
    mp3Instance instance;
    Audio::Format format = Audio::Format(-1);
    std::uint32_t frequency = 0;
    std::size_t pcmBytes = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += inputPieceSize) {
        const std::size_t count = std::min(inputPieceSize, bytes.size() - offset);
        pcmBytes += mp3BufferPCM(instance, bytes.data() + offset, count, format, frequency).size();
    }
    if (pcmBytes == 0 && !bytes.empty()) {
        DUN_THROW(decoderError("No MPEG audio frames found."));
    }
    return pcmBytes;
}

void mp3DataStream(const std::vector<std::uint8_t>& bytes, Audio::Source& source,
                   const std::atomic<bool>& stopFlag) {
    std::array<Audio::Buffer, 4> buffers;
    mp3Instance instance;
    const StreamCount counted(source);
    try {
        feedSource(bytes, source, stopFlag, instance, buffers);
        source.stop();
        source.detachBuffers();
    } catch (...) {
        // Leave the source reusable and the buffers free to delete before the failure travels on.
        try {
            source.stop();
        } catch (...) {
        }
        try {
            source.detachBuffers();
        } catch (...) {
        }
        throw;
    }
}

} // namespace dun::Media
