#pragma once

#include "utilities/BasicString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace dun::Media {

// One folder of a loaded package: file names (never holding '/') to their fully decompressed bytes,
// ordered by the engine string's order and compared case-sensitively.
class ZipDirectory {
public:
    using String = Util::BasicString<char>;
    using Bytes = std::vector<std::uint8_t>;
    using Files = std::map<String, Bytes>;

    // Creating access: a missing file is made empty first. A name holding '/' is refused.
    Bytes& operator[](const String& name);
    bool hasFile(const String& name) const;

    Files::const_iterator begin() const { return files.begin(); }
    Files::const_iterator end() const { return files.end(); }
    std::size_t size() const { return files.size(); }

private:
    Files files;
};

} // namespace dun::Media
