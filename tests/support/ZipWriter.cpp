/*
 * Writes zip archives with libzip, including two cases libzip does not produce by itself. An empty
 * archive becomes a bare end record. A repeated entry name is first added under a '~'-padded name
 * of the same length, and after zip_close, renameEntries rewrites that name in place. replaceEntry
 * overwrites or adds one entry of an existing archive.
 */
#include "support/ZipWriter.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <zip.h>

namespace test {

namespace {

// Reads little-endian values as zip stores them, building from the last byte backwards, e.g. 0x34
// 0x12 gives 0x1234. It throws rather than read past the end.
std::uint32_t readLittle(const std::string& bytes, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > bytes.size()) {
        throw std::runtime_error("zip header out of bounds");
    }
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Gives every entry named by a stand-in its real name, in its central directory record and its local
// header. Names are not covered by the entries' checksums, and the lengths stay the same.
void renameEntries(const std::filesystem::path& path, const std::map<std::string, std::string>& realNames) {
    // The whole archive is edited in memory and written back, which works because each new name
    // has the same length as the one it replaces.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The end record is searched for from the back. Its offset 10 holds the entry count, and
    // offset 16 holds where the central directory starts.
    const std::size_t end = bytes.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos) {
        throw std::runtime_error("no end record in zip " + path.string());
    }
    const std::uint32_t count = readLittle(bytes, end + 10, 2);
    std::size_t at = readLittle(bytes, end + 16, 4);
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        if (bytes.compare(at, 4, std::string("PK\1\2", 4)) != 0) {
            throw std::runtime_error("bad central directory in zip " + path.string());
        }
        // Each central record has a 46-byte fixed part: the name length at 28, the extra length at
        // 30, the comment length at 32 and the local header offset at 42, with the name following.
        const std::uint32_t nameLength = readLittle(bytes, at + 28, 2);
        const std::uint32_t extraLength = readLittle(bytes, at + 30, 2);
        const std::uint32_t commentLength = readLittle(bytes, at + 32, 2);
        const std::size_t local = readLittle(bytes, at + 42, 4);
        const auto found = realNames.find(bytes.substr(at + 46, nameLength));
        if (found != realNames.end()) {
            bytes.replace(at + 46, nameLength, found->second);
            // The local header keeps its own name length at offset 26 and its name at 30, and both
            // headers must agree for the in-place rewrite.
            if (readLittle(bytes, local + 26, 2) != nameLength) {
                throw std::runtime_error("local header does not match in zip " + path.string());
            }
            bytes.replace(local + 30, nameLength, found->second);
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("could not write zip " + path.string());
    }
}

} // namespace

void writeZip(const std::filesystem::path& path, const ZipEntries& entries, bool store) {
    if (entries.empty()) {
        // libzip writes no file for an archive without entries: lay down the bare end record.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // Twenty-two bytes make an end record for no entries and a central directory of size 0 at
        // offset 0.
        const std::string endRecord = std::string("PK\5\6") + std::string(18, '\0');
        out.write(endRecord.data(), static_cast<std::streamsize>(endRecord.size()));
        if (!out) {
            throw std::runtime_error("could not write zip " + path.string());
        }
        return;
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("could not create zip " + path.string());
    }
    // The names are collected first, so a generated name is checked against entries that come
    // later as well.
    std::set<std::string> names;
    for (const auto& entry : entries) {
        names.insert(entry.first);
    }
    std::set<std::string> written;
    std::map<std::string, std::string> realNames;
    for (const auto& [name, bytes] : entries) {
        zip_int64_t index = -1;
        // A name ending in '/' becomes a directory entry, and its bytes are ignored.
        if (!name.empty() && name.back() == '/') {
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            std::string stored = name;
            if (!written.insert(name).second) {
                // '~' then a number, as long as the name and named like no other entry.
                const std::string number = std::to_string(realNames.size());
                if (name.size() < number.size() + 1) {
                    zip_discard(archive);
                    throw std::runtime_error("name too short to repeat: " + name);
                }
                // Example: the first repeat of "a.txt" uses number 0 and becomes "~~~~0", and the
                // next repeat becomes "~~~~1". A one-character name is refused by the check above.
                stored = std::string(name.size() - number.size(), '~') + number;
                if (names.count(stored) != 0) {
                    zip_discard(archive);
                    throw std::runtime_error("stand-in name taken: " + stored);
                }
                realNames[stored] = name;
            }
            // With freep 0, libzip reads the bytes when the archive closes and does not free them,
            // so entries must outlive zip_close, as it does here.
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            index = source ? zip_file_add(archive, stored.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0) {
                zip_source_free(source);
            } else if (store) {
                zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
            }
        }
        if (index < 0) {
            zip_discard(archive);
            throw std::runtime_error("could not add " + name + " to zip " + path.string());
        }
    }
    // If zip_close fails, the archive stays open and must be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("could not write zip " + path.string());
    }
    // libzip refuses a second entry of the same name without ZIP_FL_OVERWRITE, so repeated names
    // are only set after the file is written.
    if (!realNames.empty()) {
        renameEntries(path, realNames);
    }
}

bool replaceEntry(const std::filesystem::path& path, const std::string& name, const std::string& bytes) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), 0, &error);
    if (zip == nullptr) {
        return false;
    }
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    // ZIP_FL_OVERWRITE replaces an entry of that name, or adds one if none exists. Flags of 0 in
    // zip_open above require the archive to exist already.
    const bool added = source != nullptr && zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) >= 0;
    if (!added && source != nullptr) {
        zip_source_free(source);
    }
    if (!added) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

} // namespace test
