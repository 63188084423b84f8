/*
 * Opens an OpenAL device on the silent null driver for tests, and turns a call's
 * dun::Util::Exception into its text.
 */
#include "support/AudioDevice.h"

#include "Utilities/Exception.h"

#include <cstdlib>

namespace test {

std::unique_ptr<dun::Audio::DeviceContext> openSilentDevice() {
    // The overwrite flag 0 keeps a driver a run already chose.
    setenv("ALSOFT_DRIVERS", "null", 0);
    return std::make_unique<dun::Audio::DeviceContext>("");
}

std::string exceptionText(const std::function<void()>& call) {
    try {
        call();
    } catch (const dun::Util::Exception& e) {
        return e.what();
    }
    return {};
}

} // namespace test
