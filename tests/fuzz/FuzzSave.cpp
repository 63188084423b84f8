// Bytes on disk read as a saved game. Whatever they hold, the read never throws: it gives a save of the
// map it was asked for with an empty reason, or sets the file aside with a one-line reason. Anything else
// aborts, so the fuzzer reports it.
#include "SaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using String = SaveFile::String;

// The seeds of this target (MakeSeeds.cpp) are saves of this name and checksum.
const char* const mapName = "Fuzz";
const char* const checksum = "9e107d9d372bb6826bd81d3542a419d6";

std::string folderPath;

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folderPath, ignored);
}

// One private folder for the whole run, removed when the fuzzer exits.
const std::string& folder() {
    if (folderPath.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "dunmoor-fuzz-save-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folderPath = pattern;
        std::atexit(removeFolder);
    }
    return folderPath;
}

bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = folder() + "/Fuzz.save";
    const std::string broken = path + ".broken";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) {
            std::abort();
        }
    }
    String why;
    auto save = SaveFile::read(String(std::string_view(path)), mapName, checksum, why);
    if (save) {
        if (!why.isEmpty() || exists(broken) || !exists(path) || (*save)["Save"]["map"] != mapName ||
            (*save)["Save"]["checksum"] != checksum) {
            std::abort();
        }
    } else if (why.isEmpty() || why.view().find('\n') != std::string_view::npos || !exists(broken) ||
               exists(path)) {
        std::abort();
    }
    ::unlink(path.c_str());
    ::unlink(broken.c_str());
    return 0;
}
