/*
 * Turns typed values into the text of one section of a Config and back. Every put method ends in
 * putText, which stores into save[name][key]. Every get method goes through getText, which adds
 * the key to readKeys before checking that it exists, so checkAllRead can later compare the
 * section's keys with the ones asked for. Numbers are parsed with std::from_chars over the trimmed
 * piece, which must be used up entirely. Each bad value throws through failValue, naming the
 * section, the key and the text. Call checkAllRead only after all reads of the section are done.
 */
#include "SaveSection.h"

#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <system_error>

using String = SaveSection::String;

SaveSection::SaveSection(dun::Media::Config& save, const String& name) : save(save), name(name) {}

// Writing ---------------------------------------------------------------------------------------------

void SaveSection::putText(const String& key, const String& value) {
    save[name][key] = value;
}

void SaveSection::putWhole(const String& key, std::int64_t value) {
    putText(key, dun::Util::toString(value));
}

void SaveSection::putNumber(const String& key, float value) {
    // fmt's shortest form of a float is the shortest decimal that rounds back to it.
    putText(key, String(fmt::format("{}", value)));
}

void SaveSection::putFlag(const String& key, bool value) {
    putText(key, value ? "1" : "0");
}

void SaveSection::putVector(const String& key, const dun::Util::Vec2f& value) {
    putText(key, String(fmt::format("{{ {}, {} }}", value[0], value[1])));
}

void SaveSection::putWholeList(const String& key, const std::vector<std::int32_t>& values) {
    String text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text = text + (i == 0 ? "" : ", ") + dun::Util::toString(values[i]);
    }
    putText(key, text);
}

// Reading ---------------------------------------------------------------------------------------------

bool SaveSection::has(const String& key) {
    // The key counts as read even when it is absent; checkAllRead only walks keys the section
    // holds, so this never hides an unread one.
    readKeys.insert(key);
    return save.hasKey(name, key);
}

String SaveSection::getText(const String& key) {
    // Recorded before the throw as well, so a missing key is reported as missing rather than as
    // unread.
    readKeys.insert(key);
    if (!save.hasKey(name, key)) {
        DUN_THROW("Save is missing a key! [section=" + name + "][key=" + key + "]");
    }
    return save[name][key];
}

std::int32_t SaveSection::getWhole(const String& key, std::int32_t lowest, std::int32_t highest) {
    return parseWhole(key, getText(key), lowest, highest);
}

float SaveSection::getNumber(const String& key) {
    return parseNumber(key, getText(key));
}

bool SaveSection::getFlag(const String& key) {
    const String text = getText(key);
    if (text != "0" && text != "1") {
        failValue("Save has a flag that is neither 0 nor 1!", key, text);
    }
    return text == "1";
}

dun::Util::Vec2f SaveSection::getVector(const String& key) {
    const String text = getText(key);
    // Unbraced text becomes an empty string, which splitAll turns into one piece, so it fails the
    // pair check below. "{ 1.5, -2 }" gives " 1.5" and " -2", which parseNumber trims.
    const bool braced = text.getLength() >= 2 && text[0] == '{' && text[text.getLength() - 1] == '}';
    const auto pieces = splitAll(braced ? text.substring(1, text.getLength() - 2) : String(), ',');
    if (pieces.size() != 2) {
        failValue("Save has a value that is not a pair { x, y }!", key, text);
    }
    return dun::Util::Vec2f(parseNumber(key, pieces[0]), parseNumber(key, pieces[1]));
}

std::vector<std::int32_t> SaveSection::getWholeList(const String& key, std::int32_t lowest,
                                                    std::int32_t highest) {
    const String text = getText(key);
    std::vector<std::int32_t> values;
    // Without this, a blank value would split into one empty piece and parseWhole would refuse it.
    if (text.trim().isEmpty()) {
        return values;
    }
    for (const String& piece : splitAll(text, ',')) {
        values.push_back(parseWhole(key, piece, lowest, highest));
    }
    return values;
}

std::vector<String> SaveSection::splitAll(const String& text, char separator) {
    std::vector<String> pieces;
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        if (text[i] == separator) {
            pieces.push_back(text.substring(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is always pushed, so n separators give n+1 pieces: "1," gives "1" and "".
    pieces.push_back(text.substring(start, text.getLength() - start));
    return pieces;
}

std::int32_t SaveSection::parseWhole(const String& key, const String& piece, std::int32_t lowest,
                                     std::int32_t highest) const {
    const String text = piece.trim();
    const char* begin = text.c_str();
    const char* end = begin + text.getLength();
    // Parsed as 64-bit so that a value past the 32-bit limits still reaches the range check.
    // "3000000000" with the default range parses and then fails as out of range. from_chars
    // refuses a leading '+'.
    std::int64_t value = 0;
    const auto [stop, fault] = std::from_chars(begin, end, value);
    if (text.isEmpty() || fault != std::errc() || stop != end) {
        failValue("Save has a value that is not a whole number!", key, text);
    }
    if (value < lowest || value > highest) {
        failValue("Save has a number out of its range [" + dun::Util::toString(lowest) + ", " +
                      dun::Util::toString(highest) + "]!",
                  key, text);
    }
    // The range check above keeps the value within int32, so the cast keeps it unchanged.
    return static_cast<std::int32_t>(value);
}

float SaveSection::parseNumber(const String& key, const String& piece) const {
    const String text = piece.trim();
    const char* begin = text.c_str();
    const char* end = begin + text.getLength();
    float value = 0.0f;
    const auto [stop, fault] = std::from_chars(begin, end, value);
    // from_chars also parses "inf" and "nan", which isfinite refuses. A value too large for a
    // float, such as "1e40", sets the out-of-range error.
    if (text.isEmpty() || fault != std::errc() || stop != end || !std::isfinite(value)) {
        failValue("Save has a value that is not a finite number!", key, text);
    }
    return value;
}

void SaveSection::checkAllRead() {
    // Throws at the first unread key in the order getKeyNames gives, so only one key is named even
    // when several are unread.
    for (const String& key : save.getKeyNames(name)) {
        if (!readKeys.contains(key)) {
            DUN_THROW("Save has a key nothing reads! [section=" + name + "][key=" + key + "]");
        }
    }
}

void SaveSection::fail(const String& message, const String& detail) const {
    DUN_THROW(message + " [section=" + name + "]" + detail);
}

void SaveSection::failValue(const String& message, const String& key, const String& value) const {
    DUN_THROW(message + " [section=" + name + "][key=" + key + "][value=" + value + "]");
}
