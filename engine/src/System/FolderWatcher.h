#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dun::System {

// Tells which files below a folder were written, made, moved or removed since it was last asked, without
// waiting: for a program that wants to follow edits made in another (a map maker's editor). Folders made
// below it later are watched too. Linux's inotify does the watching.
class FolderWatcher {
public:
    // Starts watching the folder and every folder below it; throws when the folder cannot be watched.
    explicit FolderWatcher(const std::string& folder);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // The files changed since the last call, by path relative to the folder ('/' between folders), each
    // once, in the order first met; empty when nothing changed.
    std::vector<std::string> takeChanges();

    const std::string& getFolder() const { return folder; }

private:
    void watchTree(const std::string& path);

    std::string folder;
    int descriptor = -1;
    // Watch descriptors to the folder's path relative to the watched one ("" for itself).
    std::vector<std::pair<int, std::string>> watches;
};

} // namespace dun::System
