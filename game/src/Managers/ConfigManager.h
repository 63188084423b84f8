#pragma once

#include "Managers/IAsset.h"
#include "Media/Config.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// Configurations by address, each loaded on its first request. A map's manager carries the map's
// package address as its prefix, so its files are named relative to the package.
class ConfigManager {
public:
    using String = dun::Util::BasicString<char>;

    class ConfigAsset : public IAsset {
    public:
        explicit ConfigAsset(const String& address) : IAsset(address) {}

        void load() override;
        void unload() override;

        dun::Media::Config& getConfig() { return config; }

    private:
        dun::Media::Config config;
    };

    ConfigManager() = default;
    ConfigManager(const ConfigManager&) = delete;
    ConfigManager& operator=(const ConfigManager&) = delete;

    // The configuration at prefix + address, loaded before return. One that failed to load stays in the
    // manager empty, and is not tried again.
    ConfigAsset& operator[](const String& address);
    // Reads the configuration at the address, as an asset's load does, with the manager's message when
    // it cannot ("Could not load configuration in config manager! [address=<address>]"): a package that
    // is no zip archive, or lacks the file, reads the same as a file that is not there.
    static void loadOrThrow(const String& address, dun::Media::Config& config);
    // Set before the first request; keys already made keep their old prefix.
    void setPrefix(const String& prefix);
    String getPrefix();
    // The address of every configuration requested, prefix included, in byte order.
    std::vector<String> getAddresses();
    // Unloads and destroys every configuration; references handed out before become invalid.
    void clear();

private:
    std::recursive_mutex mutex;
    std::map<String, ConfigAsset> assets;
    String prefix;
};

// Typed lookups for required keys. The context text ("[map=...][item=...]" or empty) is appended to
// every message so the reader learns which file and object the lookup served.
dun::Util::BasicString<char> getStringOrThrow(dun::Media::Config& config,
                                              const dun::Util::BasicString<char>& section,
                                              const dun::Util::BasicString<char>& key,
                                              const dun::Util::BasicString<char>& context);

float getNumberOrThrow(dun::Media::Config& config, const dun::Util::BasicString<char>& section,
                       const dun::Util::BasicString<char>& key, const dun::Util::BasicString<char>& context);
// A number key that the game keeps as a whole number: read as getNumberOrThrow reads it, then truncated
// toward zero. Values beyond the 32-bit range saturate and NaN gives 0, where a plain cast would be
// undefined.
std::int32_t getWholeNumberOrThrow(dun::Media::Config& config, const dun::Util::BasicString<char>& section,
                                   const dun::Util::BasicString<char>& key,
                                   const dun::Util::BasicString<char>& context);
