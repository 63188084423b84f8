/*
 * Checks the Audio Buffer and the format helpers against a silent OpenAL device. Each format
 * number maps to a name and an OpenAL format, where out-of-range values give "UNKNOWN" and -1. A
 * buffer takes PCM in each of the eight formats 0 to 7. Bad input throws a message that names the
 * failure and then the source file. The fixture opens the device before any buffer is made, so
 * buffers are created while an OpenAL context exists.
 */
#include "Audio/Buffer.h"

#include "support/AudioDevice.h"

#include <AL/al.h>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using dun::Audio::Buffer;
using dun::Audio::Format;
using testing::StartsWith;

namespace {

// Gives each test its own silent device and a shared 400-byte PCM block. Tests use slices of the
// block, such as 336 or 3 bytes.
class AudioBuffer : public testing::Test {
protected:
    // Declared first, so the device is open before the test body makes any Buffer.
    std::unique_ptr<dun::Audio::DeviceContext> device = test::openSilentDevice();
    // Every byte is 128, and 400 bytes is the largest count any test passes.
    std::vector<std::uint8_t> pcm = std::vector<std::uint8_t>(400, 128);
};

} // namespace

TEST(AudioFormat, NamesAndOpenALFormats) {
    // Held for the whole test so that the alGetEnumValue lookups below run with a device open.
    const auto device = test::openSilentDevice();
    const struct {
        int value;
        const char* name;
        std::int32_t alFormat;
    } cases[] = {
        {0, "MONO_8", AL_FORMAT_MONO8},
        {1, "MONO_16", AL_FORMAT_MONO16},
        {2, "STEREO_8", AL_FORMAT_STEREO8},
        {3, "STEREO_16", AL_FORMAT_STEREO16},
        {4, "QUAD_16", alGetEnumValue("AL_FORMAT_QUAD16")},
        {5, "CHANNEL_51_16", alGetEnumValue("AL_FORMAT_51CHN16")},
        {6, "CHANNEL_61_16", alGetEnumValue("AL_FORMAT_61CHN16")},
        {7, "CHANNEL_71_16", alGetEnumValue("AL_FORMAT_71CHN16")},
        {8, "UNKNOWN", -1},
        {-1, "UNKNOWN", -1},
    };
    for (const auto& c : cases) {
        const auto format = static_cast<Format>(c.value);
        EXPECT_EQ(dun::Audio::getFormatName(format).toStdString(), c.name) << c.value;
        EXPECT_EQ(dun::Audio::getALFormat(format), c.alFormat) << c.value;
    }
    // OpenAL Soft offers every multichannel format, so none of them reads as missing.
    EXPECT_GT(dun::Audio::getALFormat(Format::CHANNEL_71_16), 0);
}

TEST_F(AudioBuffer, TakesDataInEveryOfferedFormat) {
    Buffer buffer;
    EXPECT_NE(buffer.getName(), 0u);
    // Format numbers 0 to 7 are the eight offered formats. 8 and above read as UNKNOWN in the test
    // above.
    for (int format = 0; format <= 7; ++format) {
        // 336 bytes hold whole sample frames of every layout, 1 to 8 channels of 8 or 16 bits.
        EXPECT_NO_THROW(buffer.resetData(pcm.data(), 336, static_cast<Format>(format), 22050)) << format;
    }
    // After the loop, the buffer holds the last upload, made at 22050 Hz, so the rate read back
    // comes from OpenAL and not from the test.
    ALint frequency = 0;
    alGetBufferi(buffer.getName(), AL_FREQUENCY, &frequency);
    EXPECT_EQ(frequency, 22050);
}

TEST_F(AudioBuffer, ResetDataFailures) {
    Buffer buffer;
    // Moving leaves `buffer` empty, which feeds the "moved-from buffer" case, while `moved` owns
    // the live OpenAL name.
    Buffer moved(std::move(buffer));
    const struct {
        const char* name;
        Buffer* target;
        Format format;
        std::uint32_t byteCount;
        std::string message;
    } cases[] = {
        {"format 9", &moved, static_cast<Format>(9), 400,
         "Failed to reset buffer! Unknown format. [format=UNKNOWN]\n"},
        {"moved-from buffer", &buffer, Format::MONO_16, 400, "Buffer is invalid!\n"},
        // Half a 16-bit stereo frame: OpenAL answers AL_INVALID_VALUE.
        {"partial frame", &moved, Format::STEREO_16, 3, "Failed to reset buffer data! [ALerrorcode=40963]\n"},
    };
    // Each expected message must be followed directly by the file tag, so both the wording and the
    // throwing source are pinned.
    for (const auto& c : cases) {
        EXPECT_THAT(
            test::exceptionText([&] { c.target->resetData(pcm.data(), c.byteCount, c.format, 44100); }),
            StartsWith(c.message + "[File=src/Audio/Buffer.cpp]"))
            << c.name;
    }
    // Nothing is left behind: the buffer still takes good data.
    EXPECT_NO_THROW(moved.resetData(pcm.data(), 400, Format::MONO_8, 44100));
}
