/*
 * Runs the task on a member thread that keeps any escaped exception and sets ended last; join and
 * the destructor wait for it.
 */
#include "Process/Thread.h"

#include <utility>

namespace dun::Process {

Thread::Thread(std::function<void()> work) : task(std::move(work)) {
    if (!task) {
        // No thread starts, so hasEnded is true at once and join just returns.
        ended = true;
        return;
    }
    thread = std::thread([this] {
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    });
}

Thread::~Thread() {
    if (thread.joinable()) {
        thread.join();
    }
}

bool Thread::hasEnded() const {
    return ended;
}

void Thread::join() {
    if (thread.joinable()) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(std::exchange(failure, nullptr));
    }
}

} // namespace dun::Process
