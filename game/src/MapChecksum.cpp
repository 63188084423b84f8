/*
 * Computes, checks and stores the MD5 checksum of a parsed map configuration. compute works on a
 * copy whose "Settings"/"checksum" is overwritten with the placeholder, serialises it through
 * serialiseHeld and turns the digest into hex text. matches compares that text with the stored
 * value, verify throws on a mismatch, and stamp writes the text back. Since stamp and matches both
 * go through compute, a stamped configuration keeps matching until some other value in it changes.
 */
#include "MapChecksum.h"

#include "utilities/Throw.h"

#include <fmt/format.h>
#include <openssl/evp.h>

namespace {

const MapChecksum::String settingsSection("Settings");
const MapChecksum::String checksumKey("checksum");

void appendText(std::string& bytes, const MapChecksum::String& text) {
    bytes.append(text.c_str(), text.getLength());
}

// Works on a configuration the caller owns: Config lists sections only through its creating access.
std::string serialiseHeld(dun::Media::Config& config) {
    std::string bytes;
    for (const MapChecksum::String& name : config.getSectionNames()) {
        appendText(bytes, name);
        bytes += '{';
        for (const auto& [key, value] : config[name]) {
            appendText(bytes, key);
            bytes += '=';
            appendText(bytes, value);
            bytes += '\n';
        }
        bytes += '}';
    }
    return bytes;
}

} // namespace

const char* const MapChecksum::placeholder =
    "Daruro Game { ta101-1234567 rb202-2345678 mc303-3456789 pd404-4567890 we505-5678901 }";

std::string MapChecksum::serialise(const dun::Media::Config& config) {
    // serialiseHeld needs a non-const configuration, so it lists a copy instead of the caller's
    // object.
    dun::Media::Config copy = config;
    return serialiseHeld(copy);
}

MapChecksum::String MapChecksum::compute(const dun::Media::Config& config) {
    dun::Media::Config withPlaceholder = config;
    // This creates the section and key in the copy when they are absent, so a configuration gives
    // the same digest whether or not it holds a stored checksum.
    withPlaceholder[settingsSection][checksumKey] = String(placeholder);
    const std::string bytes = serialiseHeld(withPlaceholder);

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_md5(), nullptr) != 1) {
        DUN_THROW(String("Could not compute the map checksum (MD5 unavailable)!"));
    }
    std::string text;
    for (unsigned int i = 0; i < digestLength; ++i) {
        // No width is given, so bytes 0x0a and 0x1b give "a1b", not "0a1b"; changing this format
        // would make every stored checksum mismatch.
        text += fmt::format("{:x}", digest[i]);
    }
    return String(text);
}

bool MapChecksum::matches(const dun::Media::Config& config) {
    dun::Media::Config copy = config;
    if (!copy.hasSection(settingsSection) || !copy.hasKey(settingsSection, checksumKey)) {
        return false;
    }
    // compute is given the original configuration and puts in the placeholder itself.
    return copy[settingsSection][checksumKey] == compute(config);
}

void MapChecksum::verify(const dun::Media::Config& config, const String& mapName) {
    if (!matches(config)) {
        DUN_THROW("Map may be corrupted! Invalid checksum [map=" + mapName + "]");
    }
}

void MapChecksum::stamp(dun::Media::Config& config) {
    const String checksum = compute(config);
    config[settingsSection][checksumKey] = checksum;
}
