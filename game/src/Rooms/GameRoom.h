#pragma once

#include "Graphics/Text.h"
#include "Map.h"
#include "MapWatch.h"
#include "Rooms/IRoom.h"
#include "utilities/BasicString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The room that plays a map: owns it, forwards update and render to it, and handles the keys that belong
// to the whole game (F11 for fullscreen, Ctrl+Alt+D for developer mode) and the limits of the zoom.
class GameRoom : public IRoom {
public:
    using String = dun::Util::BasicString<char>;

    // Zoom limits of the world canvas.
    static constexpr float minimumZoom = 0.03f;
    static constexpr float maximumZoom = 2.0f;

    GameRoom() = default;
    ~GameRoom() override;

    // Deletes the map.
    void unload() override;
    // Nothing happens until a map exists.
    void update(float step) override;
    void render() override;

    // Creates the map and starts loading it: an address with the map extension after its first character
    // is a package and loads from its root; anything else loads as it is. Watching a map folder loads it
    // again after each saved edit, with the player where it stood (see MapWatch); its checksum is then
    // not needed.
    void loadMap(const String& address, bool continuing = false, bool watching = false);

    Map* getMap() const { return map.get(); }
    MapWatch* getWatch() const { return watch.get(); }
    // The lines shown over a watched map: what is watched, and why the last edit was not taken.
    const dun::Graphics::Text& getWatchLine() const { return watchLine; }
    const std::vector<dun::Graphics::Text>& getFaultLines() const { return faultLines; }
    // Held state of a watched key (D, left Control, left Alt).
    bool isHeld(std::int16_t key) const;

private:
    // Where the map failures go: the main loop, or while a watched map loads again, the fault lines.
    void reportFailure(std::exception_ptr failure);
    void reloadWatched();
    void layOutWatchLines();

    std::unique_ptr<Map> map;
    std::unique_ptr<MapWatch> watch;
    String watchedAddress;
    // Set while a watched map loads again; the camera it had goes back once the load has entered play.
    bool reloading = false;
    bool reloadDue = false;
    MapView keptView;
    // Where the player stood when last seen, for the next reload (also after one that failed).
    std::optional<std::pair<std::int32_t, dun::Util::Vec2f>> keptStart;
    float keptZoom = 0.0f;
    std::mutex failureMutex;
    std::exception_ptr reloadFailure;
    dun::Graphics::Text watchLine;
    std::vector<dun::Graphics::Text> faultLines;
    std::string shownFault;
    std::array<bool, 255> keys{};
};
