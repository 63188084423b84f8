/*
 * Runs save writes on one worker thread. post replaces the single waiting job, so only the newest
 * text is written. run takes that job under the lock, writes it with SaveFile::write outside the
 * lock, then counts the outcome and signals done. flush waits until nothing is waiting or being
 * written. Because run checks waiting before stopping, the destructor lets a waiting job finish
 * first.
 */
#include "SaveWriter.h"

#include "SaveFile.h"

#include <cstdio>
#include <exception>
#include <string>

// The thread is the last member declared, so the mutex, the flags and the counters are built
// before run starts using them.
SaveWriter::SaveWriter() : thread([this] { run(); }) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard guard(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void SaveWriter::post(const String& path, const String& text) {
    {
        std::lock_guard guard(mutex);
        waiting = Job{path, text};
    }
    wake.notify_all();
}

void SaveWriter::flush() {
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return !waiting && !writing; });
}

std::uint32_t SaveWriter::getWritten() const {
    std::lock_guard guard(mutex);
    return written;
}

std::uint32_t SaveWriter::getFailed() const {
    std::lock_guard guard(mutex);
    return failed;
}

void SaveWriter::run() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return waiting || stopping; });
        // Reached only when stopping is set and waiting is empty.
        if (!waiting) {
            // Stopping with nothing left to write.
            return;
        }
        Job job = std::move(*waiting);
        waiting.reset();
        // Setting writing stops flush from returning during the unlocked write.
        writing = true;
        lock.unlock();
        bool ok = true;
        try {
            SaveFile::write(job.path, job.text);
        } catch (const std::exception& e) {
            ok = false;
            // The message's first line says what failed; the rest is the place in the code.
            const std::string message = e.what();
            std::fprintf(stderr, "The game could not be saved; the save before stays. %s\n",
                         message.substr(0, message.find('\n')).c_str());
            std::fflush(stderr);
        }
        lock.lock();
        writing = false;
        ++(ok ? written : failed);
        done.notify_all();
    }
}
