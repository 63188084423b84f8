#include "Media/AudioFactory.h"

#include "Audio/CallLock.h"
#include "audio/ToneMp3.h"
#include "support/AudioDevice.h"
#include "support/PcmAnalysis.h"

#include <AL/al.h>
#include <atomic>
#include <chrono>
#include <exception>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

using dun::Audio::Format;
using dun::Audio::Source;
using testing::StartsWith;

namespace {

struct Decoded {
    std::vector<std::uint8_t> pcm;
    Format format = Format(-1);
    std::uint32_t frequency = 0;
};

Decoded decodeInPieces(const std::vector<std::uint8_t>& mp3) {
    dun::Media::mp3Instance instance;
    Decoded out;
    for (std::size_t at = 0; at < mp3.size(); at += 1024) {
        const std::size_t count = std::min<std::size_t>(1024, mp3.size() - at);
        const auto pcm =
            dun::Media::mp3BufferPCM(instance, mp3.data() + at, count, out.format, out.frequency);
        out.pcm.insert(out.pcm.end(), pcm.begin(), pcm.end());
    }
    return out;
}

std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(generator());
    }
    return bytes;
}

// A valid tone whose frames from byte 4000 on are overwritten with noise.
std::vector<std::uint8_t> damagedTone() {
    auto mp3 = dun::Tools::makeToneMp3(440.0, 1.0);
    const auto noise = randomBytes(4096, 7);
    std::copy(noise.begin(), noise.end(), mp3.begin() + 4000);
    return mp3;
}

void expectSourceReleased(const Source& source) {
    EXPECT_EQ(source.getStreamCount(), 0);
    EXPECT_NE(source.getState(), Source::State::Playing);
    EXPECT_TRUE(source.getQueuedBuffers().empty());
    ALint attached = -1;
    alGetSourcei(source.getName(), AL_BUFFER, &attached);
    EXPECT_EQ(attached, 0);
}

class Mp3Stream : public testing::Test {
protected:
    // Waits until the stream has filled all four buffers and started: from then on it waits for the source.
    void waitUntilStreamWaits(const Source& source) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Asked through OpenAL, which serialises the calls; the queued list belongs to the stream thread.
        ALint queued = 0;
        while (!(source.getState() == Source::State::Playing && queued == 4) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            alGetSourcei(source.getName(), AL_BUFFERS_QUEUED, &queued);
        }
        ASSERT_EQ(source.getState(), Source::State::Playing);
    }

    std::unique_ptr<dun::Audio::DeviceContext> device = test::openSilentDevice();
    Source source;
    std::atomic<bool> stopFlag{false};
};

} // namespace

TEST(Mp3BufferPCM, DecodesToneInPiecesToItsSamplesFormatAndPitch) {
    const struct {
        int rate;
        int channels;
        double seconds;
        double frequency;
        Format format;
    } cases[] = {
        {44100, 1, 0.5, 440.0, Format::MONO_16},
        {22050, 2, 0.4, 330.0, Format::STEREO_16},
        {48000, 2, 0.3, 1000.0, Format::STEREO_16},
    };
    for (const auto& c : cases) {
        const auto samples = dun::Tools::synthesiseTone(c.frequency, c.seconds, c.rate, c.channels);
        const Decoded decoded = decodeInPieces(dun::Tools::encodeMp3(samples, c.rate, c.channels));
        EXPECT_EQ(decoded.format, c.format) << c.rate;
        EXPECT_EQ(decoded.frequency, static_cast<std::uint32_t>(c.rate));
        // The encoder's tag lets the decoder drop its delay and padding: exactly the samples encoded.
        EXPECT_EQ(decoded.pcm.size(), samples.size() * 2) << c.rate;
        const auto mono = test::firstChannelOf16Bit(decoded.pcm, c.channels, c.rate);
        EXPECT_NEAR(test::zeroCrossingFrequency(mono), c.frequency, c.frequency * 0.01) << c.rate;
    }
}

TEST(Mp3BufferPCM, AFormatChangePartwayKeepsTheFirstFormatToTheEnd) {
    // Two files joined byte for byte: the rate, the channel count or both change where the second begins.
    const struct {
        int firstRate;
        int firstChannels;
        int secondRate;
        int secondChannels;
        Format format;
    } cases[] = {
        {44100, 1, 22050, 2, Format::MONO_16},
        {22050, 2, 48000, 1, Format::STEREO_16},
        {44100, 2, 44100, 1, Format::STEREO_16},
        {32000, 1, 44100, 1, Format::MONO_16},
    };
    const double firstSeconds = 0.4;
    const double secondSeconds = 0.5;
    for (const auto& c : cases) {
        auto mp3 = dun::Tools::makeToneMp3(440.0, firstSeconds, c.firstRate, c.firstChannels);
        const auto second = dun::Tools::makeToneMp3(660.0, secondSeconds, c.secondRate, c.secondChannels);
        mp3.insert(mp3.end(), second.begin(), second.end());
        const Decoded decoded = decodeInPieces(mp3);
        EXPECT_EQ(decoded.format, c.format) << c.secondRate;
        EXPECT_EQ(decoded.frequency, static_cast<std::uint32_t>(c.firstRate)) << c.secondRate;

        // All of it in the first format, the second part at the first rate. The second file's tag frame,
        // encoder delay and padding come out as silence: its tag counts only at the start of a stream.
        const auto mono = test::firstChannelOf16Bit(decoded.pcm, c.firstChannels, c.firstRate);
        const double seconds = static_cast<double>(mono.samples.size()) / c.firstRate;
        EXPECT_GE(seconds, firstSeconds + secondSeconds - 0.01) << c.secondRate;
        EXPECT_LE(seconds, firstSeconds + secondSeconds + 0.15) << c.secondRate;
        const auto split = mono.samples.begin() + static_cast<std::ptrdiff_t>(firstSeconds * c.firstRate);
        const test::Mono head{{mono.samples.begin(), split}, c.firstRate};
        const test::Mono tail{{split, mono.samples.end()}, c.firstRate};
        EXPECT_NEAR(test::audibleSeconds(head), firstSeconds, 0.01) << c.secondRate;
        EXPECT_NEAR(test::zeroCrossingFrequency(head), 440.0, 4.4) << c.secondRate;
        EXPECT_NEAR(test::zeroCrossingFrequency(tail), 660.0, 6.6) << c.secondRate;
        EXPECT_NEAR(test::audibleSeconds(tail), secondSeconds, 0.01) << c.secondRate;
    }
}

TEST(Mp3BufferPCM, DamagedFramesFailWithTheDecoderMessage) {
    EXPECT_THAT(
        test::exceptionText([] { decodeInPieces(damagedTone()); }),
        StartsWith("MP3 decoder error! [error=Failed to find valid MPEG data within limit on resync."));
    EXPECT_THAT(test::exceptionText([] { decodeInPieces(damagedTone()); }),
                testing::HasSubstr("]\n[File=src/Media/AudioFactory.cpp]\n"));
}

TEST_F(Mp3Stream, PlaysAToneThroughAndLeavesTheSourceReusable) {
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 0.4);
    std::thread stream([&] { dun::Media::mp3DataStream(mp3, source, stopFlag); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source.getState() != Source::State::Playing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(source.getStreamCount(), 1);
    stream.join();
    expectSourceReleased(source);
    // The same source takes the next sound, a short one that yields PCM in fewer than three pieces.
    dun::Media::mp3DataStream(dun::Tools::makeToneMp3(660.0, 0.03), source, stopFlag);
    expectSourceReleased(source);
}

TEST_F(Mp3Stream, StoppingAWaitingStreamEndsItWithinTensOfMilliseconds) {
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 10.0);
    // Stopping the source alone is not asked for: a source that stops without the flag has run dry, and
    // the stream plays on.
    const struct {
        const char* name;
        bool stopSource;
    } cases[] = {
        {"flag and source", true},
        {"flag only", false},
    };
    for (const auto& c : cases) {
        stopFlag = false;
        std::thread stream([&] { dun::Media::mp3DataStream(mp3, source, stopFlag); });
        waitUntilStreamWaits(source);
        const auto asked = std::chrono::steady_clock::now();
        stopFlag = true;
        if (c.stopSource) {
            source.stop();
        }
        stream.join();
        const auto took = std::chrono::steady_clock::now() - asked;
        // Seconds of sound were left; a stream that is not listening would play them out.
        EXPECT_LT(took, std::chrono::milliseconds(250)) << c.name;
        expectSourceReleased(source);
    }
}

TEST_F(Mp3Stream, AStreamHeldUpLongerThanItsQueuedSoundPlaysOnToTheEnd) {
    const auto seconds = std::chrono::milliseconds(1500);
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 1.5);
    const auto started = std::chrono::steady_clock::now();
    std::thread stream([&] { dun::Media::mp3DataStream(mp3, source, stopFlag); });
    waitUntilStreamWaits(source);
    {
        // Every OpenAL call through the engine waits for this lock, so the stream thread is held up while
        // the mixer plays the queued sound out.
        const dun::Audio::CallLock stall;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (source.getState() == Source::State::Playing && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(source.getState(), Source::State::Stopped);
    }
    stream.join();
    // Not asked to stop, the stream carries on after the gap: the whole sound takes its time (a stream
    // taken for stopped ended after a fifth of a second). The silent device's clock runs a few
    // milliseconds apart from ours, so a tenth of the length is allowed.
    EXPECT_GE(std::chrono::steady_clock::now() - started, seconds * 9 / 10);
    expectSourceReleased(source);
}

TEST_F(Mp3Stream, FailureReachesTheCallerOfTheStreamThread) {
    std::vector<std::uint8_t> text;
    for (int i = 0; i < 500; ++i) {
        text.insert(text.end(), {'n', 'o', 't', ' ', 'm', 'p', '3', ' '});
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"damaged frames", damagedTone(),
         "MP3 decoder error! [error=Failed to find valid MPEG data within limit on resync."},
        {"text", text, "MP3 decoder error! [error=No MPEG audio frames found.]\n"},
        {"noise", randomBytes(8192, 1), "MP3 decoder error! [error=No MPEG audio frames found.]\n"},
    };
    for (const auto& c : cases) {
        // What a stream thread wrapper does: keep the failure and hand it to the thread that joins.
        std::exception_ptr failure;
        std::thread stream([&] {
            try {
                dun::Media::mp3DataStream(c.bytes, source, stopFlag);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        stream.join();
        ASSERT_TRUE(failure) << c.name;
        EXPECT_THAT(test::exceptionText([&] { std::rethrow_exception(failure); }), StartsWith(c.message))
            << c.name;
        expectSourceReleased(source);
    }
}

TEST_F(Mp3Stream, EmptyDataPlaysNothing) {
    EXPECT_NO_THROW(dun::Media::mp3DataStream({}, source, stopFlag));
    expectSourceReleased(source);
}
