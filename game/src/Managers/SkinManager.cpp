/*
 * Builds skins on demand into one SkinSet per configuration address, using the texture and config
 * managers it was given. prepareSkin checks its inputs, skips skins already built, and otherwise
 * loads the configuration and builds the named skin. Any failure is rethrown with the address and
 * the caller's context.
 */
#include "Managers/SkinManager.h"

#include "Utilities/Exception.h"
#include "utilities/Throw.h"

SkinManager::SkinManager(TextureManager& textures, ConfigManager& configs)
    : textures(textures), configs(configs) {}

void SkinManager::prepareSkin(const String& configAddress, const String& skinName, const String& context) {
    // Checked before taking the lock, so an empty address never creates a set.
    if (configAddress.getLength() == 0 || skinName.getLength() == 0) {
        DUN_THROW("Prepare skin was given an empty address or skin name! [address=" + configAddress +
                  "][skin=" + skinName + "]" + context);
    }
    const std::lock_guard lock(mutex);
    SkinSet& set = (*this)[configAddress];
    // The build state is checked, not only whether the skin exists, so a skin whose earlier build
    // threw is built again here.
    if (set.hasSkin(skinName) && set[skinName].isBuilt()) {
        return;
    }
    try {
        // A configuration that failed before is returned empty by the config manager, so the
        // failure then shows up in the skin build.
        dun::Media::Config& config = configs[configAddress].getConfig();
        set[skinName].build(textures, config, "[skinConfig=" + configAddress + "]" + context);
    } catch (const dun::Util::Exception& e) {
        DUN_THROW("Could not load a skin config! [address=" + configAddress + "]" + context +
                  "[exception=" + String(e.what()) + "]");
    }
}

SkinSet& SkinManager::operator[](const String& configAddress) {
    const std::lock_guard lock(mutex);
    // Default-constructs the set when the address is new.
    return skinSets.try_emplace(configAddress).first->second;
}

bool SkinManager::hasSkinSet(const String& configAddress) {
    const std::lock_guard lock(mutex);
    return skinSets.find(configAddress) != skinSets.end();
}

std::vector<SkinManager::String> SkinManager::getAddresses() {
    const std::lock_guard lock(mutex);
    std::vector<String> addresses;
    for (const auto& entry : skinSets) {
        addresses.push_back(entry.first);
    }
    return addresses;
}

void SkinManager::clear() {
    const std::lock_guard lock(mutex);
    for (auto& [address, set] : skinSets) {
        set.unloadAll();
    }
    skinSets.clear();
}
