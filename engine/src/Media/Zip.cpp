#include "Media/Zip.h"

#include "utilities/Throw.h"

#include <memory>
#include <zip.h>

namespace dun::Media {

namespace {

struct ArchiveCloser {
    // Read-only: nothing to write back, so the archive is discarded rather than closed.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

Archive openArchive(const Zip::String& path) {
    int error = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        DUN_THROW("Zip error, could not open file! [address=" + path + "]");
    }
    return archive;
}

// Names are taken byte for byte as stored, without any guess at their encoding.
zip_stat_t statEntry(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
        DUN_THROW("Zip error, file stat failed!");
    }
    return stat;
}

// Decompresses the whole entry. The size in the header is only a hint: the data read (and checked
// against its CRC by libzip) decides, so a lying header cannot make us allocate or keep garbage.
std::vector<std::uint8_t> extractEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        DUN_THROW("Zip error, file extraction failed (returned null)!");
    }
    constexpr zip_uint64_t chunk = 1 << 16;
    constexpr zip_uint64_t maxReserve = zip_uint64_t(64) << 20;
    std::vector<std::uint8_t> bytes;
    if ((stat.valid & ZIP_STAT_SIZE) != 0) {
        bytes.reserve(static_cast<std::size_t>(stat.size < maxReserve ? stat.size : maxReserve));
    }
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + chunk);
        const zip_int64_t read = zip_fread(entry.get(), bytes.data() + used, chunk);
        if (read < 0) {
            DUN_THROW("Zip error, file extraction failed (returned null)!");
        }
        bytes.resize(used + static_cast<std::size_t>(read));
        if (read == 0) {
            break;
        }
    }
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && bytes.size() != stat.size) {
        DUN_THROW("Zip error, file extraction failed (returned null)!");
    }
    bytes.shrink_to_fit();
    return bytes;
}

} // namespace

void Zip::fileToZip(const String& path) {
    const Archive archive = openArchive(path);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const zip_stat_t stat = statEntry(archive.get(), index);
        const String name(stat.name);
        const long slash = name.getLength() == 0 ? -1 : name.lastIndexOf('/');
        const auto cut = static_cast<std::uint32_t>(slash + 1);
        ZipDirectory& directory = (*this)[name.substring(0, cut)];
        if (cut == name.getLength()) {
            continue;
        }
        std::vector<std::uint8_t>& file = directory[name.substring(cut)];
        file = extractEntry(archive.get(), index, stat);
    }
}

ZipDirectory& Zip::operator[](const String& directory) {
    return directories[directory];
}

bool Zip::hasDirectory(const String& directory) const {
    return directories.find(directory) != directories.end();
}

void Zip::clear() {
    directories.clear();
}

std::vector<std::uint8_t> Zip::fileFromFileZip(const String& zipPath, const String& innerPath) {
    if (innerPath.endsWith("/")) {
        DUN_THROW("Cannot extract directory! [path=" + innerPath + "]");
    }
    const Archive archive = openArchive(zipPath);
    // An archive may hold two entries of one name. The package loader keeps the last one it reads, so the
    // last one is the one this reads too: the Map.txt that is checked and named is the one that is played.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    bool found = false;
    zip_uint64_t match = 0;
    zip_stat_t matchStat;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const zip_stat_t stat = statEntry(archive.get(), index);
        if (String(stat.name) == innerPath) {
            found = true;
            match = index;
            matchStat = stat;
        }
    }
    if (!found) {
        DUN_THROW("Zip error, could not find file in zip! [address=" + zipPath + "][path=" + innerPath + "]");
    }
    return extractEntry(archive.get(), match, matchStat);
}

} // namespace dun::Media
