#pragma once

#include "utilities/BasicString.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace dun::Media {

// One parsed configuration: named sections of key/value texts, both ordered by the engine string's order.
// Every fill merges into what is already held; nothing remembers where the entries came from.
class Config {
public:
    using String = Util::BasicString<char>;
    using Section = std::map<String, String>;

    Config();

    // Reads a text file (LF or CR LF line ends) and merges its entries. Throws when it cannot be opened.
    void fileToConfig(const String& path);
    // Parses bytes held in memory (LF and NUL end a line; CR ends it and swallows the byte after it).
    void dataToConfig(const std::vector<std::uint8_t>& bytes);

    // Creating access: a missing section is made empty first.
    Section& operator[](const String& section);
    bool hasSection(const String& section) const;
    // Reaches the section with the creating access, so asking about a missing section creates it.
    bool hasKey(const String& section, const String& key);
    std::vector<String> getSectionNames() const;
    std::vector<String> getKeyNames(const String& section);
    // The lines every fill so far passed over although they were neither blank, a comment nor a section
    // header: lines without "=" (or a header without its "]"), by line number in their fill (from 1) and
    // text. A map maker's typo reads as nothing; a check of the map warns about these.
    const std::vector<std::pair<std::uint32_t, String>>& getIgnoredLines() const { return ignoredLines; }

private:
    void parseLines(const std::vector<String>& lines);

    std::map<String, Section> sections;
    std::vector<std::pair<std::uint32_t, String>> ignoredLines;
};

} // namespace dun::Media
