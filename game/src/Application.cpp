#include "Application.h"

#include "Entity.h"
#include "InputRecorder.h"
#include "Inventory.h"
#include "Item.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "Rooms/GameRoom.h"
#include "Rooms/MainMenu.h"
#include "Utilities/Timer.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

using dun::Util::Vector;

Application::Clock Application::Clock::system() {
    dun::Util::Timer timer;
    timer.init();
    return Clock{
        .count = &dun::Util::Timer::getCount,
        .frequency = timer.getFrequency(),
        .sleep =
            [](float milliseconds) {
                std::this_thread::sleep_for(std::chrono::duration<float, std::milli>(milliseconds));
            },
    };
}

Application::Application(Clock source) : clock(std::move(source)) {
    if (clock.frequency <= 0 || !clock.count || !clock.sleep) {
        DUN_THROW(String("Failed to initalise performance timer! The clock has no frequency."));
    }
    startCount = clock.count();
    ticksPerMillisecond = static_cast<double>(clock.frequency) / 1000.0;
}

Application::~Application() {
    // The rooms go while the rest of the Application is intact, for rooms that ask it something as they go.
    gameRoom = nullptr;
    currentRoom.reset();
    pendingRoom.reset();
}

void Application::update() {
    const double now = static_cast<double>(clock.count() - startCount) / ticksPerMillisecond;
    const auto delta = static_cast<float>(now - lastTime);
    lastTime = now;
    accumulator += delta;
    secondTimer += delta;

    if (secondTimer >= 1000.0F) {
        secondTimer -= 1000.0F;
        statistics.setUpdateCount(updateCount);
        updateCount = 0;
    }

    if (accumulator < updateInterval) {
        // Far from the next update a whole millisecond is safe. Closer to it the loop still sleeps rather
        // than spin, but no further than the moment the update falls due: sleeps here are precise to a
        // fraction of a millisecond.
        const float remaining = updateInterval - accumulator;
        clock.sleep(accumulator < 0.33F * updateInterval ? 1.0F : std::min(1.0F, remaining));
        step = 0;
        return;
    }

    // Whole multiples only: time is never dropped, a late pass hands it over in one larger step.
    step = std::floor(accumulator / updateInterval) * updateInterval;
    accumulator -= step;

    if (pendingRoom != nullptr) {
        switchRooms();
        accumulator = 0;
        step = 0;
        return;
    }

    if (currentRoom == nullptr) {
        backToMenu();
    } else {
        if (recorder != nullptr) {
            takeRecordedUpdate();
        }
        currentRoom->update(step);
        centreWorldCanvas();
        if (recorder != nullptr && recorder->isFinished()) {
            running = false;
        }
    }
    inputEvents.clear();
    ++updateCount;
}

void Application::setRecorder(std::unique_ptr<InputRecorder> source) {
    recorder = std::move(source);
    if (recorder != nullptr) {
        tickFollowsClock = false;
        tick = recorder->getSeed();
    }
}

void Application::takeRecordedUpdate() {
    Map* map = gameRoom != nullptr && gameRoom == currentRoom.get() ? gameRoom->getMap() : nullptr;
    if (map != nullptr && map->getState() == Map::Loading) {
        map->waitForLoad();
        // The time the load took is not handed to the next update.
        lastTime = static_cast<double>(clock.count() - startCount) / ticksPerMillisecond;
    }
    recorder->takeUpdate(inputEvents, step, updateInterval);
    tick = recorder->getSeed() + recorder->getUpdateNumber();
}

Application::String Application::getStateLine() const {
    Map* map = gameRoom != nullptr ? gameRoom->getMap() : nullptr;
    IEntity* player = map != nullptr ? map->getPlayer() : nullptr;
    if (player == nullptr) {
        return String("State [map=]");
    }
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "[floor=%d][position={ %.4f, %.4f }][health=%.4f]", player->floor,
                  static_cast<double>(player->position.x()), static_cast<double>(player->position.y()),
                  static_cast<double>(player->health));
    String items;
    if (player->inventory != nullptr) {
        // A count only where it means something: a stack of loot. Keys and weapons are held or not.
        for (const IItem* item : player->inventory->getItems()) {
            items = items + (items.isEmpty() ? "" : ", ") + item->inventoryName;
            if (item->stackable) {
                items = items + " x" + String(std::to_string(item->count).c_str());
            }
        }
    }
    return "State [map=" + map->getName() + "]" + String(numbers) + "[inventory=" + items + "]" +
           (map->getState() == Map::Won ? "[ended=won]" : "");
}

void Application::render() {
    if (step <= 0) {
        return;
    }
    // The window itself is cleared by the renderer, and only when a new frame goes to it.
    if (worldCanvas != nullptr) {
        baseCanvas->clear();
        worldCanvas->clear();
        debugCanvas->clear();
        debugCanvas->clear();
        overlayCanvas->clear();
        // One camera for the tiles, the world and the debug shapes.
        debugCanvas->view = worldCanvas->view;
        baseCanvas->view = worldCanvas->view;
    }
    if (currentRoom != nullptr) {
        currentRoom->render();
    }
    if (developerMode && overlayCanvas != nullptr) {
        statistics.render(*overlayCanvas, resolution);
    }
    presentFrame();
}

void Application::startMap(const String& address, bool continuing, bool watching) {
    mapAddress = address;
    continuingMap = continuing;
    watchingMap = watching;
    requestGameRoom(std::make_unique<GameRoom>());
}

void Application::backToMenu() {
    requestRoom(std::make_unique<MainMenuRoom>());
}

void Application::requestRoom(std::unique_ptr<IRoom> room) {
    if (gameRoom != nullptr && gameRoom == pendingRoom.get()) {
        gameRoom = nullptr;
    }
    pendingRoom = std::move(room);
}

void Application::requestGameRoom(std::unique_ptr<GameRoom> room) {
    GameRoom* incoming = room.get();
    requestRoom(std::move(room));
    gameRoom = incoming;
}

void Application::switchRooms() {
    if (gameRoom != nullptr && pendingRoom.get() == gameRoom) {
        // The new map starts loading before the old rooms go, so its loader runs while they are released.
        // Should it fail, the old rooms stay as they were.
        GameRoom* incoming = gameRoom;
        incoming->loadMap(mapAddress, continuingMap, watchingMap);
        gameRoom = nullptr;
        releaseRooms();
        gameRoom = incoming;
    } else {
        releaseRooms();
    }
    currentRoom = std::move(pendingRoom);
    accumulator = 0;
    step = 0;
}

void Application::releaseRooms() {
    inputEvents.clear();
    // The game room is owned as the current room here, so deleting the current room deletes it once.
    if (gameRoom != nullptr && gameRoom == currentRoom.get()) {
        gameRoom = nullptr;
    }
    currentRoom.reset();
}

void Application::centreWorldCanvas() {
    if (worldCanvas == nullptr) {
        return;
    }
    const Vector<float, 2> topLeft = worldCanvas->screenToCanvas({0.0F, 0.0F});
    const Vector<float, 2> bottomRight = worldCanvas->screenToCanvas(Vector<float, 2>(resolution));
    worldCanvas->view.offset =
        centreOffset(topLeft, bottomRight, worldCanvas->view.scale, view.cameraTarget, worldScale);
}

Vector<float, 2> Application::centreOffset(const Vector<float, 2>& topLeft,
                                           const Vector<float, 2>& bottomRight, const Vector<float, 2>& scale,
                                           const Vector<float, 2>& target,
                                           const Vector<float, 2>& tileScale) {
    // Isometric projection of the target with the angle atan2(0.5, 1).
    const float angle = std::atan2(0.5F, 1.0F);
    const float px = (target.x() + target.y()) / 2.0F;
    const float py = target.y() / 2.0F - std::tan(angle) * px;
    return {scale.x() * ((bottomRight.x() - topLeft.x()) / 2.0F - px * tileScale.x()),
            scale.y() * ((bottomRight.y() - topLeft.y()) / 2.0F - py * tileScale.y())};
}
