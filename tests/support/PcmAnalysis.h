#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test {

// One channel of sound as numbers in [-1, 1].
struct Mono {
    std::vector<float> samples;
    int sampleRate = 0;
};

// The first channel of interleaved signed 16-bit PCM bytes.
Mono firstChannelOf16Bit(const std::vector<std::uint8_t>& pcm, int channels, int sampleRate);
// The first channel of a WAV file (16-bit integer or 32-bit float samples, plain or extensible header).
Mono readWavFirstChannel(const std::filesystem::path& path);

// Seconds from the first to the last sample louder than the threshold (0 when none is).
double audibleSeconds(const Mono& sound, float threshold = 0.05f);
// Frequency from the rising zero crossings of the audible part.
double zeroCrossingFrequency(const Mono& sound, float threshold = 0.05f);

} // namespace test
