/*
 * Builds the shared actor test map. The constructor opens a 64 × 64 window, creates a Map named
 * "Crypt" whose textures get their contexts from that window, and writes one skin configuration to
 * the temporary folder, with every skin using the same two-frame sheet. load wraps the given
 * content in a Settings section and empty Tiles, Floors, Items and Entities sections, then
 * populates the map's managers and runs the item factory. The destructor drops the map, empties
 * the audio manager, and only then checks that no worker exception is left.
 */
#include "game/ActorMap.h"

#include "Managers/AudioManager.h"
#include "Pipeline.h"
#include "support/SkinFixture.h"

#include <gtest/gtest.h>

namespace test {

ActorMap::ActorMap()
    : window(std::make_unique<dun::System::Window>(dun::Util::BasicString<char>("actors"),
                                                   dun::Util::Vec2i(64, 64))) {
    running = true;
    // Clears any exception left by earlier work, so the destructor's check sees only what this
    // fixture caused.
    takePendingWorkerException();
    map = std::make_unique<Map>();
    map->getSettings().name = "Crypt";
    map->getTextures().createContexts(*window);
    const std::string sheet = folder.write("sheet.png", pngOfColour(32, 16, 40, 50, 60)).string();
    std::string list = "[Skins]\nlife = 1\n";
    // The life gauge skin has fps 0 and loop 0, while every actor skin below runs at 10 fps and
    // loops.
    std::string sections = "[life]\nframes = 2\nfps = 0\nloop = 0\nsheetImage = " + sheet +
                           "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 16, 16 }\n";
    for (const char* state : {"idle", "move", "dead", "dying", "inactive", "active", "attacking"}) {
        for (int i = 0; i < 8; ++i) {
            const std::string name = state + std::to_string(i);
            list += name + " = 1\n";
            sections += "[" + name + "]\nframes = 2\nfps = 10\nloop = 1\nsheetImage = " + sheet +
                        "\nsheetDimensions = { 2, 1 }\nframeDimensions = { 16, 16 }\n";
        }
    }
    skinConfig = folder.write("Skins.txt", list + sections).string();
}

ActorMap::~ActorMap() {
    // The map is released before the audio manager is cleared.
    map.reset();
    audioManager.clear();
    EXPECT_FALSE(takePendingWorkerException());
}

dun::Media::Config ActorMap::load(const std::string& content, const std::string& settings) {
    const std::string settingsText =
        settings.empty() ? "overlaySkinConfig = " + skinConfig + "\nlifeSkin = life\n" : settings;
    dun::Media::Config config = configFrom("[Settings]\nname = Crypt\n" + settingsText +
                                           "[Tiles]\n[Floors]\n[Items]\n[Entities]\n" + content);
    map->populateManagers(config);
    map->itemFactory(config);
    return config;
}

std::string ActorMap::soundFile(const std::string& name) {
    return folder.write(name, "sound bytes").string();
}

} // namespace test
