/*
 * Resolves the game's own folder and the player's data folders. findGameFolder checks the working
 * directory, then the executable's folder, and otherwise falls back to ../share beside it.
 * useGameFolder stores the result in a function-local static, which inGameFolder reads to resolve
 * relative paths. The player's folders follow XDG_DATA_HOME and otherwise the home folder, taken
 * from HOME or from the password database.
 */
#include "DataFolders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

using String = DataFolders::String;

constexpr const char* dataPackageFile = "dunmoor.dp";

bool holdsDataPackage(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder read as false instead of
    // throwing.
    return std::filesystem::is_regular_file(folder / dataPackageFile, error);
}

String& currentGameFolder() {
    // It stays empty until useGameFolder is called, and an empty folder leaves paths relative to
    // the working directory.
    static String folder;
    return folder;
}

// $HOME, or the account's home folder when the variable is unset or empty; empty when neither is known.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    // sysconf gives -1 when the system sets no limit, in which case a buffer of 16384 bytes is
    // used.
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // getpwuid_r reports ERANGE when the buffer is too small. The buffer doubles and retries, but
    // stops growing once it reaches 1 MiB.
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    // A null result with no error means the account has no entry.
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

} // namespace

String DataFolders::findGameFolder(const String& executableFolder, const std::string& workingDirectory) {
    if (holdsDataPackage(workingDirectory)) {
        return {};
    }
    const std::filesystem::path beside(executableFolder.toStdString());
    if (!executableFolder.isEmpty() && holdsDataPackage(beside)) {
        return executableFolder;
    }
    // lexically_normal folds the "..": an executable folder of /opt/game/bin gives /opt/game/share
    // plus the game's folder name.
    const std::filesystem::path installed = (beside / ".." / "share" / "dunmoor").lexically_normal();
    return String(installed.string());
}

void DataFolders::useGameFolder(const String& folder) {
    currentGameFolder() = folder;
}

String DataFolders::inGameFolder(const String& path) {
    const String& folder = currentGameFolder();
    // Empty and absolute paths are returned unchanged, as is everything while the game folder is
    // the working directory.
    if (folder.isEmpty() || path.isEmpty() || path.startsWith("/")) {
        return path;
    }
    // The separator is added only when missing, so "data/" and "data" both give "data/maps".
    return folder.endsWith("/") ? folder + path : folder + "/" + path;
}

String DataFolders::userDataFolder() {
    // A relative value is invalid by the XDG rules and is passed over like an empty one.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return String((std::filesystem::path(data) / "dunmoor").string());
    }
    const std::string home = homeFolder();
    if (home.empty()) {
        return {};
    }
    return String((std::filesystem::path(home) / ".local/share/dunmoor").string());
}

String DataFolders::userMapsFolder() {
    const String data = userDataFolder();
    return data.isEmpty() ? String() : data + "/maps";
}

std::string DataFolders::makeUserMapsFolder() {
    const String folder = userMapsFolder();
    if (folder.isEmpty()) {
        return "no home folder";
    }
    std::error_code error;
    // create_directories succeeds without error when the folder already exists; the error_code
    // form reports failure instead of throwing.
    std::filesystem::create_directories(folder.toStdString(), error);
    return error ? error.message() : std::string();
}
