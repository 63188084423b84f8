#include "Rooms/GameRoom.h"

#include "Application.h"
#include "Pipeline.h"
#include "SaveFile.h"
#include "System/KeyCode.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace KeyCode = dun::System::KeyCode;
using dun::System::WindowEvent;

GameRoom::~GameRoom() = default;

void GameRoom::unload() {
    map.reset();
}

void GameRoom::loadMap(const String& address, bool continuing) {
    if (address.isEmpty()) {
        DUN_THROW(String("Cannot load a map with an empty address!"));
    }
    map = std::make_unique<Map>(setPendingWorkerException);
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
    map->update(step);
}

void GameRoom::render() {
    if (map != nullptr) {
        map->render();
    }
}
