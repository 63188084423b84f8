// A whole map configuration, its checksum made right, loaded from the shipped package through the game's
// loader thread and every factory down to each kind's init, then saved as a checkpoint as a load does.
#include "FuzzMapPackage.h"
#include "Map.h"
#include "Pipeline.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzMapPackage& package = FuzzMapPackage::shipped();
    package.put("Map.txt", withValidChecksum(data, size));
    {
        Map map([](std::exception_ptr) {});
        map.getTextures().setMeasureOnly(true);
        map.load(package.getAddress());
        map.waitForLoad();
    }
    audioManager.clear();
    return 0;
}
