#pragma once

#include "utilities/BasicString.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Writes a campaign's save off the main thread: the play hands over the text and goes on while the file
// is written and synced. Only the newest text waiting is written; an older one it replaces would be
// overwritten at once anyway. A failed write is told on standard error in one line and play goes on:
// the save on disk is then the one before.
class SaveWriter {
public:
    using String = dun::Util::BasicString<char>;

    SaveWriter();
    // Writes what is still waiting, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues `text` for the file at `path`, replacing a text still waiting.
    void post(const String& path, const String& text);
    // Waits until every text posted so far is on disk (or has failed).
    void flush();
    // Writes so far, and failed writes.
    std::uint32_t getWritten() const;
    std::uint32_t getFailed() const;

private:
    struct Job {
        String path;
        String text;
    };
    void run();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::optional<Job> waiting;
    bool writing = false;
    bool stopping = false;
    std::uint32_t written = 0;
    std::uint32_t failed = 0;
    std::thread thread;
};
