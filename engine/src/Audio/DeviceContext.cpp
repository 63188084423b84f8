/*
 * Opens an OpenAL device, creates one context on it and makes that context current as the last
 * step of construction, and the destructor releases them in the reverse order. Every
 * call-and-check runs under the CallLock. One instance at a time lives in the file-local
 * processContext slot. setProcessContext stores the new one before destroying the old, so the new
 * context is already current when the old destructor runs, and that destructor leaves the current
 * context alone.
 */
#include "Audio/DeviceContext.h"

#include "Audio/CallLock.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace dun::Audio {

namespace {

std::unique_ptr<DeviceContext> processContext;

ALCdevice* asDevice(void* handle) {
    return static_cast<ALCdevice*>(handle);
}
ALCcontext* asContext(void* handle) {
    return static_cast<ALCcontext*>(handle);
}

} // namespace

DeviceContext::DeviceContext(const Util::BasicString<char>& deviceName) {
    const CallLock lock;
    // A null name asks OpenAL for its default device.
    ALCdevice* opened = alcOpenDevice(deviceName.getLength() == 0 ? nullptr : deviceName.c_str());
    if (opened == nullptr) {
        DUN_THROW("Failed to open audio device! [devicename=" + deviceName + "]");
    }
    ALCcontext* created = alcCreateContext(opened, nullptr);
    // A non-null context with a pending device error also counts as failure. Each failure path
    // releases what was made so far, context before device, and then throws.
    if (created == nullptr || alcGetError(opened) != ALC_NO_ERROR) {
        if (created != nullptr) {
            alcDestroyContext(created);
        }
        alcCloseDevice(opened);
        DUN_THROW(Util::BasicString<char>("Failed to create audio context!"));
    }
    if (alcMakeContextCurrent(created) == ALC_FALSE) {
        alcDestroyContext(created);
        alcCloseDevice(opened);
        DUN_THROW(Util::BasicString<char>("Failed to create audio context!"));
    }
    device = opened;
    context = created;
}

DeviceContext::~DeviceContext() {
    const CallLock lock;
    // Only give up the current context if it is ours: a newer device context may already be current.
    if (alcGetCurrentContext() == asContext(context)) {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(asContext(context));
    alcCloseDevice(asDevice(device));
}

Util::BasicString<char> DeviceContext::getDeviceName() const {
    const ALCchar* name = alcGetString(asDevice(device), ALC_DEVICE_SPECIFIER);
    return name == nullptr ? Util::BasicString<char>() : Util::BasicString<char>(name);
}

void DeviceContext::setListenerPosition(float x, float y, float z) {
    const CallLock lock;
    // Another device context may be current. Switching here makes the listener call apply to this
    // one.
    if (alcGetCurrentContext() != asContext(context)) {
        alcMakeContextCurrent(asContext(context));
    }
    alListener3f(AL_POSITION, x, y, z);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        DUN_THROW("Failed to set listener position! [ALerrorcode=" + Util::toString(error) + "]");
    }
}

void DeviceContext::setProcessContext(std::unique_ptr<DeviceContext> next) {
    // Moving the old one out first keeps it alive until the new one is stored. The new context was
    // already made current by its own constructor.
    std::unique_ptr<DeviceContext> old = std::move(processContext);
    processContext = std::move(next);
    old.reset();
}

DeviceContext* DeviceContext::getProcessContext() {
    return processContext.get();
}

} // namespace dun::Audio
