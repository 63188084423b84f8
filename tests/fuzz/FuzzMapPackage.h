#pragma once

#include "utilities/BasicString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The shipped map the map fuzz targets load from, held in the process-wide package manager. Its sounds are
// replaced by one short tone, and the targets measure its images from their headers instead of decoding
// them, so a load costs what the map's own files cost to read. A target puts its input in the package as
// one of its files, loads, and the next input takes its place.
class FuzzMapPackage {
public:
    using String = dun::Util::BasicString<char>;

    // The package built into the fuzz build's maps folder; loaded on the first call.
    static FuzzMapPackage& shipped();

    // "<path>:", the address the game gives a package.
    const String& getAddress() const { return address; }
    // A file of the package's root folder as it was shipped; empty when there is none.
    const std::vector<std::uint8_t>& shippedFile(const std::string& name) const;
    // Replaces (or adds) a file of the package's root folder.
    void put(const std::string& name, const std::uint8_t* data, std::size_t size);
    void put(const std::string& name, const std::string& text);

private:
    explicit FuzzMapPackage(const std::string& path);

    String address;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> originals;
};

// The map configuration with the checksum it needs to load, stamped into its text as dunmoor-pack does,
// so that inputs reach past the integrity check.
std::string withValidChecksum(const std::uint8_t* data, std::size_t size);
