/*
 * Writes a checksum into map configuration text and changes nothing else in the text. The text is
 * first cut into line ranges, splitting the way the game splits lines. Each line is then scanned
 * for a "[...]" header or for its first '=', and text after ';' is ignored. If a key "checksum"
 * appears under "Settings", the last such key keeps everything up to its '=' and gets a new value.
 * If there is none, a "[Settings]" section holding the key is appended, using the line ending the
 * text already uses.
 */
#include "MapStamp.h"

#include <cstddef>
#include <vector>

namespace {

// Trims only spaces and tabs from the half-open range [begin, end). Line ranges never include
// their terminators, so CR and LF need no handling here. For example, "  Settings\t" gives
// "Settings".
std::string trimBlanks(const std::string& text, std::size_t begin, std::size_t end) {
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Half-open byte range of one line in the text, without its terminator.
struct Line {
    std::size_t begin;
    std::size_t end;
};

} // namespace

std::string stampChecksum(const std::string& text, const std::string& checksum) {
    // Split exactly as the game does for package files: LF or NUL end a line; CR ends it and swallows
    // the byte after it.
    std::vector<Line> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\0') {
            lines.push_back({start, i});
            start = ++i;
        } else if (c == '\r') {
            lines.push_back({start, i});
            // Skips the CR and whatever byte follows it. "a\rb\n" gives the lines "a" and ""
            // because the 'b' is swallowed. A CR as the very last byte pushes i and start past the
            // end.
            i += 2;
            start = i;
        } else {
            ++i;
        }
    }
    // A last line with no terminator still counts.
    if (start < text.size()) {
        lines.push_back({start, text.size()});
    }

    std::string section;
    std::size_t valueLine = lines.size();
    std::size_t equals = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        // Inside a line, '[' opens a header whose trimmed text up to ']' becomes the current
        // section. A '[' with no ']' leaves the section as it was.
        bool inHeader = false;
        std::size_t headerStart = 0;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const char c = text[k];
            if (inHeader) {
                if (c == ']') {
                    section = trimBlanks(text, headerStart, k);
                    break;
                }
                continue;
            }
            if (c == ';') {
                break;
            }
            if (c == '[') {
                inHeader = true;
                headerStart = k + 1;
                continue;
            }
            if (c == '=') {
                // The key is the trimmed text before the first '=', so "  checksum\t= 0" matches.
                // Later matches overwrite earlier ones, so the last one wins.
                if (section == "Settings" && trimBlanks(text, line.begin, k) == "checksum") {
                    valueLine = n;
                    equals = k;
                }
                break;
            }
        }
    }

    if (valueLine < lines.size()) {
        const Line& line = lines[valueLine];
        // Whatever followed the old value on its line, including a ';' comment, is dropped. The
        // line terminator and everything after it are kept. "checksum = 0 ; x\n" becomes "checksum
        // = <checksum>\n".
        return text.substr(0, equals + 1) + " " + checksum + text.substr(line.end);
    }
    // CRLF is chosen if it appears anywhere in the text; otherwise LF is used.
    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string stamped = text;
    if (!stamped.empty() && stamped.back() != '\n') {
        // Also right after a final CR: the game swallows the byte that follows it.
        stamped += lineEnd;
    }
    // Empty text gets only the new section, with no leading blank line.
    return stamped + "[Settings]" + lineEnd + "checksum = " + checksum + lineEnd;
}
