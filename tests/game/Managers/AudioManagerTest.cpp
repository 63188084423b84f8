#include "Managers/AudioManager.h"

#include "Audio/DeviceContext.h"
#include "Media/AudioFactory.h"
#include "Pipeline.h"
#include "SoundEmitter.h"
#include "audio/ToneMp3.h"
#include "support/AudioDevice.h"
#include "support/SoundBank.h"
#include "support/ZipWriter.h"

#include <AL/al.h>
#include <atomic>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using dun::Audio::DeviceContext;
using dun::Audio::Source;
using dun::Util::Vector;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

class AudioManagerTest : public testing::Test {
protected:
    AudioManagerTest() {
        DeviceContext::setProcessContext(test::openSilentDevice());
        manager.init();
    }
    ~AudioManagerTest() override {
        manager.clear();
        DeviceContext::setProcessContext(nullptr);
    }

    AudioManager manager;
    test::SoundBank bank{manager};
};

} // namespace

TEST_F(AudioManagerTest, InitLendsNothingYetAndMakesThePoolOnce) {
    EXPECT_EQ(manager.getSourceCount(), 256U);
    EXPECT_EQ(manager.getFreeSourceCount(), 256U);
    EXPECT_EQ(manager.getPlaybackCount(), 0U);
    manager.init();
    EXPECT_EQ(manager.getSourceCount(), 256U);
    EXPECT_EQ(manager.getFreeSourceCount(), 256U);
}

TEST_F(AudioManagerTest, ASoundIsLoadedOnceAndKeptPerAddress) {
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 0.1);
    AudioManager::AudioAsset& first = bank.sound("a.mp3", mp3);
    EXPECT_EQ(first.getBytes(), mp3);
    // Changing the file later changes nothing: the asset was loaded on its first request only.
    AudioManager::AudioAsset& again = bank.sound("a.mp3", {1, 2, 3});
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.getBytes(), mp3);
    EXPECT_NE(&bank.sound("A.mp3", mp3), &first);
    EXPECT_EQ(manager.getAssetCount(), 2U);
}

TEST_F(AudioManagerTest, ASoundIsReadFromInsideAPackage) {
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 0.1);
    const auto package = bank.folder().path() / "sounds.dp";
    test::writeZip(package, {{"door/open.mp3", std::string(mp3.begin(), mp3.end())}});
    EXPECT_EQ(manager[(package.string() + ":door/open.mp3").c_str()].getBytes(), mp3);
    packageManager.clear();
}

TEST_F(AudioManagerTest, AMissingSoundFailsOnceWithItsAddressAndStaysEmpty) {
    const std::string address = (bank.folder().path() / "missing.mp3").string();
    EXPECT_THAT(test::exceptionText([&] { manager[address.c_str()]; }),
                StartsWith("Could not load sound in audio manager! [address=" + address + "][exception="));
    EXPECT_THAT(test::exceptionText([&] { manager[address.c_str()]; }), testing::IsEmpty());
    EXPECT_TRUE(manager[address.c_str()].getBytes().empty());

    // An emitter given the empty sound plays nothing and reports nothing, looped or not.
    SoundEmitter emitter(manager);
    emitter.playLooped(&manager[address.c_str()]);
    EXPECT_TRUE(test::waitFor([&] { return emitter.hasFinished(); }));
    manager.update({});
    EXPECT_EQ(emitter.getSource(), nullptr);
}

TEST_F(AudioManagerTest, AFinishedOneShotFreesItsSourceAtTheNextUpdate) {
    auto& blip = bank.tone("blip.mp3", 880.0, 0.05);
    SoundEmitter emitter(manager);
    emitter.play(&blip);
    Source* lent = emitter.getSource();
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(manager.getPlaybackSource(emitter), lent);
    EXPECT_EQ(manager.getFreeSourceCount(), 255U);

    ASSERT_TRUE(test::waitFor([&] { return emitter.hasFinished(); }));
    // Still lent until the manager's pass.
    EXPECT_EQ(manager.getPlaybackCount(), 1U);
    manager.update({});
    EXPECT_EQ(manager.getPlaybackCount(), 0U);
    EXPECT_EQ(manager.getFreeSourceCount(), 256U);
    EXPECT_EQ(emitter.getSource(), nullptr);
    EXPECT_EQ(lent->getStreamCount(), 0);

    // Returned at the back of the queue: the next emitter gets another source first.
    SoundEmitter next(manager);
    next.play(&blip);
    EXPECT_NE(next.getSource(), lent);
}

TEST_F(AudioManagerTest, With256EmittersPlayingA257thPlaysNothingAndDoesNotFail) {
    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    std::vector<std::unique_ptr<SoundEmitter>> emitters;
    for (int i = 0; i < 257; ++i) {
        emitters.push_back(std::make_unique<SoundEmitter>(manager));
    }
    // Looped, so that none ends on its own however slowly 256 streams start.
    for (int i = 0; i < 256; ++i) {
        emitters[i]->playLooped(&hum);
        ASSERT_NE(emitters[i]->getSource(), nullptr) << i;
    }
    EXPECT_NO_THROW(emitters[256]->play(&hum));
    EXPECT_EQ(emitters[256]->getSource(), nullptr);
    EXPECT_EQ(manager.getPlaybackCount(), 256U);
    EXPECT_EQ(manager.getFreeSourceCount(), 0U);
    EXPECT_NO_THROW(manager.update({}));

    // Once one stops, the next play gets its source.
    Source* freed = emitters[0]->getSource();
    emitters[0]->stop();
    emitters[256]->play(&hum);
    EXPECT_EQ(emitters[256]->getSource(), freed);
}

TEST_F(AudioManagerTest, UpdatePlacesListenerAndSourcesAtTheirHolders) {
    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    Vector<float, 2> position(3.0F, 4.0F);
    SoundEmitter held(manager);
    held.setPositionHolder(&position);
    SoundEmitter free(manager);
    held.play(&hum);
    free.playLooped(&hum);
    ASSERT_NE(held.getSource(), nullptr);
    ASSERT_NE(free.getSource(), nullptr);

    position = {5.0F, -2.0F};
    manager.update({10.0F, 20.0F});
    EXPECT_EQ(held.getSource()->getPosition(), (std::array<float, 3>{5.0F, -2.0F, 0.0F}));
    EXPECT_EQ(free.getSource()->getPosition(), (std::array<float, 3>{10.0F, 20.0F, 0.0F}));
    EXPECT_EQ(manager.getListenerPosition(), (Vector<float, 2>(10.0F, 20.0F)));
    float x = 0;
    float y = 0;
    float z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 10.0F);
    EXPECT_EQ(y, 20.0F);
    EXPECT_EQ(z, 0.0F);

    // A new playback starts where its holder or the listener is, not where the pool source last was.
    held.stop();
    held.setPositionHolder(nullptr);
    held.play(&hum);
    ASSERT_NE(held.getSource(), nullptr);
    EXPECT_EQ(held.getSource()->getPosition(), (std::array<float, 3>{10.0F, 20.0F, 0.0F}));
}

TEST_F(AudioManagerTest, AStreamsFailedCallIsReportedByThatStreamAloneWhileTheManagerUpdates) {
    // OpenAL Soft calls an error event handler on the failing thread once the error is recorded: holding
    // that thread there for a moment opens the gap between a call and its check wide enough to see.
    using EventHandler = void (*)(ALenum, ALuint, ALuint, ALsizei, const ALchar*, void*);
    ASSERT_TRUE(alIsExtensionPresent("AL_SOFTX_events") || alIsExtensionPresent("AL_SOFT_events"));
    const auto control =
        reinterpret_cast<void (*)(ALsizei, const ALenum*, ALboolean)>(alGetProcAddress("alEventControlSOFT"));
    const auto setHandler =
        reinterpret_cast<void (*)(EventHandler, void*)>(alGetProcAddress("alEventCallbackSOFT"));
    const ALenum errorEvent = alGetEnumValue("AL_EVENT_TYPE_ERROR_SOFT");
    ASSERT_TRUE(control != nullptr && setHandler != nullptr && errorEvent != 0);
    setHandler([](ALenum, ALuint, ALuint, ALsizei, const ALchar*,
                  void*) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); },
               nullptr);
    control(1, &errorEvent, AL_TRUE);

    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    SoundEmitter playing(manager);
    playing.playLooped(&hum);
    // A pool source with a buffer of its own attached: OpenAL refuses to queue onto it, so a stream
    // through it fails at its first queued buffer.
    SoundEmitter holder(manager);
    Source* source = manager.acquireSource(holder);
    ASSERT_NE(source, nullptr);
    dun::Audio::Buffer attached;
    const std::vector<std::uint8_t> silence(441 * 2, 0);
    attached.resetData(silence.data(), silence.size(), dun::Audio::Format::MONO_16, 44100);
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 0.5);
    const std::string expected = "Failed to queue buffer! [ALerrorcode=40964]\n";
    std::atomic<bool> failing{true};
    std::vector<std::string> streamReports;
    std::thread stream([&] {
        const std::atomic<bool> stopFlag{false};
        for (int i = 0; i < 50; ++i) {
            // The failed stream detaches every buffer as it ends.
            alSourcei(source->getName(), AL_BUFFER, static_cast<ALint>(attached.getName()));
            const std::string text =
                test::exceptionText([&] { dun::Media::mp3DataStream(mp3, *source, stopFlag); });
            if (text.rfind(expected, 0) != 0) {
                streamReports.push_back(text.empty() ? "no failure" : text);
            }
        }
        failing = false;
    });
    // The game thread places the listener and the sources meanwhile; none of the stream's errors may
    // reach it.
    std::vector<std::string> updateReports;
    while (failing) {
        const std::string text = test::exceptionText([&] { manager.update({1.0F, 2.0F}); });
        if (!text.empty()) {
            updateReports.push_back(text);
        }
    }
    stream.join();
    control(1, &errorEvent, AL_FALSE);
    setHandler(nullptr, nullptr);
    manager.returnSource(holder);
    EXPECT_THAT(updateReports, testing::IsEmpty());
    EXPECT_THAT(streamReports, testing::IsEmpty());
}

TEST_F(AudioManagerTest, ClearReturnsWithNoThreadLeftRunning) {
    auto& hum = bank.tone("hum.mp3", 220.0, 10.0);
    auto& blip = bank.tone("blip.mp3", 880.0, 0.05);
    const std::size_t before = test::threadCount();
    std::vector<std::unique_ptr<SoundEmitter>> emitters;
    for (int i = 0; i < 24; ++i) {
        emitters.push_back(std::make_unique<SoundEmitter>(manager));
        if (i % 3 == 0) {
            emitters.back()->play(&blip);
        } else if (i % 3 == 1) {
            emitters.back()->play(&hum, true);
        } else {
            emitters.back()->playLooped(&blip);
        }
    }
    // The one-shot blips may be over already; the others surely still stream.
    EXPECT_GE(test::threadCount(), before + 16);

    manager.clear();
    EXPECT_EQ(test::threadCount(), before);
    EXPECT_EQ(manager.getSourceCount(), 0U);
    EXPECT_EQ(manager.getPlaybackCount(), 0U);
    EXPECT_EQ(manager.getAssetCount(), 0U);
    for (const auto& emitter : emitters) {
        EXPECT_EQ(emitter->getSource(), nullptr);
        EXPECT_EQ(emitter->getSound(), nullptr);
        EXPECT_FALSE(emitter->isProtected());
    }

    // The emitters outlive the pool and play again once there is a new one.
    manager.init();
    auto& again = bank.tone("again.mp3", 440.0, 0.2);
    emitters[1]->play(&again);
    EXPECT_NE(emitters[1]->getSource(), nullptr);
}
