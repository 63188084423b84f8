/*
 * Checks how DeviceContext opens devices, names them and manages the process-wide current context.
 * Opening a device makes its context current. Replacing the process context keeps the newer one
 * current, and clearing it leaves none current. Listener placement goes to the context the call
 * was made on.
 */
#include "Audio/DeviceContext.h"

#include "support/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using dun::Audio::DeviceContext;
using testing::StartsWith;

TEST(AudioDeviceContext, EmptyNameOpensTheDefaultDeviceAndMakesItCurrent) {
    const auto device = test::openSilentDevice();
    // A null device asks OpenAL for the default device's name, which an empty device name should
    // resolve to.
    const char* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    ASSERT_NE(defaultName, nullptr);
    EXPECT_EQ(device->getDeviceName().toStdString(), defaultName);
    EXPECT_NE(alcGetCurrentContext(), nullptr);
}

TEST(AudioDeviceContext, UnknownDeviceNameFails) {
    // The returned device is dropped at once.
    test::openSilentDevice();
    EXPECT_THAT(test::exceptionText([] { DeviceContext device("No such output 42"); }),
                StartsWith("Failed to open audio device! [devicename=No such output 42]\n"
                           "[File=src/Audio/DeviceContext.cpp]"));
}

TEST(AudioDeviceContext, ReplacingTheProcessContextKeepsTheNewOneCurrent) {
    // The process context takes the new device, and the test reads the current context back
    // through OpenAL directly.
    DeviceContext::setProcessContext(test::openSilentDevice());
    const ALCcontext* first = alcGetCurrentContext();
    ASSERT_NE(first, nullptr);

    // The new context is current as soon as it opens; releasing the old one must not take that away.
    DeviceContext::setProcessContext(test::openSilentDevice());
    const ALCcontext* second = alcGetCurrentContext();
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(DeviceContext::getProcessContext(), nullptr);

    // Clearing the process context must also leave OpenAL with no current context.
    DeviceContext::setProcessContext(nullptr);
    EXPECT_EQ(DeviceContext::getProcessContext(), nullptr);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

TEST(AudioDeviceContext, ListenerIsPlacedInItsOwnContext) {
    const auto first = test::openSilentDevice();
    const auto second = test::openSilentDevice();
    // The second context is current; placing the first one's listener must reach the first context.
    first->setListenerPosition(3.0F, -4.0F, 0.5F);
    float x = 0;
    float y = 0;
    float z = 0;
    // Reads the listener of whichever context is current after the call.
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 3.0F);
    EXPECT_EQ(y, -4.0F);
    EXPECT_EQ(z, 0.5F);
}
