// A skin configuration: every section it names is built as a skin, against the shipped map's images
// measured from their headers, and each frame of each built skin is completed from its image.
#include "FuzzMapPackage.h"
#include "Managers/ConfigManager.h"
#include "Managers/SkinManager.h"
#include "Managers/TextureManager.h"
#include "Media/Config.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzMapPackage& package = FuzzMapPackage::shipped();
    package.put("FuzzSkins.txt", data, size);

    TextureManager textures([](std::exception_ptr) {});
    textures.setMeasureOnly(true);
    textures.setPrefix(package.getAddress());
    ConfigManager configs;
    configs.setPrefix(package.getAddress());
    SkinManager skins(textures, configs);
    const dun::Util::BasicString<char> file("FuzzSkins.txt");
    try {
        dun::Media::Config config;
        config.dataToConfig(std::vector<std::uint8_t>(data, data + size));
        int tried = 0;
        for (const auto& name : config.getSectionNames()) {
            // Enough to reach chains and shared frames without letting one input run for seconds.
            if (++tried > 32) {
                break;
            }
            try {
                skins.prepareSkin(file, name, "[fuzz]");
                SkinSet::SkinAsset& skin = skins[file][name];
                for (std::size_t i = 0; i < skin.getFrameCount(); ++i) {
                    (void)skin.getFrame(i);
                }
            } catch (const dun::Util::Exception&) {
            }
        }
    } catch (const dun::Util::Exception&) {
    }
    return 0;
}
