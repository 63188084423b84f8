/*
 * Tests the audio Source wrapper against a silent OpenAL device. Each test builds Buffers through
 * the fixture's fill helper and creates a Source. It then checks the result twice: through the
 * wrapper's getters and by asking OpenAL directly with alGetSource*. The fixture's members are
 * built before each test body runs, so a device is open whenever a Source or Buffer is created.
 * The queue test relies on the order queue, play, stop, unqueue: a buffer can be unqueued only
 * once it is processed, and detaching needs a stopped source.
 */
#include "Audio/Source.h"

#include "support/AudioDevice.h"

#include <AL/al.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

using dun::Audio::Buffer;
using dun::Audio::Format;
using dun::Audio::Source;
using testing::StartsWith;

namespace {

class AudioSource : public testing::Test {
protected:
    // A second of 8-bit silence per buffer, so nothing finishes while a test looks.
    void fill(Buffer& buffer) { buffer.resetData(silence.data(), silence.size(), Format::MONO_8, 44100); }

    // Declared first, so it is built before the samples and before any Source or Buffer in a test
    // body, and it is destroyed only after those test-body locals.
    std::unique_ptr<dun::Audio::DeviceContext> device = test::openSilentDevice();
    // 128 is the zero level of unsigned 8-bit samples, and the count equals the 44100 Hz rate
    // given in fill.
    std::vector<std::uint8_t> silence = std::vector<std::uint8_t>(44100, 128);
};

} // namespace

TEST_F(AudioSource, StartsDetachedAndNotLooping) {
    Source source;
    // The -1 sentinels make a query that writes nothing fail the checks below instead of passing
    // on a zero.
    ALint buffer = -1;
    ALint looping = -1;
    alGetSourcei(source.getName(), AL_BUFFER, &buffer);
    alGetSourcei(source.getName(), AL_LOOPING, &looping);
    EXPECT_EQ(buffer, 0);
    EXPECT_EQ(looping, AL_FALSE);
    EXPECT_EQ(source.getState(), Source::State::Initial);
    EXPECT_EQ(source.getStreamCount(), 0);
}

TEST_F(AudioSource, PositionAndLoopingReachOpenAL) {
    Source source;
    source.setPosition(1.5f, -2.0f, 3.0f);
    source.setLooping(true);
    ALfloat x = 0, y = 0, z = 0;
    ALint looping = 0;
    alGetSource3f(source.getName(), AL_POSITION, &x, &y, &z);
    alGetSourcei(source.getName(), AL_LOOPING, &looping);
    // Exact float comparison holds here because 1.5, -2 and 3 are exactly representable.
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 3.0f);
    EXPECT_EQ(looping, AL_TRUE);
    EXPECT_TRUE(source.isLooping());
    // getPosition is indexable, and index 1 holds y.
    EXPECT_EQ(source.getPosition()[1], -2.0f);
}

TEST_F(AudioSource, QueueFollowsTheCurrentBufferAndUnqueuesProcessedOnes) {
    Buffer first, second;
    fill(first);
    fill(second);
    Source source;
    source.queue(first);
    source.queue(second);
    // The wrapper reports its queued buffers as Buffer pointers in the order they were queued.
    EXPECT_EQ(source.getQueuedBuffers(), (std::vector<Buffer*>{&first, &second}));

    // The first buffer is still pending: OpenAL refuses to hand it back.
    EXPECT_THAT(test::exceptionText([&] { source.unqueue(first); }),
                StartsWith("Failed to un-queue buffer! [ALerrorcode=40963]\n[File=src/Audio/Source.cpp]"));

    // Each buffer lasts one second, so the source is still on the first buffer when asked, and
    // getCurrBuffer maps OpenAL's current buffer name back to &first.
    source.play();
    EXPECT_EQ(source.getState(), Source::State::Playing);
    EXPECT_EQ(source.getCurrBuffer(), &first);
    source.stop();
    EXPECT_EQ(source.getState(), Source::State::Stopped);
    // A stopped source has processed its whole queue.
    source.unqueue(first);
    // unqueue removes only the named buffer from the wrapper's list.
    EXPECT_EQ(source.getQueuedBuffers(), (std::vector<Buffer*>{&second}));

    // detachBuffers empties the wrapper's list and OpenAL's attachment, which reads back as buffer
    // 0.
    source.detachBuffers();
    EXPECT_TRUE(source.getQueuedBuffers().empty());
    ALint attached = -1;
    alGetSourcei(source.getName(), AL_BUFFER, &attached);
    EXPECT_EQ(attached, 0);
}

TEST_F(AudioSource, CurrentBufferOutsideTheQueuedListIsNull) {
    Buffer foreign;
    fill(foreign);
    Source source;
    // Attaching through OpenAL directly bypasses queue, so the wrapper's list stays empty and
    // there is no Buffer to map the current name to.
    alSourcei(source.getName(), AL_BUFFER, static_cast<ALint>(foreign.getName()));
    source.play();
    EXPECT_EQ(source.getCurrBuffer(), nullptr);
    // The source is stopped first because detaching is refused while it plays.
    source.stop();
    source.detachBuffers();
}

TEST_F(AudioSource, FailedCallsNameTheOpenALError) {
    Buffer buffer;
    fill(buffer);
    Source source;
    // Looping keeps the source playing when the detach below is attempted.
    source.setLooping(true);
    source.queue(buffer);
    source.play();
    // Detaching from a playing source is an invalid operation; the source stays usable afterwards.
    EXPECT_THAT(test::exceptionText([&] { source.detachBuffers(); }),
                StartsWith("Failed to detach buffers! [ALerrorcode=40964]\n"));
    // After the failed call, the valid order of stop then detach still succeeds.
    EXPECT_NO_THROW(source.stop());
    EXPECT_NO_THROW(source.detachBuffers());
}
