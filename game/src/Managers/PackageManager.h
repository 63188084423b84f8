#pragma once

#include "Managers/IAsset.h"
#include "Media/Zip.h"
#include "utilities/BasicString.h"

#include <map>
#include <mutex>

// Zip packages by their disk address, each read whole into memory on its first request.
class PackageManager {
public:
    using String = dun::Util::BasicString<char>;

    class PackageAsset : public IAsset {
    public:
        explicit PackageAsset(const String& address) : IAsset(address) {}

        void load() override;
        void unload() override;

        // Other threads read packages too: hold the manager's lock() while reading the zip.
        dun::Media::Zip& getZip() { return zip; }

    private:
        dun::Media::Zip zip;
    };

    PackageManager() = default;
    PackageManager(const PackageManager&) = delete;
    PackageManager& operator=(const PackageManager&) = delete;

    // The package, loaded before return. A package that failed to load stays in the manager, empty.
    PackageAsset& operator[](const String& address);
    // Unloads and destroys every package; references handed out before become invalid.
    void clear();
    // Held while reading a package's files, so no clear can empty it underneath.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex); }

private:
    std::recursive_mutex mutex;
    std::map<String, PackageAsset> assets;
};
