#include "Rooms/GameRoom.h"

#include "Application.h"
#include "Managers/FontManager.h"
#include "Pipeline.h"
#include "SaveFile.h"
#include "System/KeyCode.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace KeyCode = dun::System::KeyCode;
using dun::System::WindowEvent;

GameRoom::~GameRoom() {
    // The map's threads report through this room until the map has gone: it goes first.
    map.reset();
    watch.reset();
}

void GameRoom::unload() {
    map.reset();
    watch.reset();
}

void GameRoom::reportFailure(std::exception_ptr failure) {
    {
        std::lock_guard guard(failureMutex);
        if (reloading) {
            if (!reloadFailure) {
                reloadFailure = std::move(failure);
            }
            return;
        }
    }
    setPendingWorkerException(std::move(failure));
}

void GameRoom::loadMap(const String& address, bool continuing, bool watching) {
    if (address.isEmpty()) {
        DUN_THROW(String("Cannot load a map with an empty address!"));
    }
    watch.reset();
    if (watching) {
        std::error_code error;
        if (std::filesystem::is_directory(std::filesystem::path(address.c_str()), error)) {
            watch = std::make_unique<MapWatch>(address);
            watchedAddress = address;
            watchLine.text =
                "Watching " + address + ": saved edits reload the map; its checksum is not checked";
        } else {
            std::fprintf(stderr, "Only a map folder can be watched; playing without watching [address=%s]\n",
                         address.c_str());
            std::fflush(stderr);
        }
    }
    map = std::make_unique<Map>([this](std::exception_ptr failure) { reportFailure(std::move(failure)); });
    map->setChecksumRequired(watch == nullptr);
    if (application != nullptr) {
        map->setView(&application->getView());
        map->setBackToMenu([] { application->backToMenu(); });
    }
    try {
        map->keepSaves(SaveFile::pathFor(SaveFile::campaignOf(address)), continuing);
    } catch (const dun::Util::Exception& e) {
        // No folder for saves (no home), or a name that cannot name a file: played without saves.
        const std::string message = e.what();
        std::fprintf(stderr, "%s\n", message.substr(0, message.find('\n')).c_str());
        std::fflush(stderr);
    }
    // An address shorter than the extension cannot hold it (and the search would refuse it).
    if (address.getLength() > mapExtension.getLength() && address.indexOf(mapExtension) > 0) {
        map->load(address + ":");
    } else {
        map->load(address);
    }
}

void GameRoom::reloadWatched() {
    reloadDue = false;
    if (const IEntity* player = map->getPlayer(); player != nullptr && map->getCurrentFloor() != nullptr) {
        keptStart.emplace(player->floor, player->position);
    }
    if (application != nullptr) {
        keptView = application->getView();
    }
    keptZoom = worldCanvas != nullptr ? worldCanvas->view.scale.x() : 0.0f;
    {
        std::lock_guard guard(failureMutex);
        reloading = true;
        reloadFailure = nullptr;
    }
    // A map of its own, as the game makes one for each map it starts: the old one, its textures and its
    // loader's contexts go first.
    const String address = map->getAddress();
    map.reset();
    if (watch->takeSoundChange()) {
        audioManager.forget(address);
    }
    map = std::make_unique<Map>([this](std::exception_ptr failure) { reportFailure(std::move(failure)); });
    map->setChecksumRequired(false);
    if (application != nullptr) {
        map->setView(&application->getView());
        map->setBackToMenu([] { application->backToMenu(); });
    }
    if (keptStart) {
        map->setPlayerStart(keptStart->first, keptStart->second);
    }
    map->load(watchedAddress);
}

void GameRoom::layOutWatchLines() {
    const std::string& fault = watch->getFault();
    if (fault == shownFault) {
        return;
    }
    shownFault = fault;
    faultLines.clear();
    if (fault.empty()) {
        return;
    }
    // Wrapped at a width the smallest canvas shows whole; a very long message keeps its start.
    constexpr std::size_t lineLength = 90;
    constexpr std::size_t mostLines = 5;
    std::string rest = "Not reloaded: " + fault;
    while (!rest.empty() && faultLines.size() < mostLines) {
        std::size_t cut = rest.size() <= lineLength ? rest.size() : rest.rfind(' ', lineLength);
        if (cut == std::string::npos || cut == 0) {
            cut = std::min(lineLength, rest.size());
        }
        dun::Graphics::Text line;
        line.text = String(rest.substr(0, cut).c_str());
        line.colour = {1.0f, 0.45f, 0.35f, 1.0f};
        faultLines.push_back(line);
        rest.erase(0, cut);
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size()
                                                                       : rest.find_first_not_of(' '));
    }
}

bool GameRoom::isHeld(std::int16_t key) const {
    return key >= 0 && static_cast<std::size_t>(key) < keys.size() && keys[static_cast<std::size_t>(key)];
}

void GameRoom::update(float step) {
    if (map == nullptr) {
        return;
    }
    for (const auto& event : inputEvents) {
        if (event.type != WindowEvent::Key) {
            continue;
        }
        if (event.key == KeyCode::D || event.key == KeyCode::LeftControl || event.key == KeyCode::LeftAlt) {
            keys[static_cast<std::size_t>(event.key)] = event.flag;
        }
        if (event.key == KeyCode::F11 && !event.flag) {
            fullscreen = !fullscreen;
        }
        if (event.key == KeyCode::D && !event.flag && isHeld(KeyCode::LeftControl) &&
            isHeld(KeyCode::LeftAlt)) {
            developerMode = !developerMode;
        }
    }
    if (worldCanvas != nullptr) {
        const float zoom = std::clamp(worldCanvas->view.scale.x(), minimumZoom, maximumZoom);
        worldCanvas->view.scale = {zoom, zoom};
    }
    if (watch != nullptr) {
        reloadDue = watch->update(step) || reloadDue;
        std::exception_ptr failed;
        {
            std::lock_guard guard(failureMutex);
            failed = std::exchange(reloadFailure, nullptr);
        }
        if (failed) {
            // The check passed but the load did not (a file changed again meanwhile): the next save tries
            // again; until then there is no map to play.
            try {
                std::rethrow_exception(failed);
            } catch (const std::exception& e) {
                const std::string message = e.what();
                std::fprintf(stderr, "Map not reloaded: %s\n", message.substr(0, message.find('\n')).c_str());
                std::fflush(stderr);
            }
            map->clear();
        }
        if (reloadDue && !map->isLoading()) {
            reloadWatched();
        }
        layOutWatchLines();
    }
    map->update(step);
    if (reloading && !map->isLoading()) {
        // The load has entered play: the camera goes back to where the map maker left it.
        {
            std::lock_guard guard(failureMutex);
            reloading = false;
        }
        if (map->getState() != Map::Nothing) {
            if (application != nullptr) {
                application->getView() = keptView;
            }
            if (worldCanvas != nullptr && keptZoom > 0.0f) {
                worldCanvas->view.scale = {keptZoom, keptZoom};
            }
        }
    }
}

void GameRoom::render() {
    if (map != nullptr) {
        map->render();
    }
    if (watch != nullptr && overlayCanvas != nullptr) {
        if (watchLine.font == nullptr) {
            auto* font = &fontManager[dataPackage + "fonts/lucon.ttf"](14, mipmapTextures).getFont();
            watchLine.font = font;
            for (auto& line : faultLines) {
                line.font = font;
            }
        }
        // Top left, where the map's own overlays leave room: the life gauge and the weapon are at the
        // bottom, a note's box at the top in the middle.
        float y = 20.0f;
        watchLine.position = {8.0f, y};
        watchLine.colour = {1.0f, 0.9f, 0.5f, 1.0f};
        overlayCanvas->addText(&watchLine);
        for (auto& line : faultLines) {
            y += 17.0f;
            line.font = watchLine.font;
            line.position = {8.0f, y};
            overlayCanvas->addText(&line);
        }
    }
}
