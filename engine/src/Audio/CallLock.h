#pragma once

#include <mutex>

namespace dun::Audio {

// OpenAL keeps one error state per context, shared by every thread: between a call and the alGetError that
// checks it, another thread's failed call would be taken for this one's, and its own failure missed. Every
// call-and-check pair holds this process-wide lock, which makes the two one step for all other threads that
// speak to OpenAL through the engine. It is recursive, so an operation may hold it around several pairs.
class CallLock {
public:
    CallLock();
    CallLock(const CallLock&) = delete;
    CallLock& operator=(const CallLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> guard;
};

} // namespace dun::Audio
