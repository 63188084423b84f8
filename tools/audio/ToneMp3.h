#pragma once

#include <cstdint>
#include <vector>

namespace dun::Tools {

// Interleaved signed 16-bit samples of a sine tone, the same in every channel, with 2 ms fades at both
// ends so it starts and stops without a click. Amplitude is a fraction of full scale.
std::vector<std::int16_t> synthesiseTone(double frequency, double seconds, int sampleRate, int channels = 1,
                                         double amplitude = 0.5);
std::vector<std::int16_t> synthesiseSilence(double seconds, int sampleRate, int channels = 1);

// Encodes interleaved samples (1 or 2 channels) as a constant bit-rate MP3. The first frame carries the
// encoder's tag, so decoders drop the encoder delay and padding and give back exactly the samples given.
// Throws std::runtime_error when the encoder refuses the settings.
std::vector<std::uint8_t> encodeMp3(const std::vector<std::int16_t>& samples, int sampleRate, int channels,
                                    int kilobitsPerSecond = 128);

// A tone straight to MP3.
std::vector<std::uint8_t> makeToneMp3(double frequency, double seconds, int sampleRate = 44100,
                                      int channels = 1);

} // namespace dun::Tools
