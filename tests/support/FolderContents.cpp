/*
 * Reads back what code under test left on disk: a file's whole contents as raw bytes, or the set
 * of entry names directly inside a folder.
 */
#include "support/FolderContents.h"

#include <fstream>
#include <sstream>

namespace test {

std::optional<std::string> bytesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // Lists only the folder's own entries, not recursively; the set keeps them sorted, and the
    // iterator throws if the folder is missing.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace test
