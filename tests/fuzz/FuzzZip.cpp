// Package bytes read whole into memory, then a single file taken straight out of the archive.
#include "Media/Zip.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

using String = dun::Util::BasicString<char>;

namespace {

// The process id in the name keeps parallel fuzzer processes from sharing one scratch file.
const std::string& scratchPath() {
    static const std::string path = "/tmp/dunmoor-fuzz-zip-" + std::to_string(getpid()) + ".dmap";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
    // If the file cannot be opened, the input is skipped.
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const String path(scratchPath().c_str());
    try {
        dun::Media::Zip zip;
        // Reads the whole archive, and the loop touches every entry's name and size.
        zip.fileToZip(path);
        for (const auto& [directory, files] : zip) {
            for (const auto& [name, bytes] : files) {
                (void)name;
                (void)bytes.size();
            }
            (void)directory;
        }
    } catch (const dun::Util::Exception&) {
    }
    // A separate try, so the direct extraction of Map.txt runs even when the whole-archive read
    // threw.
    try {
        (void)dun::Media::Zip::fileFromFileZip(path, String("Map.txt"));
    } catch (const dun::Util::Exception&) {
    }
    return 0;
}
