/*
 * Checks the Thread wrapper: its task starts on construction, hasEnded reports when it is done,
 * and the destructor waits for a task that is still running. join rethrows an exception that
 * escaped the task only once, and an empty function starts no task at all.
 */
#include "Process/Thread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>

using dun::Process::Thread;
using namespace std::chrono_literals;

TEST(Thread, DestroyedAfterItsTaskEndedClosesQuietly) {
    std::atomic<int> runs{0};
    {
        Thread thread([&] { ++runs; });
        // Polls until the task is done, so the destructor runs after it has ended.
        while (!thread.hasEnded()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(runs, 1);
}

TEST(Thread, DestroyedWhileItsTaskRunsWaitsForIt) {
    std::atomic<bool> finished{false};
    {
        Thread thread([&] {
            std::this_thread::sleep_for(50ms);
            finished = true;
        });
        // The 50 ms sleep keeps the task running both here and when the scope closes.
        EXPECT_FALSE(thread.hasEnded());
    }
    EXPECT_TRUE(finished);
}

TEST(Thread, JoinRethrowsWhatEscapedTheTaskOnce) {
    Thread thread([] { throw std::runtime_error("loader broke"); });
    EXPECT_THROW(thread.join(), std::runtime_error);
    EXPECT_TRUE(thread.hasEnded());
    // The exception was already delivered, so a second join returns quietly.
    EXPECT_NO_THROW(thread.join());
}

TEST(Thread, AnEmptyTaskStartsNothing) {
    Thread thread{std::function<void()>()};
    EXPECT_TRUE(thread.hasEnded());
    EXPECT_NO_THROW(thread.join());
}
