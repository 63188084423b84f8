#pragma once

#include "Managers/ConfigManager.h"
#include "Managers/TextureManager.h"
#include "SkinSet.h"
#include "utilities/BasicString.h"

#include <map>
#include <mutex>
#include <vector>

// The skin sets of one owner (a map, the main menu), one per skin configuration address, built skin by
// skin on request through the owner's texture and config managers.
class SkinManager {
public:
    using String = dun::Util::BasicString<char>;

    SkinManager(TextureManager& textures, ConfigManager& configs);
    SkinManager(const SkinManager&) = delete;
    SkinManager& operator=(const SkinManager&) = delete;

    // Makes sure the named skin of that configuration is built. The context text ("[map=...]" and the
    // like) ends every message. A skin whose build failed is built again on the next request.
    void prepareSkin(const String& configAddress, const String& skinName, const String& context);
    // The set of that configuration address, created empty if missing.
    SkinSet& operator[](const String& configAddress);
    bool hasSkinSet(const String& configAddress);
    // The configuration address of every set, in byte order.
    std::vector<String> getAddresses();
    // Unloads and destroys every set and skin; references handed out before become invalid.
    void clear();

private:
    std::recursive_mutex mutex;
    std::map<String, SkinSet> skinSets;
    TextureManager& textures;
    ConfigManager& configs;
};
