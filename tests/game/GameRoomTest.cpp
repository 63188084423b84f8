/*
 * Runs GameRoom inside a real Application whose clock is the fixture's `now`, moved 20 ms by hand.
 * Each pass() makes one update due and feeds it the given events, so every step is deterministic.
 * The tests cover the order of a room switch, an empty address failing it, the game-room slot, how
 * a map name becomes a package address, global keys with or without a map, and zoom clamping. The
 * fixture sets the shared update rate, interval and flags and makes the world canvas. It restores
 * them afterwards and takes any pending worker exception.
 */
#include "Rooms/GameRoom.h"

#include "Application.h"
#include "Pipeline.h"
#include "System/KeyCode.h"
#include "support/FirstLine.h"
#include "support/MapFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace KeyCode = dun::System::KeyCode;
using dun::System::WindowEvent;

namespace {

WindowEvent key(std::int16_t code, bool pressed) {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = code;
    event.flag = pressed;
    return event;
}

// A room that notes, as it is deleted, whether the game room coming in had its map already.
class OldRoom : public IRoom {
public:
    // It holds references to flags owned by the test, which must outlive this room.
    OldRoom(const Application& app, bool& deleted, bool& mapWasLoading)
        : app(app), deleted(deleted), mapWasLoading(mapWasLoading) {}
    ~OldRoom() override {
        deleted = true;
        // At deletion the incoming game room is still pending; mapWasLoading is true only if it
        // exists, already has a map, and that map's state has left Nothing.
        const auto* incoming = dynamic_cast<const GameRoom*>(app.getPendingRoom());
        mapWasLoading = incoming != nullptr && incoming->getMap() != nullptr &&
                        incoming->getMap()->getState() != Map::Nothing;
    }
    void unload() override {}
    void update(float) override {}
    void render() override {}

private:
    const Application& app;
    bool& deleted;
    bool& mapWasLoading;
};

// An Application on a clock moved by hand, 50 updates a second, with a world canvas to zoom.
class GameRoomTest : public testing::Test {
protected:
    // `count` returns `now` at a frequency of 1000, so the clock reads milliseconds; `sleep` does
    // nothing so passes never wait.
    GameRoomTest()
        : app(Application::Clock{.count = [this] { return now; }, .frequency = 1000, .sleep = [](float) {}}) {
        // 50 updates a second gives the 20 ms interval that pass() advances by.
        updateRate = 50;
        updateInterval = 20;
        inputEvents.clear();
        developerMode = false;
        fullscreen = false;
        // Zoom is read and clamped on this canvas, so it must exist before any game room updates.
        worldCanvas = std::make_unique<dun::Graphics::Canvas>();
    }
    ~GameRoomTest() override {
        inputEvents.clear();
        developerMode = false;
        fullscreen = false;
        worldCanvas.reset();
        // Collects any exception a worker left behind so it is not carried into the next test.
        takePendingWorkerException();
    }

    // One due pass with these events.
    void pass(const std::vector<WindowEvent>& events = {}) {
        inputEvents = events;
        // Exactly one interval, so each pass runs exactly one due update.
        now += 20;
        app.update();
    }

    GameRoom* startGameRoom(const std::string& address) {
        // startMap only queues the room; the following pass makes it current.
        app.startMap(address.c_str());
        pass();
        return app.getGameRoom();
    }

    // Passes until the map plays (at most ten seconds), then one more so it has taken its settings.
    bool playing(GameRoom& room) {
        // Wall-clock time is used because the map's state changes outside the hand-moved clock;
        // the 2 ms sleeps give that work time between passes.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (room.getMap()->getState() != Map::Playing) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            pass();
        }
        pass();
        return true;
    }

    // Declared before `app` so it is initialised before the clock lambda that reads it can run.
    std::int64_t now = 0;
    Application app;
};

} // namespace

TEST_F(GameRoomTest, TheNewMapStartsLoadingBeforeTheOldRoomGoes) {
    bool deleted = false;
    bool mapWasLoading = false;
    app.requestRoom(std::make_unique<OldRoom>(app, deleted, mapWasLoading));
    pass();
    const test::MapFolder folder;
    // With the old room current, the game room waits as the pending room until the next pass.
    app.startMap(folder.address().c_str());
    GameRoom* incoming = app.getGameRoom();
    EXPECT_EQ(app.getPendingRoom(), incoming);
    EXPECT_FALSE(deleted);
    // Escape is sent in the switching pass; the input list is found empty afterwards, so the new
    // room never acts on it.
    pass({key(KeyCode::Escape, true)});
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(mapWasLoading);
    EXPECT_EQ(app.getCurrentRoom(), incoming);
    EXPECT_EQ(app.getGameRoom(), incoming);
    EXPECT_EQ(app.getPendingRoom(), nullptr);
    EXPECT_TRUE(inputEvents.empty());
    // The switching pass hands no time to the new room.
    EXPECT_EQ(app.getStep(), 0.0f);
    ASSERT_TRUE(playing(*incoming));
    EXPECT_NE(incoming->getMap()->getCurrentFloor(), nullptr);
}

TEST_F(GameRoomTest, AnEmptyAddressFailsTheSwitchAndKeepsTheOldRoom) {
    bool deleted = false;
    bool mapWasLoading = false;
    app.requestRoom(std::make_unique<OldRoom>(app, deleted, mapWasLoading));
    pass();
    IRoom* old = app.getCurrentRoom();
    // An empty address is refused while switching, and the old room stays current.
    app.startMap("");
    EXPECT_EQ(test::firstLine([&] { pass(); }, "[File=src/Rooms/GameRoom"),
              "Cannot load a map with an empty address!");
    EXPECT_FALSE(deleted);
    EXPECT_EQ(app.getCurrentRoom(), old);
    // The slot still holds the game room even though the switch failed.
    EXPECT_NE(app.getGameRoom(), nullptr);
}

TEST_F(GameRoomTest, LeavingOrReplacingTheGameRoomClearsItsSlot) {
    const test::MapFolder folder;
    GameRoom* first = startGameRoom(folder.address());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app.getCurrentRoom(), first);
    // A second map replaces the first: the slot names the newcomer once it is current.
    GameRoom* second = startGameRoom(folder.address());
    EXPECT_EQ(app.getCurrentRoom(), second);
    EXPECT_EQ(app.getGameRoom(), second);
    bool deleted = false;
    bool mapWasLoading = false;
    app.requestRoom(std::make_unique<OldRoom>(app, deleted, mapWasLoading));
    // Requesting a room leaves the slot alone; it clears only once the pass has made the new room
    // current.
    EXPECT_EQ(app.getGameRoom(), second);
    pass();
    EXPECT_EQ(app.getGameRoom(), nullptr);
    EXPECT_NE(app.getCurrentRoom(), nullptr);
    EXPECT_NE(app.getCurrentRoom(), second);
}

TEST_F(GameRoomTest, TheMapExtensionMakesAPackageAddress) {
    const test::MapFolder folder;
    const struct {
        std::string given, address;
    } cases[] = {
        {"maps/Cellar.dmap", "maps/Cellar.dmap:"},
        {"Cellar.dmap.old", "Cellar.dmap.old:"},
        // Not after the first character, or shorter than the extension: loaded as given.
        {".dmap", ""},
        {"map", ""},
        {folder.address(), folder.address() + "/"},
    };
    for (const auto& c : cases) {
        // A bare GameRoom, with no Application switch, is enough to build the map and read its
        // address.
        GameRoom room;
        room.loadMap(c.given.c_str());
        ASSERT_NE(room.getMap(), nullptr);
        EXPECT_EQ(room.getMap()->getAddress().toStdString(), c.address) << c.given;
    }
}

TEST_F(GameRoomTest, GlobalKeys) {
    const test::MapFolder folder;
    startGameRoom(folder.address());
    const struct {
        const char* what;
        std::vector<std::vector<WindowEvent>> passes;
        bool developer;
        bool fullscreen;
    } cases[] = {
        {"left Control and left Alt held, D released",
         {{key(KeyCode::LeftControl, true), key(KeyCode::LeftAlt, true), key(KeyCode::D, true)},
          {key(KeyCode::D, false)}},
         true,
         false},
        {"held across passes",
         {{key(KeyCode::LeftControl, true)}, {key(KeyCode::LeftAlt, true)}, {key(KeyCode::D, false)}},
         true,
         false},
        {"D alone", {{key(KeyCode::D, true)}, {key(KeyCode::D, false)}}, false, false},
        {"without Alt", {{key(KeyCode::LeftControl, true), key(KeyCode::D, false)}}, false, false},
        {"right Control",
         {{key(KeyCode::RightControl, true), key(KeyCode::LeftAlt, true), key(KeyCode::D, false)}},
         false,
         false},
        {"Control let go first",
         {{key(KeyCode::LeftControl, true), key(KeyCode::LeftAlt, true)},
          {key(KeyCode::LeftControl, false), key(KeyCode::D, false)}},
         false,
         false},
        {"twice",
         {{key(KeyCode::LeftControl, true), key(KeyCode::LeftAlt, true), key(KeyCode::D, false),
           key(KeyCode::D, false)}},
         false,
         false},
        {"F11 released", {{key(KeyCode::F11, true)}, {key(KeyCode::F11, false)}}, false, true},
        {"F11 pressed only", {{key(KeyCode::F11, true)}}, false, false},
    };
    for (const auto& c : cases) {
        // Both flags are reset before each case so every case starts from off.
        developerMode = false;
        fullscreen = false;
        for (const auto& events : c.passes) {
            pass(events);
        }
        EXPECT_EQ(developerMode, c.developer) << c.what;
        EXPECT_EQ(fullscreen, c.fullscreen) << c.what;
        // All three keys are released so no held key carries into the next case.
        pass({key(KeyCode::LeftControl, false), key(KeyCode::LeftAlt, false), key(KeyCode::D, false)});
    }
}

TEST_F(GameRoomTest, KeysDoNothingWithoutAMap) {
    // No map is loaded, so the keys are ignored and not even tracked as held.
    GameRoom room;
    inputEvents = {key(KeyCode::LeftControl, true), key(KeyCode::LeftAlt, true), key(KeyCode::D, false),
                   key(KeyCode::F11, false)};
    room.update(20);
    EXPECT_FALSE(developerMode);
    EXPECT_FALSE(fullscreen);
    EXPECT_FALSE(room.isHeld(KeyCode::LeftControl));
}

TEST_F(GameRoomTest, ZoomStaysWithinItsLimits) {
    const test::MapFolder folder;
    GameRoom* room = startGameRoom(folder.address());
    ASSERT_TRUE(playing(*room));
    // Each axis is clamped to 0.03 to 2, and y is then made equal to x: (1, 3) becomes (1, 1),
    // (0.03, 7) becomes (0.03, 0.03), (5, 5) becomes (2, 2).
    const struct {
        dun::Util::Vec2f scale, clamped;
    } cases[] = {
        {{5.0f, 5.0f}, {2.0f, 2.0f}},  {{0.01f, 0.01f}, {0.03f, 0.03f}}, {{1.0f, 3.0f}, {1.0f, 1.0f}},
        {{0.5f, 0.25f}, {0.5f, 0.5f}}, {{2.0f, 0.0f}, {2.0f, 2.0f}},     {{0.03f, 7.0f}, {0.03f, 0.03f}},
    };
    for (const auto& c : cases) {
        // Set straight on the canvas; the next pass applies the clamp.
        worldCanvas->view.scale = c.scale;
        pass();
        EXPECT_EQ(worldCanvas->view.scale, c.clamped) << c.scale.x() << ", " << c.scale.y();
    }
}
