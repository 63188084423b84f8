#pragma once

#include "Map.h"
#include "Media/Config.h"
#include "System/Window.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace test {

// A map named "Crypt" whose textures load through a small window, for the player, enemy and attack
// kinds, which take their skins from the map. One skin configuration holds every skin they name:
// idle, move, dead, dying, inactive, active and attacking for up to eight directions (idle0 ... idle7),
// and the life gauge "life".
class ActorMap {
public:
    ActorMap();
    ~ActorMap();
    ActorMap(const ActorMap&) = delete;
    ActorMap& operator=(const ActorMap&) = delete;

    // Registers the items and entities of `content` (sections "Items" and "Entities" with their own
    // sections) and runs the item factory, as a load does before it makes the entities. The settings hold
    // "overlaySkinConfig" and "lifeSkin" unless `settings` replaces them.
    dun::Media::Config load(const std::string& content, const std::string& settings = "");
    // "skinConfig = <the skin configuration>\n".
    std::string skinConfigLine() const { return "skinConfig = " + skinConfig + "\n"; }
    // A file in the test folder that a sound key can name (sounds are read, not decoded, at init).
    std::string soundFile(const std::string& name);

    TempDir folder;
    std::unique_ptr<dun::System::Window> window;
    std::unique_ptr<Map> map;
    std::string skinConfig;
};

} // namespace test
