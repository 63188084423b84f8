/*
 * Tests SoundEmitter against a silent OpenAL device through an AudioManager whose pool holds 256
 * sources. An emitter takes a source from the pool when it plays or loops a sound, which is
 * streamed into queued buffers. It gives the source back when the sound ends, is stopped, is
 * replaced or fails, or when the emitter is destroyed. Some checks need manager.update to advance
 * playback. A decoder failure raised on the worker is held as a pending exception and raised by
 * the next pipeline pass.
 */
#include "SoundEmitter.h"

#include "Audio/DeviceContext.h"
#include "Pipeline.h"
#include "audio/ToneMp3.h"
#include "support/AudioDevice.h"
#include "support/SoundBank.h"

#include <AL/al.h>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

using dun::Audio::DeviceContext;
using dun::Audio::Source;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

class SoundEmitterTest : public testing::Test {
protected:
    // The process context must be set before init. Taking any pending worker exception clears one
    // left behind, so it cannot surface in a later check.
    SoundEmitterTest() {
        DeviceContext::setProcessContext(test::openSilentDevice());
        manager.init();
        takePendingWorkerException();
    }
    // The manager is cleared while the context still exists. The context is then removed, and any
    // failure raised during teardown is cleared too.
    ~SoundEmitterTest() override {
        manager.clear();
        DeviceContext::setProcessContext(nullptr);
        takePendingWorkerException();
    }

    // All four buffers are queued and the source plays: from now on the stream waits for the source.
    static bool streamWaits(const Source& source) {
        ALint queued = 0;
        alGetSourcei(source.getName(), AL_BUFFERS_QUEUED, &queued);
        return source.getState() == Source::State::Playing && queued == 4;
    }

    AudioManager manager;
    test::SoundBank bank{manager};
};

// A valid tone whose frames from byte 4000 on are overwritten with noise.
std::vector<std::uint8_t> damagedTone() {
    // The tone is generated fresh and then damaged from byte 4000 up to byte 8095. The generator
    // is seeded with 7, so the same noise is written on every run.
    auto mp3 = dun::Tools::makeToneMp3(440.0, 1.0);
    std::mt19937 generator(7);
    for (std::size_t i = 4000; i < 8096; ++i) {
        mp3[i] = static_cast<std::uint8_t>(generator());
    }
    return mp3;
}

} // namespace

// The chime lasts 0.3 s. While it is protected, play, protected play and playLooped all leave the
// chime and its source as they are. Once the chime has finished, the protection lapses and the hum
// is accepted.
TEST_F(SoundEmitterTest, AProtectedOneShotIsNotReplacedUntilItEnds) {
    auto& chime = bank.tone("chime.mp3", 660.0, 0.3);
    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    SoundEmitter emitter(manager);
    emitter.play(&chime, true);
    Source* source = emitter.getSource();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(emitter.isProtected());

    emitter.play(&hum);
    emitter.play(&hum, true);
    emitter.playLooped(&hum);
    EXPECT_EQ(emitter.getSound(), &chime);
    EXPECT_EQ(emitter.getSource(), source);
    EXPECT_FALSE(emitter.hasFinished());

    ASSERT_TRUE(test::waitFor([&] { return emitter.hasFinished(); }));
    EXPECT_FALSE(emitter.isProtected());
    emitter.play(&hum);
    EXPECT_EQ(emitter.getSound(), &hum);
    EXPECT_NE(emitter.getSource(), nullptr);

    // An unprotected sound gives way at once, and stop always works.
    emitter.play(&chime);
    EXPECT_EQ(emitter.getSound(), &chime);
    emitter.play(&hum, true);
    emitter.stop();
    EXPECT_EQ(emitter.getSource(), nullptr);
    // After stop, all 256 sources are back in the pool: the emitter kept none.
    EXPECT_EQ(manager.getFreeSourceCount(), 256U);
}

// The 256 looping emitters take every source in the pool. The protected play finds none and is
// dropped without leaving the emitter protected, so a later playLooped succeeds once a source is
// freed.
TEST_F(SoundEmitterTest, AProtectedSoundDroppedForWantOfASourceDoesNotBlockTheEmitter) {
    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    std::vector<std::unique_ptr<SoundEmitter>> others;
    for (int i = 0; i < 256; ++i) {
        others.push_back(std::make_unique<SoundEmitter>(manager));
        others.back()->playLooped(&hum);
    }
    SoundEmitter emitter(manager);
    emitter.play(&hum, true);
    EXPECT_EQ(emitter.getSource(), nullptr);
    EXPECT_FALSE(emitter.isProtected());
    others.front()->stop();
    emitter.playLooped(&hum);
    EXPECT_NE(emitter.getSource(), nullptr);
}

// The blip lasts 0.1 s. The manager is updated every 20 ms for 300 ms, three of its lengths, so a
// source that is still playing after that has started the sound again.
TEST_F(SoundEmitterTest, ALoopedSoundKeepsPlayingPastItsLengthUntilStopped) {
    auto& blip = bank.tone("blip.mp3", 880.0, 0.1);
    SoundEmitter emitter(manager);
    emitter.playLooped(&blip);
    Source* source = emitter.getSource();
    ASSERT_NE(source, nullptr);
    const auto playing = [&] {
        manager.update({});
        return source->getState() == Source::State::Playing;
    };
    ASSERT_TRUE(test::waitFor(playing));
    // Three lengths after the first round began, it can only be playing because it started over.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        manager.update({});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(test::waitFor(playing));
    EXPECT_FALSE(emitter.hasFinished());
    EXPECT_EQ(emitter.getSource(), source);

    emitter.stop();
    EXPECT_NE(source->getState(), Source::State::Playing);
    EXPECT_EQ(source->getStreamCount(), 0);
}

// Both a one-shot and a looped hum are stopped once all four buffers are queued, when the stream
// is waiting on the source. Stop must return within 100 ms, with the stream ended and the source
// back in the pool.
TEST_F(SoundEmitterTest, StoppingWhileTheStreamWaitsEndsItWithinTensOfMilliseconds) {
    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    SoundEmitter emitter(manager);
    for (const bool looped : {false, true}) {
        looped ? emitter.playLooped(&hum) : emitter.play(&hum);
        Source* source = emitter.getSource();
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(test::waitFor([&] { return streamWaits(*source); }));
        const auto asked = std::chrono::steady_clock::now();
        emitter.stop();
        // Seconds of sound were left; a stream that did not listen would play them out.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(100)) << looped;
        EXPECT_EQ(source->getStreamCount(), 0);
        EXPECT_EQ(manager.getFreeSourceCount(), 256U);
    }
}

TEST_F(SoundEmitterTest, ACorruptMp3SurfacesOnTheMainThreadAndFreesTheSource) {
    auto& broken = bank.sound("broken.mp3", damagedTone());
    for (const bool looped : {false, true}) {
        SoundEmitter emitter(manager);
        looped ? emitter.playLooped(&broken) : emitter.play(&broken);
        ASSERT_TRUE(test::waitFor([&] { return emitter.hasFinished(); })) << looped;
        // The update lets the manager take back the source of the failed playback.
        manager.update({});
        EXPECT_EQ(emitter.getSource(), nullptr);
        EXPECT_EQ(manager.getFreeSourceCount(), 256U);
        // Without a pending failure the pass below would go on to the window, which this test has not.
        auto pending = takePendingWorkerException();
        ASSERT_TRUE(pending) << looped;
        // The exception is put back, so that updatePipeline raises it. Its text must name both the
        // decoder file and the pipeline file.
        setPendingWorkerException(pending);
        // The next loop pass raises it on the main thread, before it touches anything else.
        EXPECT_THAT(test::exceptionText([] { updatePipeline(); }),
                    testing::AllOf(StartsWith("MP3 decoder error! [error=Failed to find valid MPEG data "
                                              "within limit on resync."),
                                   HasSubstr("]\n[File=src/Media/AudioFactory.cpp]\n"),
                                   HasSubstr("[File=src/Pipeline.cpp]\n")))
            << looped;
    }
}

// Leaving the scope destroys the emitter while the 10 s hum is still playing. No playback may
// remain, and the source's stream must be ended.
TEST_F(SoundEmitterTest, DestroyingAPlayingEmitterGivesItsSourceBack) {
    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    Source* source = nullptr;
    {
        SoundEmitter emitter(manager);
        emitter.play(&hum);
        source = emitter.getSource();
        ASSERT_NE(source, nullptr);
    }
    EXPECT_EQ(manager.getPlaybackCount(), 0U);
    EXPECT_EQ(manager.getFreeSourceCount(), 256U);
    EXPECT_EQ(source->getStreamCount(), 0);
}

// Playing nullptr stops the current sound and clears both the sound and the source, the same as
// stop.
TEST_F(SoundEmitterTest, PlayingNothingStopsWhatPlays) {
    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    SoundEmitter emitter(manager);
    emitter.play(&hum);
    ASSERT_NE(emitter.getSource(), nullptr);
    emitter.play(nullptr);
    EXPECT_EQ(emitter.getSource(), nullptr);
    EXPECT_EQ(emitter.getSound(), nullptr);
    EXPECT_EQ(manager.getPlaybackCount(), 0U);
}
