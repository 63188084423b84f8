#include "Load.h"
#include "Map.h"
#include "PipelineValues.h"
#include "System/Window.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

#include <filesystem>
#include <system_error>

namespace {

// Stops a load that the map no longer waits for; the routine ends without a report.
struct LoadCancelled {};

bool isFolder(const dun::Util::BasicString<char>& address) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(address.c_str()), error);
}

} // namespace

void Map::load(const String& mapAddress) {
    if (loaderThread != nullptr && !loaderThread->hasEnded()) {
        DUN_THROW(String("Cannot load a map while already loading another!"));
    }
    clear();
    faultNoted = false;
    leftOut.clear();
    brokenFloors.clear();
    layoutAddresses.clear();
    loadProgress = 0;
    loadTotal = 5;
    state = Loading;

    // A package address ends with ':'. A folder on disk holds the files a package would, named relative to
    // it. Anything else is a bare configuration file, whose resources come from the default package.
    String configAddress;
    if (mapAddress.indexOf(':') >= 0) {
        address = mapAddress;
        configAddress = address + "Map.txt";
    } else if (!mapAddress.isEmpty() && isFolder(mapAddress)) {
        address = mapAddress.endsWith("/") ? mapAddress : mapAddress + "/";
        configAddress = address + "Map.txt";
    } else {
        address = String();
        configAddress = mapAddress;
    }
    const String prefix = address.isEmpty() ? dataPackage : address;
    textures.setPrefix(prefix);
    configs.setPrefix(prefix);

    if (getWindow() != nullptr) {
        if (loaderContext == nullptr) {
            try {
                loaderContext = window->createSharedContext();
            } catch (const dun::Util::Exception& e) {
                DUN_THROW("Windows OpenGL error! [error=" + String(e.what()) + "]");
            }
        }
        // The map's own texture loaders share the window's objects too.
        textures.createContexts(*window);
    }

    std::lock_guard guard(loadMutex);
    loaderThread =
        std::make_unique<dun::Process::Thread>([this, configAddress] { loaderRoutine(configAddress); });
}

void Map::waitForLoad() {
    if (loaderThread != nullptr) {
        loaderThread->join();
        loaderThread.reset();
        // The play step enters play when it is the one to find the load finished.
        if (state == Playing) {
            enterPlay();
        }
    }
}

bool Map::attempt(const std::function<void()>& piece) {
    if (!faultCollector) {
        piece();
        return true;
    }
    try {
        piece();
        return true;
    } catch (const dun::Util::Exception&) {
        faultNoted = true;
        faultCollector(std::current_exception());
    } catch (const std::exception& e) {
        faultNoted = true;
        try {
            DUN_THROW("std::exception: " + String(e.what()));
        } catch (const dun::Util::Exception&) {
            faultCollector(std::current_exception());
        }
    }
    return false;
}

bool Map::isLeftOut(const String& section, const String& key) const {
    return leftOut.contains(section + "/" + key);
}

void Map::loaderRoutine(const String& configAddress) {
    bool current = false;
    try {
        {
            std::lock_guard guard(loadMutex);
            if (loaderContext != nullptr) {
                try {
                    window->makeCurrent(loaderContext);
                } catch (const dun::Util::Exception& e) {
                    DUN_THROW("Windows OpenGL error! [error=" + String(e.what()) + "]");
                }
                current = true;
            }
        }

        if (current) {
            screens.requestBannerFont();
        }
        dun::Media::Config config;
        ConfigManager::loadOrThrow(configAddress, config);
        for (const char* section : {"Tiles", "Floors", "Entities", "Items"}) {
            if (config.hasSection(section)) {
                loadTotal += static_cast<std::int32_t>(config[section].size());
            }
        }

        const auto step = [&](void (Map::*factory)(dun::Media::Config&)) {
            if (cancelled) {
                throw LoadCancelled{};
            }
            (this->*factory)(config);
        };
        step(&Map::populateManagers);
        step(&Map::settingsFactory);
        step(&Map::tileFactory);
        step(&Map::floorFactory);
        step(&Map::itemFactory);
        step(&Map::entityFactory);
        // A map with faults noted is only being checked: what they left half-made never plays.
        if (!faultNoted) {
            // Saved before play starts, so the main thread never meets a half-made checkpoint or banner.
            saveCheckpoint();
            state = Playing;
        }
    } catch (const LoadCancelled&) {
    } catch (const LoadStopped&) {
    } catch (const dun::Util::Exception&) {
        reportFailure(std::current_exception());
    } catch (const std::exception& e) {
        try {
            DUN_THROW("std::exception: " + String(e.what()));
        } catch (const dun::Util::Exception&) {
            reportFailure(std::current_exception());
        }
    } catch (...) {
        reportFailure(std::current_exception());
    }
    playerStart.reset();
    if (current) {
        try {
            window->makeCurrent(nullptr);
        } catch (const dun::Util::Exception&) {
            // The thread ends now; its context goes with the map.
        }
    }
}
