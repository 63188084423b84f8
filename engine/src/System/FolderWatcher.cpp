/*
 * Watches a folder and every subfolder below it through one non-blocking inotify descriptor,
 * reporting changes as paths relative to that folder. The constructor trims the folder name,
 * checks it and walks the tree; watchTree adds one watch per directory and keeps its relative path
 * in watches, found by watch descriptor. takeChanges drains every pending event, drops watches the
 * kernel released, starts watching folders that appear, and returns each changed path once, with
 * "" for the whole folder.
 */
#include "System/FolderWatcher.h"

#include "utilities/BasicString.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace dun::System {

namespace {

// What counts as a change: a file written and closed, made, moved in or out, or removed. A file merely
// opened, or written without being closed yet, is not a change to act on.
constexpr std::uint32_t watchedEvents =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

FolderWatcher::FolderWatcher(const std::string& watched) : folder(watched) {
    // Turns "a/b//" into "a/b" so later joins add exactly one slash, but a lone "/" stays.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        DUN_THROW("Cannot watch what is not a folder! [folder=" + Util::BasicString<char>(folder) + "]");
    }
    // Non-blocking, so takeChanges reads until nothing is left instead of waiting for the next
    // change.
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        DUN_THROW("Could not watch folder! [folder=" + Util::BasicString<char>(folder) +
                  "][error=" + Util::BasicString<char>(std::strerror(errno)) + "]");
    }
    try {
        watchTree("");
    } catch (...) {
        // A destructor does not run when the constructor throws, so a failure partway through the
        // tree must close the descriptor here.
        close(descriptor);
        throw;
    }
}

FolderWatcher::~FolderWatcher() {
    if (descriptor >= 0) {
        close(descriptor);
    }
}

void FolderWatcher::watchTree(const std::string& path) {
    const std::string full = path.empty() ? folder : folder + "/" + path;
    const int watch = inotify_add_watch(descriptor, full.c_str(), watchedEvents | IN_ONLYDIR);
    if (watch < 0) {
        DUN_THROW("Could not watch folder! [folder=" + Util::BasicString<char>(full) +
                  "][error=" + Util::BasicString<char>(std::strerror(errno)) + "]");
    }
    // Watching a directory again gives back its earlier watch descriptor, so its entry is updated
    // to the new path rather than added twice.
    const auto known =
        std::find_if(watches.begin(), watches.end(), [&](const auto& w) { return w.first == watch; });
    if (known == watches.end()) {
        watches.emplace_back(watch, path);
    } else {
        known->second = path;
    }
    std::error_code error;
    // Errors end the walk of that level quietly; symlinked folders are skipped, so a link loop
    // cannot recurse forever.
    for (std::filesystem::directory_iterator it(full, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            watchTree((path.empty() ? "" : path + "/") + it->path().filename().string());
        }
    }
}

std::vector<std::string> FolderWatcher::takeChanges() {
    std::vector<std::string> changes;
    const auto note = [&](const std::string& name) {
        if (std::find(changes.begin(), changes.end(), name) == changes.end()) {
            changes.push_back(name);
        }
    };
    alignas(inotify_event) std::array<char, 16384> buffer{};
    while (true) {
        const ssize_t length = read(descriptor, buffer.data(), buffer.size());
        if (length <= 0) {
            break; // EAGAIN: nothing more for now.
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Each record is the fixed header plus len name bytes, padding included, so the next
            // record starts there.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Too many changes at once to list: the whole folder counts as changed.
                note("");
                continue;
            }
            const auto watch = std::find_if(watches.begin(), watches.end(),
                                            [&](const auto& w) { return w.first == event->wd; });
            if (watch == watches.end()) {
                continue;
            }
            // The kernel sends this once a watch is gone, such as after its folder was removed;
            // the descriptor may later be reused, so the entry goes.
            if (event->mask & IN_IGNORED) {
                watches.erase(watch);
                continue;
            }
            const std::string parent = watch->second;
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            // Watch path "a" and name "b.png" give "a/b.png"; an event on folder "a" itself gives
            // "a"; one on the root itself gives "".
            const std::string path = parent.empty() ? name : name.empty() ? parent : parent + "/" + name;
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                // A folder made or moved in: its files are watched from now on, and count as changed.
                try {
                    watchTree(path);
                } catch (const std::exception&) {
                    // Gone again already; nothing to watch.
                }
            }
            // A path is listed once per call, in the order of its first event.
            note(path);
        }
    }
    return changes;
}

} // namespace dun::System
