// The "Settings" section of a map with its checksum: each input is read once as it is, so the integrity
// check meets it, and once with its checksum made right, so every later key is read too. Skins and
// soundtrack come from the shipped package.
#include "FuzzMapPackage.h"
#include "Map.h"
#include "Media/Config.h"
#include "Pipeline.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

void readSettings(const std::string& text) {
    Map map([](std::exception_ptr) {});
    map.getTextures().setMeasureOnly(true);
    map.getTextures().setPrefix(FuzzMapPackage::shipped().getAddress());
    map.getConfigs().setPrefix(FuzzMapPackage::shipped().getAddress());
    try {
        dun::Media::Config config;
        config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
        map.settingsFactory(config);
    } catch (const dun::Util::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzMapPackage::shipped();
    readSettings(std::string(reinterpret_cast<const char*>(data), size));
    readSettings(withValidChecksum(data, size));
    audioManager.clear();
    return 0;
}
