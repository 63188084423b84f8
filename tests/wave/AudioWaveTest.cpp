#include "Audio/DeviceContext.h"
#include "Audio/Source.h"
#include "Media/AudioFactory.h"
#include "audio/ToneMp3.h"
#include "support/PcmAnalysis.h"
#include "wave/WaveOutput.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using dun::Audio::Source;

namespace {

// Opens a device on the wave writer, runs the playback, closes the device (which completes the file) and
// returns what was mixed.
test::Mono record(const std::function<void(Source&)>& playback) {
    {
        dun::Audio::DeviceContext device("");
        Source source;
        playback(source);
    }
    return test::readWavFirstChannel(test::waveOutputPath());
}

void waitUntilPlaying(const Source& source) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source.getState() != Source::State::Playing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
