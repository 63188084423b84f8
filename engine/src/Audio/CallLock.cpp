/*
 * Each CallLock holds one process-wide recursive mutex, so a thread may nest them.
 */
#include "Audio/CallLock.h"

namespace dun::Audio {

namespace {

std::recursive_mutex& callMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

CallLock::CallLock() : guard(callMutex()) {}

} // namespace dun::Audio
