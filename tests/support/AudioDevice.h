#pragma once

#include "Audio/DeviceContext.h"

#include <functional>
#include <memory>
#include <string>

namespace test {

// Opens the default device on OpenAL Soft's silent output unless a run already chose a driver. OpenAL reads
// its driver choice once per process, at its first call.
std::unique_ptr<dun::Audio::DeviceContext> openSilentDevice();

// The text of the dun::Util::Exception the call throws (empty when it throws nothing).
std::string exceptionText(const std::function<void()>& call);

} // namespace test
