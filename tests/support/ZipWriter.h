#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Entry name and bytes; a name ending in '/' becomes an explicit directory entry.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Writes a zip archive with libzip, entries in the given order. Stored uncompressed when asked, so a
// test can find and damage an entry's bytes in the file.
void writeZip(const std::filesystem::path& path, const ZipEntries& entries, bool store = false);

} // namespace test
