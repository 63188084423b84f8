#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Entry name and bytes; a name ending in '/' becomes an explicit directory entry.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Writes a zip archive with libzip, entries in the given order. Stored uncompressed when asked, so a
// test can find and damage an entry's bytes in the file. A file name may repeat, as in archives that other
// tools append to: libzip refuses that, so a repeat is written under a stand-in name of the same length
// and renamed in the finished file's headers.
void writeZip(const std::filesystem::path& path, const ZipEntries& entries, bool store = false);

// Puts the bytes into an existing archive under the name, replacing an entry of that name. False when the
// archive does not open or the entry cannot be written.
bool replaceEntry(const std::filesystem::path& path, const std::string& name, const std::string& bytes);

} // namespace test
