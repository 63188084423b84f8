#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

// What a test finds on disk after the code wrote there.
namespace test {

// The file's bytes, or nothing when it does not exist.
std::optional<std::string> bytesOf(const std::filesystem::path& path);
// The names of the folder's entries.
std::set<std::string> namesIn(const std::filesystem::path& folder);

} // namespace test
