// Configuration bytes, then every typed lookup a loader makes over the values found.
#include "Managers/ConfigManager.h"
#include "Media/Config.h"
#include "Utilities/Exception.h"
#include "utilities/BasicVector.h"
#include "utilities/StringConvert.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using String = dun::Util::BasicString<char>;

// Parses the bytes as a config, then for every section and key found runs the lookups a loader
// makes: string, number, two- and four-component vectors, integer and trim. Only
// dun::Util::Exception is caught, so any other failure reaches the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(data, data + size));
    for (const String& section : config.getSectionNames()) {
        for (const String& key : config.getKeyNames(section)) {
            // This read sits outside any try, so a key the config has just listed that cannot be
            // read as a string ends the run as a finding.
            const String value = getStringOrThrow(config, section, key, String("[fuzz]"));
            try {
                getNumberOrThrow(config, section, key, String());
            } catch (const dun::Util::Exception&) {
            }
            try {
                dun::Util::Vector<int, 2> cell(value);
                dun::Util::Vector<float, 4> colour(value);
                (void)cell;
                (void)colour;
            } catch (const dun::Util::Exception&) {
            }
            try {
                (void)dun::Util::toIntegral<int>(value);
            } catch (const dun::Util::Exception&) {
            }
            (void)value.trim();
        }
        (void)config.hasKey(section, String("missing"));
    }
    return 0;
}
