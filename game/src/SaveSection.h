#pragma once

#include "Media/Config.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

// One section of a saved game in the engine's configuration text: "[name]" over "key = value" lines.
// Numbers are written so that reading gives back the very same value, so a save read and written again
// is the same text. Reading is strict (a save is data the game wrote, not a file a map maker edits): a
// missing key or a malformed value throws one line naming the section and the key, and the keys read are
// remembered, so that a key nothing reads can be refused.
class SaveSection {
public:
    using String = dun::Util::BasicString<char>;

    // The section `name` of `save`, which must outlive this object.
    SaveSection(dun::Media::Config& save, const String& name);

    // The section's name, as its "[name]" line gives it.
    const String& getName() const { return name; }

    // Writes the text as it is; it must hold no line end.
    void putText(const String& key, const String& value);
    // Writes a whole number in decimal.
    void putWhole(const String& key, std::int64_t value);
    // Writes the shortest decimal that reads back as the same float.
    void putNumber(const String& key, float value);
    // Writes "1" or "0".
    void putFlag(const String& key, bool value);
    // Writes "{ x, y }".
    void putVector(const String& key, const dun::Util::Vec2f& value);
    // Writes the numbers separated by ", "; an empty list is an empty value.
    void putWholeList(const String& key, const std::vector<std::int32_t>& values);

    // Whether the section has the key; asking counts as reading it.
    bool has(const String& key);
    // The value of a required key.
    String getText(const String& key);
    // A whole number within [lowest, highest].
    std::int32_t getWhole(const String& key, std::int32_t lowest = std::numeric_limits<std::int32_t>::min(),
                          std::int32_t highest = std::numeric_limits<std::int32_t>::max());
    // A finite number.
    float getNumber(const String& key);
    // "0" or "1".
    bool getFlag(const String& key);
    // "{ x, y }" of two finite numbers.
    dun::Util::Vec2f getVector(const String& key);
    // Whole numbers within [lowest, highest] separated by commas; an empty value is an empty list.
    std::vector<std::int32_t> getWholeList(const String& key,
                                           std::int32_t lowest = std::numeric_limits<std::int32_t>::min(),
                                           std::int32_t highest = std::numeric_limits<std::int32_t>::max());

    // One piece of a key's value (a kind that splits a value itself): a whole number within
    // [lowest, highest], or a finite number. White space around the piece is allowed.
    std::int32_t parseWhole(const String& key, const String& piece, std::int32_t lowest,
                            std::int32_t highest) const;
    float parseNumber(const String& key, const String& piece) const;

    // Every piece of the text between separators, empty ones included (so that "1,,2" and "1," are not
    // taken for shorter lists); an empty text is one empty piece.
    static std::vector<String> splitAll(const String& text, char separator);

    // Throws for the first key of the section that nothing has read: a save of another build, or edited.
    void checkAllRead();
    // Throws the message followed by "[section=<name>]" and the detail: a fault the reader found in what
    // it read, such as a value that contradicts another.
    [[noreturn]] void fail(const String& message, const String& detail = String()) const;
    // Throws the message followed by "[section=<name>][key=<key>][value=<value>]".
    [[noreturn]] void failValue(const String& message, const String& key, const String& value) const;

private:
    dun::Media::Config& save;
    String name;
    std::set<String> readKeys;
};
