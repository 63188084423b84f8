/*
 * Loads fonts on request, grouped first by file address and then by pixel size.
 * FontManager::operator[] only finds or creates the set for an address. The set's operator()
 * creates and loads the FontAsset for a size on its first request, and a failed load throws once
 * with the address and size.
 */
#include "Managers/FontManager.h"

#include "Load.h"
#include "Utilities/Exception.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

void FontManager::FontAsset::load() {
    std::lock_guard guard(mutex);
    loadFont(address, font, size, flag);
}

void FontManager::FontAsset::unload() {
    std::lock_guard guard(mutex);
}

FontManager::FontAsset& FontManager::FontSet::operator()(int size, bool flag) {
    std::lock_guard guard(mutex);
    const auto found = sizes.find(size);
    if (found != sizes.end()) {
        return found->second;
    }
    // Piecewise construction builds the asset in place, passing address, size and flag to its
    // constructor; the flag is fixed here and ignored on later requests for this size.
    FontAsset& asset = sizes
                           .emplace(std::piecewise_construct, std::forward_as_tuple(size),
                                    std::forward_as_tuple(address, size, flag))
                           .first->second;
    try {
        asset.load();
    } catch (const dun::Util::Exception& e) {
        // The asset stays in the map, so the next request for this size returns it without loading
        // again.
        DUN_THROW("Could not load font in font manager! [address=" + address +
                  "][font size=" + dun::Util::toString(size) + "][exception=" + String(e.what()) + "]");
    }
    return asset;
}

void FontManager::FontSet::clear() {
    std::lock_guard guard(mutex);
    for (auto& [size, asset] : sizes) {
        asset.unload();
    }
    sizes.clear();
}

FontManager::FontSet& FontManager::operator[](const String& address) {
    std::lock_guard guard(mutex);
    return sets.try_emplace(address, address).first->second;
}

void FontManager::clear() {
    std::lock_guard guard(mutex);
    for (auto& [address, set] : sets) {
        set.clear();
    }
    sets.clear();
}
