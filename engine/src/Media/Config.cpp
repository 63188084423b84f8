#include "Media/Config.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace dun::Media {

namespace {

// Configuration names and values lose only spaces and tabs at either end; every other byte is kept.
Config::String trimBlanks(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t')) {
        ++begin;
    }
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) {
        --end;
    }
    return Config::String(begin, static_cast<std::uint32_t>(end - begin));
}

} // namespace

Config::Config() {
    sections[String()];
}

void Config::fileToConfig(const String& path) {
    std::error_code ignored;
    std::ifstream file;
    // A directory opens as a stream on some systems but cannot be read: refuse it like a missing file.
    if (!std::filesystem::is_directory(path.c_str(), ignored)) {
        file.open(path.c_str(), std::ios::in | std::ios::binary);
    }
    if (!file.is_open()) {
        DUN_THROW("Config error, could not open file! [file=" + path + "]");
    }
    std::vector<String> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r' && !file.eof()) {
            line.pop_back();
        }
        lines.emplace_back(line);
    }
    parseLines(lines);
}

void Config::dataToConfig(const std::vector<std::uint8_t>& bytes) {
    std::vector<String> lines;
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < size) {
        const char c = data[i];
        if (c == '\n' || c == '\0') {
            lines.emplace_back(data + start, static_cast<std::uint32_t>(i - start));
            start = ++i;
        } else if (c == '\r') {
            // Taken as the first half of CR LF: the byte after it is skipped unread, whatever it is.
            lines.emplace_back(data + start, static_cast<std::uint32_t>(i - start));
            i += 2;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < size) {
        lines.emplace_back(data + start, static_cast<std::uint32_t>(size - start));
    }
    parseLines(lines);
}

void Config::parseLines(const std::vector<String>& lines) {
    Section* current = &sections[String()];
    std::uint32_t number = 0;
    for (const String& line : lines) {
        ++number;
        const char* text = line.c_str();
        const std::uint32_t length = line.getLength();
        bool inHeader = false;
        bool used = false;
        bool blank = true;
        std::uint32_t headerStart = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            const char c = text[i];
            if (inHeader) {
                if (c == ']') {
                    // Only the first ']' names the section; the rest of a header line has no effect.
                    current = &sections[trimBlanks(text + headerStart, text + i)];
                    used = true;
                    break;
                }
                continue;
            }
            if (c == ';') {
                break;
            }
            if (c == '[') {
                inHeader = true;
                headerStart = i + 1;
                continue;
            }
            if (c == '=') {
                // Everything after the first '=' is the value, ';' and '[' included.
                (*current)[trimBlanks(text, text + i)] = trimBlanks(text + i + 1, text + length);
                used = true;
                break;
            }
            blank = blank && (c == ' ' || c == '\t');
        }
        if (!used && (inHeader || !blank)) {
            ignoredLines.emplace_back(number, trimBlanks(text, text + length));
        }
    }
}

Config::Section& Config::operator[](const String& section) {
    return sections[section];
}

bool Config::hasSection(const String& section) const {
    return sections.contains(section);
}

bool Config::hasKey(const String& section, const String& key) {
    return sections[section].contains(key);
}

std::vector<Config::String> Config::getSectionNames() const {
    std::vector<String> names;
    names.reserve(sections.size());
    for (const auto& entry : sections) {
        names.push_back(entry.first);
    }
    return names;
}

std::vector<Config::String> Config::getKeyNames(const String& section) {
    std::vector<String> names;
    for (const auto& entry : sections[section]) {
        names.push_back(entry.first);
    }
    return names;
}

} // namespace dun::Media
