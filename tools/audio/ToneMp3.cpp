/*
 * Builds test audio as interleaved signed 16-bit samples and turns it into MP3 bytes with LAME.
 * synthesiseTone and synthesiseSilence size their vectors with the same rounding of seconds to
 * frames. encodeMp3 sets up one encoder per call, encodes the whole buffer in one pass and flushes
 * it. It then writes the encoder's tag over the reserved first frame. makeToneMp3 chains the tone
 * into the encoder at the default 128 kbit/s.
 */
#include "audio/ToneMp3.h"

#include <algorithm>
#include <cmath>
#include <lame/lame.h>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

namespace dun::Tools {

namespace {

struct LameClose {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

// Negative durations give zero frames, and other durations round to the nearest frame. For
// example, 0.5 s at 44100 Hz gives 22050 frames and 0.00001 s gives 0.
std::size_t frameCount(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * sampleRate));
}

} // namespace

std::vector<std::int16_t> synthesiseTone(double frequency, double seconds, int sampleRate, int channels,
                                         double amplitude) {
    const std::size_t frames = frameCount(seconds, sampleRate);
    // The fade lasts 2 ms of frames, which is 88.2 frames at 44100 Hz. It never drops below one
    // frame, so the envelope division stays finite at tiny sample rates.
    const double fadeFrames = std::max(1.0, 0.002 * sampleRate);
    // Clamping the amplitude keeps |value| at or below 32767, so the rounding below always fits an
    // int16. An amplitude of 0.5 gives a peak of 16383.5.
    const double peak = std::clamp(amplitude, 0.0, 1.0) * 32767.0;
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        // edge is the distance in frames to the nearer end. Inside the loop frames is at least 1,
        // so frames - 1 - i cannot wrap. The first and last frames get envelope 0, and frame 44 at
        // 44100 Hz gets 44 / 88.2, about 0.5.
        const double edge = std::min(static_cast<double>(i), static_cast<double>(frames - 1 - i));
        const double envelope = std::min(1.0, edge / fadeFrames);
        const double value = peak * envelope * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate);
        for (int c = 0; c < channels; ++c) {
            samples[i * channels + c] = static_cast<std::int16_t>(std::lround(value));
        }
    }
    return samples;
}

std::vector<std::int16_t> synthesiseSilence(double seconds, int sampleRate, int channels) {
    return std::vector<std::int16_t>(frameCount(seconds, sampleRate) * static_cast<std::size_t>(channels), 0);
}

std::vector<std::uint8_t> encodeMp3(const std::vector<std::int16_t>& samples, int sampleRate, int channels,
                                    int kilobitsPerSecond) {
    if (channels != 1 && channels != 2) {
        throw std::runtime_error("MP3 encoding takes 1 or 2 channels, not " + std::to_string(channels));
    }
    // The deleter closes the encoder on every return and every throw that follows a successful
    // lame_init.
    const std::unique_ptr<lame_global_flags, LameClose> flags(lame_init());
    if (!flags) {
        throw std::runtime_error("Could not start the MP3 encoder");
    }
    lame_set_in_samplerate(flags.get(), sampleRate);
    lame_set_out_samplerate(flags.get(), sampleRate);
    lame_set_num_channels(flags.get(), channels);
    lame_set_mode(flags.get(), channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(flags.get(), kilobitsPerSecond);
    // This reserves the tag frame that is filled in once the flush is done.
    lame_set_bWriteVbrTag(flags.get(), 1);
    if (lame_init_params(flags.get()) < 0) {
        throw std::runtime_error("The MP3 encoder refused " + std::to_string(sampleRate) + " Hz, " +
                                 std::to_string(channels) + " channels, " +
                                 std::to_string(kilobitsPerSecond) + " kbit/s");
    }

    // frames is the count per channel, so a stereo buffer's sample count is halved.
    const int frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
    // The encoder's own bound for its output: 1.25 × samples + 7200 bytes.
    std::vector<std::uint8_t> mp3(static_cast<std::size_t>(1.25 * frames) + 7200);
    // The interleaved entry point takes a non-const sample pointer, so it is handed a copy of the
    // caller's const samples.
    std::vector<std::int16_t> input(samples);
    int written = channels == 1 ? lame_encode_buffer(flags.get(), input.data(), input.data(), frames,
                                                     mp3.data(), static_cast<int>(mp3.size()))
                                : lame_encode_buffer_interleaved(flags.get(), input.data(), frames,
                                                                 mp3.data(), static_cast<int>(mp3.size()));
    if (written < 0) {
        throw std::runtime_error("MP3 encoding failed with code " + std::to_string(written));
    }
    std::size_t used = static_cast<std::size_t>(written);
    // The buffer grows to hold the up to 7200 bytes the flush may add after the bytes already
    // written.
    mp3.resize(used + 7200);
    written = lame_encode_flush(flags.get(), mp3.data() + used, static_cast<int>(mp3.size() - used));
    if (written < 0) {
        throw std::runtime_error("MP3 encoding failed with code " + std::to_string(written));
    }
    mp3.resize(used + static_cast<std::size_t>(written));

    // The encoder left an empty first frame for its tag; the tag knows the final delay and padding.
    std::vector<std::uint8_t> tag(mp3.size());
    const std::size_t tagSize = lame_get_lametag_frame(flags.get(), tag.data(), tag.size());
    // If the tag call returns zero, or a size larger than the buffer, the stream is left as it was
    // encoded.
    if (tagSize > 0 && tagSize <= tag.size()) {
        std::copy_n(tag.begin(), tagSize, mp3.begin());
    }
    return mp3;
}

std::vector<std::uint8_t> makeToneMp3(double frequency, double seconds, int sampleRate, int channels) {
    return encodeMp3(synthesiseTone(frequency, seconds, sampleRate, channels), sampleRate, channels);
}

} // namespace dun::Tools
