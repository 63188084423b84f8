// A floor layout file. The first two bytes give the floor's columns and rows (1 to 64 each), the rest is
// the file, read with the shipped map's tiles by the floor factory.
#include "FuzzMapPackage.h"
#include "Map.h"
#include "Media/Config.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    FuzzMapPackage& package = FuzzMapPackage::shipped();
    const int columns = data[0] % 64 + 1;
    const int rows = data[1] % 64 + 1;
    package.put("FuzzLayout.txt", data + 2, size - 2);

    Map map([](std::exception_ptr) {});
    map.getTextures().setMeasureOnly(true);
    map.getTextures().setPrefix(package.getAddress());
    map.getConfigs().setPrefix(package.getAddress());
    try {
        const auto& shipped = package.shippedFile("Map.txt");
        dun::Media::Config config;
        config.dataToConfig(shipped);
        // Only the one floor: the shipped map's other floors are not the input.
        config["Floors"].clear();
        config["Floors"]["Fuzz"] = "0";
        config["Fuzz"]["dimensions"] =
            ("{ " + std::to_string(columns) + ", " + std::to_string(rows) + " }").c_str();
        config["Fuzz"]["floorBinary"] = "FuzzLayout.txt";
        map.populateManagers(config);
        map.tileFactory(config);
        map.floorFactory(config);
    } catch (const dun::Util::Exception&) {
    }
    return 0;
}
