/*
 * Loads zip packages by address into a map guarded by the manager's mutex. Each asset is loaded
 * once on first request; a failure is rethrown with the address and cause, and the empty asset
 * stays cached.
 */
#include "Managers/PackageManager.h"

#include "Load.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

void PackageManager::PackageAsset::load() {
    std::lock_guard guard(mutex);
    loadPackage(address, zip);
}

void PackageManager::PackageAsset::unload() {
    std::lock_guard guard(mutex);
    zip.clear();
}

PackageManager::PackageAsset& PackageManager::operator[](const String& address) {
    std::lock_guard guard(mutex);
    const auto found = assets.find(address);
    if (found != assets.end()) {
        return found->second;
    }
    // Emplaced before loading, so a failed package is not retried on later requests.
    PackageAsset& asset = assets.try_emplace(address, address).first->second;
    try {
        asset.load();
    } catch (const dun::Util::Exception& e) {
        DUN_THROW("Could not load package in package manager! [address=" + address +
                  "][exception=" + String(e.what()) + "]");
    }
    return asset;
}

void PackageManager::clear() {
    std::lock_guard guard(mutex);
    for (auto& [key, asset] : assets) {
        asset.unload();
    }
    assets.clear();
}
