#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct zip;

// Writes a zip package with libzip. Entries are added in order; nothing reaches the disk until close(),
// which replaces the file at the path in one step. Fails with PackageWriter::Error.
class PackageWriter {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit PackageWriter(const std::filesystem::path& path);
    ~PackageWriter();
    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    // The file's bytes are read when the package is closed.
    void addFile(const std::string& name, const std::filesystem::path& source);
    void addBytes(const std::string& name, std::string bytes);
    void close();

private:
    void add(const std::string& name, struct zip_source* source);
    std::string failure(const std::string& what) const;

    std::filesystem::path path;
    struct zip* archive;
    // Buffers handed to libzip must live until close().
    std::vector<std::unique_ptr<std::string>> buffers;
};
