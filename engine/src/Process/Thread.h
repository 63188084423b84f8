#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace dun::Process {

// Runs one task on its own thread from construction on. Destroying the object waits for the task, so a
// thread never outlives what it works on and the destructor never throws.
class Thread {
public:
    // Starts at once unless the task is empty.
    explicit Thread(std::function<void()> task);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // True once the task has returned (or there was none); does not wait.
    bool hasEnded() const;
    // Waits for the task, then rethrows what escaped it, once. Tasks that must report to the main loop
    // catch their own failures and hand them to the pending worker exception.
    void join();
    std::thread::id getId() const { return thread.get_id(); }

private:
    std::function<void()> task;
    std::exception_ptr failure;
    std::atomic<bool> ended{false};
    std::thread thread;
};

} // namespace dun::Process
