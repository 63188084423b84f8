#pragma once

#include "MapView.h"
#include "Rooms/IRoom.h"
#include "Rooms/StatisticsOverlay.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <functional>
#include <memory>

class GameRoom;
class InputRecorder;

// Drives the current room: measures time, updates in whole multiples of the update interval, renders
// after each update and switches rooms between passes.
class Application {
public:
    using String = dun::Util::BasicString<char>;

    // Where the loop reads time and how it waits. Tests drive both by hand.
    struct Clock {
        std::function<std::int64_t()> count;
        std::int64_t frequency = 0;
        std::function<void(float milliseconds)> sleep;

        // The performance counter and a real sleep.
        static Clock system();
    };

    explicit Application(Clock clock = Clock::system());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void update();
    // Draws a frame, only on a pass that updated.
    void render();

    // Asks for the game room with this map at the next due update: from the campaign's save when
    // `continuing` (a campaign without a usable save starts afresh), afresh otherwise; `watching` a map
    // folder reloads it at each saved edit.
    void startMap(const String& address, bool continuing = false, bool watching = false);
    // Asks for the main menu at the next due update.
    void backToMenu();
    // Makes the room the one to switch to at the next due update, replacing an earlier request.
    void requestRoom(std::unique_ptr<IRoom> room);
    // The same for a game room, which then also is the game room until it is switched away from.
    void requestGameRoom(std::unique_ptr<GameRoom> room);

    // Records or replays the input of every update that reaches the room. While one is set, the tick (the
    // seed of every generator) is the recording's seed plus the update number, and a map's load is waited
    // for rather than shown, so that its generators and its first playing update do not depend on how long
    // it took. A replay that has fed its last update ends the run.
    void setRecorder(std::unique_ptr<InputRecorder> recorder);
    InputRecorder* getRecorder() const { return recorder.get(); }
    // "State [map=<name>][floor=<ID>][position={ x, y }][health=<h>][inventory=<name>, ...]" of the game
    // room's player, a stackable item's name followed by " x<count>", and "[ended=won]" once the map has
    // ended as won; "State [map=]" with no map or player.
    String getStateLine() const;

    // Milliseconds consumed by this pass's update; 0 when it did not update.
    float getStep() const { return step; }
    float getAccumulator() const { return accumulator; }
    std::int32_t getUpdateCount() const { return updateCount; }
    // "UPS " and the updates of the last whole second; empty until a second has passed.
    const String& getRateText() const { return statistics.getRateText(); }
    const StatisticsOverlay& getStatistics() const { return statistics; }

    IRoom* getCurrentRoom() const { return currentRoom.get(); }
    IRoom* getPendingRoom() const { return pendingRoom.get(); }
    GameRoom* getGameRoom() const { return gameRoom; }
    const String& getMapAddress() const { return mapAddress; }

    // The floor on screen and the camera's target, which the map being played moves.
    MapView& getView() { return view; }
    std::int32_t getCurrentFloor() const { return view.floor; }
    void setCurrentFloor(std::int32_t floor) { view.floor = floor; }
    const dun::Util::Vector<float, 2>& getCameraTarget() const { return view.cameraTarget; }
    void setCameraTarget(const dun::Util::Vector<float, 2>& target) { view.cameraTarget = target; }

    // The world canvas offset that puts the camera target (in tiles) in the middle of the visible
    // rectangle from topLeft to bottomRight (canvas units), for a canvas of the given scale.
    static dun::Util::Vector<float, 2> centreOffset(const dun::Util::Vector<float, 2>& topLeft,
                                                    const dun::Util::Vector<float, 2>& bottomRight,
                                                    const dun::Util::Vector<float, 2>& scale,
                                                    const dun::Util::Vector<float, 2>& target,
                                                    const dun::Util::Vector<float, 2>& tileScale);

private:
    void switchRooms();
    // Deletes the rooms that the switch replaces.
    void releaseRooms();
    // Keeps the camera target in the middle of the world canvas's visible rectangle.
    void centreWorldCanvas();
    // Before a room update under a recorder: waits for a loading map, then takes the update's input.
    void takeRecordedUpdate();

    Clock clock;
    std::int64_t startCount = 0;
    double ticksPerMillisecond = 0;
    double lastTime = 0;
    float accumulator = 0;
    float secondTimer = 0;
    float step = 0;
    std::int32_t updateCount = 0;
    std::unique_ptr<IRoom> currentRoom;
    // Owned until the switch makes it current.
    std::unique_ptr<IRoom> pendingRoom;
    // The game room while one exists, owned as the pending or the current room.
    GameRoom* gameRoom = nullptr;
    String mapAddress;
    bool continuingMap = false;
    bool watchingMap = false;
    MapView view;
    StatisticsOverlay statistics;
    std::unique_ptr<InputRecorder> recorder;
};
