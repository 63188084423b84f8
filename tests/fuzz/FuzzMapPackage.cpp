/*
 * Implements FuzzMapPackage. One process-wide instance opens the map package through the shared
 * packageManager, replaces every .mp3 in it with a generated tone, and keeps copies of the root
 * folder's files. Targets overwrite root files with put under the manager's lock and read the kept
 * copies with shippedFile. withValidChecksum parses input as a config and stamps the computed
 * checksum into its text, returning the raw text when that throws.
 */
#include "FuzzMapPackage.h"

#include "MapChecksum.h"
#include "MapStamp.h"
#include "Media/Config.h"
#include "Pipeline.h"
#include "Utilities/Exception.h"
#include "audio/ToneMp3.h"

#include <cstdio>
#include <cstdlib>

// A function-local static, built on the first call and shared by every later one.
FuzzMapPackage& FuzzMapPackage::shipped() {
    static FuzzMapPackage package(DUN_FUZZ_MAP_PACKAGE);
    return package;
}

FuzzMapPackage::FuzzMapPackage(const std::string& path) : address(String(path.c_str()) + ":") {
    // Fonts the entities ask for come from the data package beside the maps.
    dataPackage = DUN_FUZZ_DATA_PACKAGE ":";
    try {
        const auto guard = packageManager.lock();
        dun::Media::Zip& zip = packageManager[String(path.c_str())].getZip();
        // An empty package aborts the process, since no target can run without it.
        if (zip.size() == 0) {
            std::fprintf(stderr, "The fuzz targets' map package is empty or missing: %s\n", path.c_str());
            std::abort();
        }
        const auto tone = dun::Tools::makeToneMp3(440.0, 0.05, 22050, 1);
        for (const auto& [directory, files] : zip) {
            // Names are gathered first and replaced afterwards, so the folder is not modified
            // while its files are being iterated.
            std::vector<String> sounds;
            for (const auto& [name, bytes] : files) {
                if (name.endsWith(".mp3")) {
                    sounds.push_back(name);
                }
            }
            for (const auto& name : sounds) {
                zip[directory][name] = tone;
            }
        }
        // Copied after the tones are put in, so shippedFile returns the tone for a root .mp3.
        for (const auto& [name, bytes] : zip[""]) {
            originals.emplace_back(name.toStdString(), bytes);
        }
    } catch (const dun::Util::Exception& e) {
        std::fprintf(stderr, "The fuzz targets' map package does not load: %s\n", e.what());
        std::abort();
    }
}

const std::vector<std::uint8_t>& FuzzMapPackage::shippedFile(const std::string& name) const {
    // Static, so the reference returned for an unknown name stays valid.
    static const std::vector<std::uint8_t> none;
    for (const auto& [file, bytes] : originals) {
        if (file == name) {
            return bytes;
        }
    }
    return none;
}

void FuzzMapPackage::put(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const auto guard = packageManager.lock();
    // Drops the trailing ':' of the address to get back the path the manager was keyed by.
    const String path = address.substring(0, address.getLength() - 1);
    packageManager[path].getZip()[""][String(name.c_str())].assign(data, data + size);
}

void FuzzMapPackage::put(const std::string& name, const std::string& text) {
    put(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string withValidChecksum(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        dun::Media::Config config;
        config.dataToConfig(std::vector<std::uint8_t>(data, data + size));
        // Any throw from parsing or hashing falls back to the unstamped text, so the input still
        // reaches the loader's integrity check.
        return stampChecksum(text, MapChecksum::compute(config).toStdString());
    } catch (const dun::Util::Exception&) {
        return text;
    }
}
