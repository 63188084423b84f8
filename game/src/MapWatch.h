#pragma once

#include "MapValidator.h"
#include "System/FolderWatcher.h"
#include "utilities/BasicString.h"

#include <atomic>
#include <memory>
#include <string>

namespace dun::Process {
class Thread;
} // namespace dun::Process

// Follows a map folder that a map maker edits while the map plays. After each burst of changes it checks
// the folder on a thread of its own, as the map tool's check does but stopping at the first fault and
// needing no checksum; a map that passes is for the game to load again in place of the one playing. One
// that fails leaves the playing map alone and keeps its fault until a later check passes.
class MapWatch {
public:
    using String = dun::Util::BasicString<char>;

    // Quiet time after the last change before the check starts: an editor may write a file in steps, or
    // save several files at once.
    static constexpr float settleTime = 200.0f; // ms

    // Throws when the folder cannot be watched.
    explicit MapWatch(const String& folder);
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Per update, with the step in milliseconds. True once a check of the changed folder has passed: the
    // caller loads the map again now. A failed check writes its fault to standard error.
    bool update(float step);

    // The fault of the last check, or empty when it passed (or none has run).
    const std::string& getFault() const { return fault; }
    // Whether a sound file changed before the check that passed last (its old bytes must be read again);
    // asking clears it.
    bool takeSoundChange() {
        const bool changed = soundChange;
        soundChange = false;
        return changed;
    }
    // Whether changes wait for their check, or a check runs.
    bool isBusy() const;
    const String& getFolder() const { return folder; }

private:
    void startCheck();

    String folder;
    dun::System::FolderWatcher watcher;
    // Milliseconds since the last change while one waits for its check; below 0 when none waits.
    float quiet = -1.0f;
    bool soundChange = false;
    bool pendingSoundChange = false;
    std::unique_ptr<dun::Process::Thread> check;
    MapValidator::Result result;
    std::string fault;
};
