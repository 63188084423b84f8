#pragma once

#include "Media/ZipDirectory.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace dun::Media {

// A package held wholly in memory: directory paths ("" for the root, "sprites/", "sprites/walls/") to
// their files. A directory is present when the archive names it explicitly or holds a file directly in
// it; parents are not added on their own.
class Zip {
public:
    using String = Util::BasicString<char>;
    using Directories = std::map<String, ZipDirectory>;

    // Reads every entry of the archive at the path into this package; of two entries with one name the
    // last is kept. Entries read before a failure stay.
    void fileToZip(const String& path);

    // Creating access: a missing directory is made empty first.
    ZipDirectory& operator[](const String& directory);
    bool hasDirectory(const String& directory) const;
    void clear();

    Directories::const_iterator begin() const { return directories.begin(); }
    Directories::const_iterator end() const { return directories.end(); }
    std::size_t size() const { return directories.size(); }

    // The bytes of the entry whose full name is the inner path (the last such entry, as fileToZip keeps),
    // without keeping the archive.
    static std::vector<std::uint8_t> fileFromFileZip(const String& zipPath, const String& innerPath);

private:
    Directories directories;
};

} // namespace dun::Media
