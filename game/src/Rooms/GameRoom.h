#pragma once

#include "Map.h"
#include "Rooms/IRoom.h"
#include "utilities/BasicString.h"

#include <array>
#include <cstdint>
#include <memory>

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
    // is a package and loads from its root; anything else loads as it is.
    void loadMap(const String& address, bool continuing = false);

    Map* getMap() const { return map.get(); }
    // Held state of a watched key (D, left Control, left Alt).
    bool isHeld(std::int16_t key) const;

private:
    std::unique_ptr<Map> map;
    std::array<bool, 255> keys{};
};
