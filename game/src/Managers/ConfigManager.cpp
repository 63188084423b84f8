/*
 * Loads configurations on first request under the manager's recursive mutex and caches each one by
 * its prefixed address. It also provides typed lookups that throw a message naming the section,
 * the key and the caller's context. operator[] builds the key, reuses an asset already in the map
 * and otherwise creates and loads a new one. The free functions go from string to float to int32,
 * each layer adding its own check.
 */
#include "Managers/ConfigManager.h"

#include "Load.h"
#include "Utilities/Exception.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <cmath>
#include <limits>

using dun::Util::BasicString;

void ConfigManager::ConfigAsset::load() {
    std::lock_guard guard(mutex);
    loadConfig(address, config);
}

void ConfigManager::ConfigAsset::unload() {
    std::lock_guard guard(mutex);
    config = dun::Media::Config();
}

ConfigManager::ConfigAsset& ConfigManager::operator[](const String& address) {
    std::lock_guard guard(mutex);
    // The prefix is read at request time, so a later setPrefix changes only keys made after it.
    const String key = prefix + address;
    const auto found = assets.find(key);
    // Once an address is in the map it is never loaded again, even if its first load threw.
    if (found != assets.end()) {
        return found->second;
    }
    // The asset is emplaced before loading; if the load throws it stays in the map, and the next
    // request returns it from the lookup above without a retry.
    ConfigAsset& asset = assets.try_emplace(key, key).first->second;
    try {
        asset.load();
    } catch (const dun::Util::Exception&) {
        DUN_THROW("Could not load configuration in config manager! [address=" + key + "]");
    }
    return asset;
}

// Static and lock-free: it touches no member, only the caller's config.
void ConfigManager::loadOrThrow(const String& address, dun::Media::Config& config) {
    try {
        loadConfig(address, config);
    } catch (const dun::Util::Exception&) {
        DUN_THROW("Could not load configuration in config manager! [address=" + address + "]");
    }
}

void ConfigManager::setPrefix(const String& text) {
    std::lock_guard guard(mutex);
    prefix = text;
}

ConfigManager::String ConfigManager::getPrefix() {
    std::lock_guard guard(mutex);
    return prefix;
}

std::vector<ConfigManager::String> ConfigManager::getAddresses() {
    std::lock_guard guard(mutex);
    std::vector<String> addresses;
    for (const auto& entry : assets) {
        addresses.push_back(entry.first);
    }
    return addresses;
}

void ConfigManager::clear() {
    std::lock_guard guard(mutex);
    // Each asset is unloaded before the map destroys it, so every asset takes its own lock during
    // teardown.
    for (auto& [key, asset] : assets) {
        asset.unload();
    }
    assets.clear();
}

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
        // Any std::exception from the conversion becomes the key-naming message below.
        number = dun::Util::toDecimal<float>(value);
    } catch (const std::exception&) {
        DUN_THROW("\"" + key + "\" is not a valid number! [section=" + section + "][value=" + value + "]" +
                  context);
    }
    return number;
}

std::int32_t getWholeNumberOrThrow(dun::Media::Config& config, const BasicString<char>& section,
                                   const BasicString<char>& key, const BasicString<char>& context) {
    const float number = getNumberOrThrow(config, section, key, context);
    if (std::isnan(number)) {
        return 0;
    }
    // Saturates at the limits; the float form of the int32 maximum rounds up to 2^31, so the >=
    // test also catches values that a cast would overflow. For example, 3e9 gives the maximum.
    if (number <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (number >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int32_t>(number);
}
