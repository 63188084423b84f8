#pragma once

#include "utilities/BasicString.h"

#include <memory>

namespace dun::Audio {

// An open OpenAL output device with one context, made current for the whole process on creation.
// The process keeps one in its slot (setProcessContext); the game's start-up opens it on the default device.
class DeviceContext {
public:
    // An empty name opens the default device.
    explicit DeviceContext(const Util::BasicString<char>& deviceName);
    // Makes no context current (if this one is), destroys the context and closes the device.
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // The name the device reports for itself (the default device's real name when opened with "").
    Util::BasicString<char> getDeviceName() const;

    // Places the listener of this context (made current if it is not). Sounds at the listener's own
    // position play at full presence.
    void setListenerPosition(float x, float y, float z);

    // Stores the new device context in the process-wide slot and releases the old one (if any).
    // Passing null releases the held one; shutdown does that before the program ends.
    static void setProcessContext(std::unique_ptr<DeviceContext> next);
    static DeviceContext* getProcessContext();

private:
    // OpenAL's ALCdevice and ALCcontext, kept opaque so the header needs no OpenAL include.
    void* device = nullptr;
    void* context = nullptr;
};

} // namespace dun::Audio
