/*
 * Turns audio into a mono float signal and measures it. Raw 16-bit interleaved PCM or a WAV file
 * is reduced to its first channel, scaled to about -1 to 1, in a Mono with its sample rate.
 * audibleSeconds and zeroCrossingFrequency both measure only the span between the first and last
 * sample above a threshold, which audibleRange finds.
 */
#include "support/PcmAnalysis.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace test {

namespace {

// Little-endian: bytes {0x34, 0x12} give 0x1234. at() throws out_of_range when the read runs past
// the end.
std::uint32_t readLE(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

// Silence leaves first at the sample count and last at 0, so first > last marks that there is no
// audible span.
std::pair<std::size_t, std::size_t> audibleRange(const Mono& sound, float threshold) {
    std::size_t first = sound.samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        if (std::fabs(sound.samples[i]) > threshold) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

} // namespace

Mono firstChannelOf16Bit(const std::vector<std::uint8_t>& pcm, int channels, int sampleRate) {
    Mono mono{{}, sampleRate};
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
    // Only the first two bytes of each frame, the first channel, are read. A trailing partial
    // frame is dropped. Dividing by 32768 maps -32768 to -1.0.
    for (std::size_t at = 0; at + frameBytes <= pcm.size(); at += frameBytes) {
        const auto value = static_cast<std::int16_t>(readLE(pcm, at, 2));
        mono.samples.push_back(static_cast<float>(value) / 32768.0f);
    }
    return mono;
}

Mono readWavFirstChannel(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw std::runtime_error("not a WAV file: " + path.string());
    }
    int formatTag = 0, channels = 0, bits = 0, rate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        // Each RIFF chunk is a four-byte id and a four-byte length, then its body; the walk starts
        // after the 12-byte RIFF/WAVE header.
        const std::uint32_t size = readLE(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            formatTag = static_cast<int>(readLE(bytes, body, 2));
            channels = static_cast<int>(readLE(bytes, body + 2, 2));
            rate = static_cast<int>(readLE(bytes, body + 4, 4));
            // The format tag, channel count and sample rate sit at body offsets 0, 2 and 4, and
            // the bits per sample at 14.
            bits = static_cast<int>(readLE(bytes, body + 14, 2));
            if (formatTag == 0xFFFE) {
                // Extensible: the sub-format GUID starts with the plain format tag.
                formatTag = static_cast<int>(readLE(bytes, body + 24, 2));
            }
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            Mono mono{{}, rate};
            // If the data chunk comes before any fmt chunk, channels is 0, so no frames are read
            // and an empty Mono with rate 0 is returned.
            const std::size_t frameBytes = static_cast<std::size_t>(channels * bits / 8);
            // The writer may be cut off before it fixes the size: read what is there.
            const std::size_t end = std::min(bytes.size(), body + size);
            for (std::size_t frame = body; frameBytes > 0 && frame + frameBytes <= end; frame += frameBytes) {
                // Tag 3 is IEEE float and tag 1 is integer PCM. Only the first sample of each
                // frame is read, so other channels are skipped.
                if (formatTag == 3 && bits == 32) {
                    float value = 0;
                    const std::uint32_t raw = readLE(bytes, frame, 4);
                    std::memcpy(&value, &raw, 4);
                    mono.samples.push_back(value);
                } else if (formatTag == 1 && bits == 16) {
                    mono.samples.push_back(
                        static_cast<float>(static_cast<std::int16_t>(readLE(bytes, frame, 2))) / 32768.0f);
                } else {
                    throw std::runtime_error("unexpected WAV sample format in " + path.string());
                }
            }
            return mono;
        }
        // Chunk bodies of odd length carry one pad byte, so a 7-byte chunk moves the walk on by 16
        // bytes in all.
        at = body + size + (size & 1);
    }
    throw std::runtime_error("WAV file without data: " + path.string());
}

double audibleSeconds(const Mono& sound, float threshold) {
    const auto [first, last] = audibleRange(sound, threshold);
    // Counts both end samples: audible from sample 0 to 23 999 at 48 000 Hz gives 24 000 / 48 000
    // = 0.5 s.
    if (first > last || sound.sampleRate == 0) {
        return 0.0;
    }
    return static_cast<double>(last - first + 1) / sound.sampleRate;
}

double zeroCrossingFrequency(const Mono& sound, float threshold) {
    const auto [first, last] = audibleRange(sound, threshold);
    std::size_t firstRise = 0, lastRise = 0, rises = 0;
    // Only upward crossings count, from below zero to zero or above, one per cycle. A silent sound
    // has first past last, so no crossings are counted.
    for (std::size_t i = first + 1; i <= last && i < sound.samples.size(); ++i) {
        if (sound.samples[i - 1] < 0.0f && sound.samples[i] >= 0.0f) {
            if (rises == 0) {
                firstRise = i;
            }
            lastRise = i;
            ++rises;
        }
    }
    if (rises < 2) {
        return 0.0;
    }
    // Counts whole cycles between the first and last rise: 11 rises at samples 50 and 1050 at 44
    // 100 Hz give 10 × 44 100 / 1000 = 441 Hz. Fewer than two rises give 0.
    return static_cast<double>(rises - 1) * sound.sampleRate / static_cast<double>(lastRise - firstRise);
}

} // namespace test
