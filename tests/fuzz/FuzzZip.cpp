// Package bytes read whole into memory, then a single file taken straight out of the archive.
#include "Media/Zip.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using String = dun::Util::BasicString<char>;

namespace {

// The package lives in an anonymous memory file and is opened by its /proc path, as a package on disk.
int scratchFile() {
    static const int fd = memfd_create("dunmoor-fuzz-zip", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = scratchFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        return 0;
    }
    static const std::string scratchPath = "/proc/self/fd/" + std::to_string(fd);
    const String path(scratchPath.c_str());
    try {
        dun::Media::Zip zip;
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
    try {
        (void)dun::Media::Zip::fileFromFileZip(path, String("Map.txt"));
    } catch (const dun::Util::Exception&) {
    }
    return 0;
}
