// A saved game read into the shipped Cellar, loaded once, as "Continue" reads one. Whatever the text holds,
// the read either takes it or throws the game's one-line message and leaves the map playing from its last
// checkpoint. A save it takes writes back as a save that reads again into the same text. The Cellar's own
// save goes into the corpus at start, so that the fuzzing begins from a save that reads.
#include "Entity.h"
#include "FuzzMapPackage.h"
#include "Map.h"
#include "Media/Config.h"
#include "Pipeline.h"
#include "Utilities/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

Map* cellar = nullptr;
std::string cellarSave;

dun::Media::Config parse(const std::uint8_t* data, std::size_t size) {
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(data, data + size));
    return config;
}

bool reads(const std::string& text) {
    try {
        cellar->readSave(parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        return true;
    } catch (const dun::Util::Exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzMapPackage& package = FuzzMapPackage::shipped();
    // Kept for the whole run, as the game keeps the map it plays.
    cellar = new Map([](std::exception_ptr) { std::abort(); });
    cellar->getTextures().setMeasureOnly(true);
    cellar->load(package.getAddress());
    cellar->waitForLoad();
    cellar->update(1000.0f / 60.0f);
    if (cellar->getState() != Map::Playing) {
        std::abort();
    }
    cellarSave = cellar->writeSave().toStdString();
    // The first folder named on the command line is the corpus libFuzzer writes to.
    for (int i = 1; i < *argc; ++i) {
        const std::string argument = (*argv)[i];
        std::error_code error;
        if (!argument.starts_with("-") && std::filesystem::is_directory(argument, error)) {
            std::ofstream(std::filesystem::path(argument) / "cellar.save", std::ios::binary) << cellarSave;
            break;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool taken = false;
    try {
        cellar->readSave(parse(data, size));
        taken = true;
    } catch (const dun::Util::Exception&) {
    }
    if (cellar->getState() != Map::Playing || cellar->getPlayer() == nullptr ||
        !(cellar->getPlayer()->health > 0.0f)) {
        std::abort();
    }
    if (taken) {
        const std::string written = cellar->writeSave().toStdString();
        if (!reads(written) || cellar->writeSave().toStdString() != written) {
            std::abort();
        }
        // Back to the Cellar's own save for the next input.
        if (!reads(cellarSave)) {
            std::abort();
        }
    }
    return 0;
}
