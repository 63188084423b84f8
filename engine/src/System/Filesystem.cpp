#include "System/Filesystem.h"

#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <SDL.h>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <system_error>

namespace dun::System {

namespace {

using String = Util::BasicString<char>;

// The Windows limits stay on Linux too, so a path set up on one system is accepted by the other.
constexpr std::uint32_t maxPathLength = 260;

String lastErrorText(int error) {
    return String(std::system_category().message(error));
}

bool entryExists(const String& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool endsBadly(const String& path) {
    const std::uint32_t length = path.getLength();
    return length != 0 && (path.c_str()[length - 1] == '\\' || path.c_str()[length - 1] == '*');
}

} // namespace

bool fileExists(const String& path) {
    if (path.getLength() >= maxPathLength) {
        DUN_THROW("Invalid file name! File name exceeds max length. [pathlength=" +
                  Util::toString(path.getLength()) + "]");
    }
    if (endsBadly(path)) {
        DUN_THROW("Invalid file name! Must not end with a \\ or *. [filename=" + path + "]");
    }
    return entryExists(path);
}

bool pathExists(const String& path) {
    if (path.getLength() >= maxPathLength) {
        DUN_THROW("Invalid path name! Path name exceeds max length. [pathlength=" +
                  Util::toString(path.getLength()) + "]");
    }
    if (endsBadly(path)) {
        DUN_THROW("Invalid path name! Must not end with a \\ or *. [pathname=" + path + "]");
    }
    return entryExists(path);
}

std::vector<String> getAllFiles(const String& path) {
    if (!pathExists(path)) {
        DUN_THROW("Failed to get filenames! Path does not exist. [pathname=" + path + "]");
    }
    DIR* directory = opendir(path.c_str());
    if (directory == nullptr) {
        DUN_THROW("Failed to get file names! " + lastErrorText(errno));
    }
    std::vector<String> names;
    int error = 0;
    try {
        for (;;) {
            errno = 0;
            const dirent* entry = readdir(directory);
            if (entry == nullptr) {
                error = errno;
                break;
            }
            // d_name is a fixed array: take it up to its terminator, not at its full size.
            const char* name = entry->d_name;
            names.push_back(path + "/" + String(name));
        }
    } catch (...) {
        closedir(directory);
        throw;
    }
    if (closedir(directory) != 0 && error == 0) {
        DUN_THROW("Failed to close find handle! " + lastErrorText(errno));
    }
    if (error != 0) {
        DUN_THROW("Failed to get file names! " + lastErrorText(error));
    }
    return names;
}

String executableFolder() {
    // SDL asks the system for the program's own file (the link /proc/self/exe on Linux), so the answer
    // holds wherever the program was started from.
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return {};
    }
    String folder(base);
    SDL_free(base);
    while (folder.getLength() > 1 && (folder.endsWith("/") || folder.endsWith("\\"))) {
        folder = folder.substring(0, folder.getLength() - 1);
    }
    return folder;
}

} // namespace dun::System
