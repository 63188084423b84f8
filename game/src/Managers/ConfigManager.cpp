#include "Managers/ConfigManager.h"

#include "utilities/StringConvert.h"

using dun::Util::BasicString;

BasicString<char> getStringOrThrow(dun::Media::Config& config, const BasicString<char>& section,
                                   const BasicString<char>& key, const BasicString<char>& context) {
    auto& entries = config[section];
    const auto found = entries.find(key);
    if (found == entries.end()) {
        DUN_THROW("Could not find \"" + key + "\" key in configuration! [section=" + section + "]" + context);
    }
    return found->second;
}

float getNumberOrThrow(dun::Media::Config& config, const BasicString<char>& section,
                       const BasicString<char>& key, const BasicString<char>& context) {
    const BasicString<char> value = getStringOrThrow(config, section, key, context);
    float number = 0;
    try {
        number = dun::Util::toDecimal<float>(value);
    } catch (const std::exception&) {
        DUN_THROW("\"" + key + "\" is not a valid number! [section=" + section + "][value=" + value + "]" +
                  context);
    }
    return number;
}
