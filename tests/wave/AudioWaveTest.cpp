#include "Audio/CallLock.h"
#include "Audio/DeviceContext.h"
#include "Audio/Source.h"
#include "Managers/AudioManager.h"
#include "Media/AudioFactory.h"
#include "SoundEmitter.h"
#include "audio/ToneMp3.h"
#include "support/PcmAnalysis.h"
#include "support/SoundBank.h"
#include "wave/WaveOutput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using dun::Audio::Source;

namespace {

// Opens a device on the wave writer, runs the playback, closes the device (which completes the file) and
// returns what was mixed.
test::Mono record(const std::function<void()>& playback) {
    {
        dun::Audio::DeviceContext device("");
        playback();
    }
    return test::readWavFirstChannel(test::waveOutputPath());
}

test::Mono record(const std::function<void(Source&)>& playback) {
    return record([&] {
        Source source;
        playback(source);
    });
}

void waitUntilPlaying(const Source& source) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source.getState() != Source::State::Playing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Seconds of the longest quiet stretch between the first and the last audible sample.
double longestSilence(const test::Mono& sound, float threshold = 0.05f) {
    std::size_t first = sound.samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        if (std::abs(sound.samples[i]) > threshold) {
            first = std::min(first, i);
            last = i;
        }
    }
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = first; i < last; ++i) {
        run = std::abs(sound.samples[i]) > threshold ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / sound.sampleRate;
}

// The part of the sound from the given time on (seconds after its first audible sample), of the given length.
test::Mono audiblePart(const test::Mono& sound, double from, double seconds, float threshold = 0.05f) {
    const auto onset = std::find_if(sound.samples.begin(), sound.samples.end(),
                                    [threshold](float s) { return std::abs(s) > threshold; });
    const auto available = static_cast<double>(sound.samples.end() - onset) / sound.sampleRate;
    const auto at = [&](double time) {
        return onset + static_cast<std::ptrdiff_t>(std::clamp(time, 0.0, available) * sound.sampleRate);
    };
    return {{at(from), at(from + seconds)}, sound.sampleRate};
}

} // namespace

TEST(AudioWaveOutput, PlayedMp3ToneIsHeardWithItsLengthAndPitch) {
    const struct {
        double frequency;
        double seconds;
        int channels;
    } cases[] = {
        {440.0, 1.0, 1},
        {660.0, 0.6, 2},
        // Short enough to give PCM in fewer than three pieces: it must still be started.
        {880.0, 0.03, 1},
    };
    for (const auto& c : cases) {
        const auto mp3 = dun::Tools::makeToneMp3(c.frequency, c.seconds, 44100, c.channels);
        const std::atomic<bool> stopFlag{false};
        const test::Mono heard =
            record([&](Source& source) { dun::Media::mp3DataStream(mp3, source, stopFlag); });
        EXPECT_NEAR(test::audibleSeconds(heard), c.seconds, 0.015) << c.frequency;
        EXPECT_NEAR(test::zeroCrossingFrequency(heard), c.frequency, c.frequency * 0.01) << c.frequency;
    }
}

TEST(AudioWaveOutput, AFormatChangePartwayIsHeardToTheEnd) {
    // Two files joined byte for byte: 44.1 kHz mono, then 22.05 kHz stereo.
    auto mp3 = dun::Tools::makeToneMp3(440.0, 0.5, 44100, 1);
    const auto second = dun::Tools::makeToneMp3(660.0, 0.5, 22050, 2);
    mp3.insert(mp3.end(), second.begin(), second.end());
    const std::atomic<bool> stopFlag{false};
    const test::Mono heard =
        record([&](Source& source) { dun::Media::mp3DataStream(mp3, source, stopFlag); });
    // Both tones at their pitch for their whole length, with only the second file's silent start between.
    const double audible = test::audibleSeconds(heard);
    EXPECT_GT(audible, 1.0 - 0.015);
    EXPECT_LT(audible, 1.15);
    EXPECT_NEAR(test::audibleSeconds(audiblePart(heard, 0.0, 0.5)), 0.5, 0.015);
    EXPECT_NEAR(test::zeroCrossingFrequency(audiblePart(heard, 0.0, 0.45)), 440.0, 4.4);
    // The decoder's resampler is coarse: zero crossings of the resampled tone wander by a few percent,
    // while a part played at the wrong rate would be off by a factor of two.
    EXPECT_NEAR(test::zeroCrossingFrequency(audiblePart(heard, audible - 0.45, 0.45)), 660.0, 660.0 * 0.03);
}

TEST(AudioWaveOutput, StoppedStreamFallsSilent) {
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 5.0);
    std::atomic<bool> stopFlag{false};
    const test::Mono heard = record([&](Source& source) {
        std::thread stream([&] { dun::Media::mp3DataStream(mp3, source, stopFlag); });
        waitUntilPlaying(source);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stopFlag = true;
        source.stop();
        stream.join();
        // Keep mixing for a while: nothing more may come out.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    const double audible = test::audibleSeconds(heard);
    EXPECT_GT(audible, 0.4);
    EXPECT_LT(audible, 0.8);
    EXPECT_NEAR(test::zeroCrossingFrequency(heard), 440.0, 4.4);
}

TEST(AudioWaveOutput, AStreamHeldUpLongerThanItsQueuedSoundIsHeardWhole) {
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 1.5);
    const std::atomic<bool> stopFlag{false};
    const test::Mono heard = record([&](Source& source) {
        std::thread stream([&] { dun::Media::mp3DataStream(mp3, source, stopFlag); });
        waitUntilPlaying(source);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        {
            // Every OpenAL call through the engine waits for this lock: the stream thread is held up until
            // the queued sound has played out, and a little longer.
            const dun::Audio::CallLock stall;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (source.getState() == Source::State::Playing && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        stream.join();
    });
    // One gap where the stream was held up, and every part of the tone heard once, the gap aside.
    const double gap = longestSilence(heard);
    EXPECT_GT(gap, 0.1);
    EXPECT_NEAR(test::audibleSeconds(heard) - gap, 1.5, 0.03);
}

TEST(AudioWaveOutput, LoopedEmitterKeepsSoundingUntilStoppedThenFallsSilent) {
    const test::Mono heard = record([] {
        AudioManager manager;
        manager.init();
        test::SoundBank bank(manager);
        auto& tone = bank.tone("loop.mp3", 440.0, 0.25);
        SoundEmitter emitter(manager);
        emitter.playLooped(&tone);
        ASSERT_NE(emitter.getSource(), nullptr);
        waitUntilPlaying(*emitter.getSource());
        // Five rounds of the tone, with the manager's passes going on as in the game.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1250);
        while (std::chrono::steady_clock::now() < until) {
            manager.update({});
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        emitter.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        manager.clear();
    });
    // Sounding for all five rounds with only the short restarts between them, and nothing after the stop.
    EXPECT_NEAR(test::audibleSeconds(heard), 1.25, 0.1);
    EXPECT_LT(longestSilence(heard), 0.05);
}
