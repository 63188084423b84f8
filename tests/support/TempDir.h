#pragma once

#include <filesystem>
#include <string>

namespace test {

// A fresh folder under the system's temporary directory, removed with everything in it at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Writes the bytes to a file below the folder (creating parent folders) and returns its path.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path root;
};

} // namespace test
