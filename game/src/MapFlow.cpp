#include "Audio/DeviceContext.h"
#include "Entity.h"
#include "Graphics/Canvas.h"
#include "Map.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "System/KeyCode.h"
#include "Tile.h"

#include <algorithm>
#include <optional>

using dun::System::WindowEvent;
using dun::Util::Vec2f;

namespace {

bool keyPressed(std::int16_t key) {
    for (const auto& event : inputEvents) {
        if (event.type == WindowEvent::Key && event.key == key && event.flag) {
            return true;
        }
    }
    return false;
}

bool padPressed(std::uint8_t button) {
    for (const auto& event : inputEvents) {
        if (event.type == WindowEvent::PadButton && event.button == button && event.flag) {
            return true;
        }
    }
    return false;
}

// The pad's Start does whatever the pause key does.
bool escapePressed() {
    if (padPressed(WindowEvent::PadStart)) {
        return true;
    }
    return keyPressed(keyPause);
}

bool enterPressed() {
    return keyPressed(dun::System::KeyCode::Enter);
}

// The last left click of the frame, in overlay canvas units.
std::optional<Vec2f> lastLeftClick() {
    std::optional<Vec2f> click;
    for (const auto& event : inputEvents) {
        if (event.type == WindowEvent::Mouse && event.button == WindowEvent::Left && event.flag) {
            const Vec2f point(event.position);
            click = overlayCanvas != nullptr ? overlayCanvas->screenToCanvas(point) : point;
        }
    }
    return click;
}

} // namespace

void Map::updateMusic() {
    if (soundtrack.empty()) {
        return;
    }
    const auto count = static_cast<std::uint32_t>(soundtrack.size());
    soundtrackIndex %= count;
    if (music.getSound() != soundtrack[soundtrackIndex]) {
        music.play(soundtrack[soundtrackIndex]);
    } else if (music.hasFinished()) {
        if (settings.randomizeSoundtrack) {
            soundtrackIndex = std::uniform_int_distribution<std::uint32_t>(0, count - 1)(random);
        } else {
            soundtrackIndex = (soundtrackIndex + 1) % count;
        }
        music.play(soundtrack[soundtrackIndex]);
    }
}

void Map::update(float frameTime) {
    {
        std::lock_guard guard(failureMutex);
        if (keptFailure) {
            std::rethrow_exception(std::exchange(keptFailure, nullptr));
        }
    }
    followKeys();
    if (playStep(frameTime) && state != Paused) {
        // A switch under way waits through a pause and goes on after it.
        switchFloor(frameTime);
        if (state != Paused) {
            updateWorldInPieces(frameTime);
            takeRequestedCheckpoint();
        }
    }
}

void Map::updateWorldInPieces(float frameTime) {
    // A late frame hands over all the time it missed at once. Walked in one stride, a walker would pass
    // through a wall or over a key without touching it, so the world goes on in pieces no longer than a
    // frame. The frame's clicks and presses are heard in the first piece only; held keys and buttons go on
    // being followed. A piece that ends the play (a death, a floor switch) ends the frame there.
    playTime += frameTime;
    std::vector<WindowEvent> heard;
    const auto giveBack = [&heard] {
        if (!heard.empty()) {
            inputEvents.swap(heard);
        }
    };
    const int playing = state;
    const std::int32_t floorId = currentFloorId;
    float left = frameTime;
    bool first = true;
    try {
        do {
            const float piece = left > longestWorldStep ? std::min(longestWorldStep, left * 0.5f) : left;
            updateWorld(piece);
            left -= piece;
            if (first && left > 0.0f) {
                heard.swap(inputEvents);
            }
            first = false;
        } while (left > 0.0f && state == playing && currentFloorId == floorId &&
                 (player == nullptr || player->floor == floorId));
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
}

bool Map::endAsWon(const String& words) {
    if ((state != Playing && state != FloorFade) || player == nullptr || player->health <= 0.0f) {
        return false;
    }
    state = Won;
    screens.showEnding(settings.name, words, playTime, deaths);
    // The campaign's save says it was played to its end, with the time and deaths of the whole run.
    storeSave();
    return true;
}

void Map::followKeys() {
    keysFollowed = true;
    for (const auto& event : inputEvents) {
        pad.follow(event);
        if (event.type == WindowEvent::Key && event.key >= 0 &&
            static_cast<std::size_t>(event.key) < heldKeys.size()) {
            heldKeys[static_cast<std::size_t>(event.key)] = event.flag;
        }
    }
}

void Map::enterPlay() {
    applySettings();
    // The load's checkpoint holds the player's floor and position: the first frame shows them, with no
    // fade from whatever floor the last map left the view on.
    currentFloorId = checkpointFloorId;
    currentFloor = &getFloor(currentFloorId);
    currentFloor->rebuildContacts();
    if (view != nullptr) {
        view->floor = checkpointFloorId;
        view->cameraTarget = checkpointCamera;
    }
    continueOrStore();
}

bool Map::playStep(float frameTime) {
    switch (state) {
    case Playing:
        if (loaderThread != nullptr) {
            loaderThread->join();
            loaderThread.reset();
            enterPlay();
        }
        followPlayer();
        screens.updateBanner(frameTime);
        if (escapePressed()) {
            state = Paused;
            screens.resetPauseFocus();
            return true;
        }
        updateMusic();
        return true;
    case Loading:
        screens.layOutLoading(loadProgress, loadTotal);
        return false;
    case FloorFade:
        if (escapePressed()) {
            state = Paused;
            screens.resetPauseFocus();
            return true;
        }
        screens.layOutFade(settings.floorFadeTime > 0.0f ? fadeTimer / settings.floorFadeTime : 1.0f);
        return true;
    case Dying:
        screens.layOutDeath(frameTime, settings.deathFadeTime);
        if (escapePressed()) {
            restoreCheckpoint();
            return false;
        }
        return true;
    case Won: {
        screens.layOutEnding(frameTime);
        if (screens.endingCanLeave() && (escapePressed() || enterPressed() || lastLeftClick()) &&
            backToMenu) {
            backToMenu();
        }
        return false;
    }
    case Paused: {
        OptionsScreen& options = screens.getOptions();
        if (options.isOpen()) {
            // The options take every key, Escape included, until they close.
            options.update(inputEvents);
            screens.layOutPause();
            return true;
        }
        if (escapePressed()) {
            state = Playing;
            return true;
        }
        const auto click = lastLeftClick();
        screens.layOutPause();
        if (currentFloor != nullptr) {
            currentFloor->silence();
        }
        auto choice = click ? screens.pauseChoiceAt(*click) : MapScreens::PauseChoice::NONE;
        if (choice == MapScreens::PauseChoice::NONE) {
            choice = screens.followPauseKeys(inputEvents);
        }
        if (choice == MapScreens::PauseChoice::RESUME) {
            state = Playing;
        } else if (choice == MapScreens::PauseChoice::OPTIONS) {
            options.open();
        } else if (choice == MapScreens::PauseChoice::BACK_TO_MENU && backToMenu) {
            backToMenu();
        }
        return true;
    }
    default:
        (void)frameTime;
        return false;
    }
}

void Map::followPlayer() {
    if (player == nullptr || view == nullptr || currentFloorId != view->floor) {
        return;
    }
    view->floor = player->floor;
    view->cameraTarget = player->position;
    if (auto* context = dun::Audio::DeviceContext::getProcessContext()) {
        context->setListenerPosition(player->position.x(), player->position.y(), 0.0f);
    }
}

void Map::switchFloor(float frameTime) {
    const std::int32_t wanted = view != nullptr ? view->floor : currentFloorId;
    if (currentFloor != nullptr && currentFloorId == wanted) {
        return;
    }
    state = FloorFade;
    fadeTimer += frameTime;
    if (fadeTimer < settings.floorFadeTime && currentFloor != nullptr) {
        return;
    }
    if (currentFloor != nullptr) {
        currentFloor->silence();
    }
    currentFloor = &getFloor(wanted);
    currentFloorId = wanted;
    currentFloor->rebuildContacts();
    fadeTimer = 0.0f;
    state = Playing;
    screens.clearFade();
    if (player != nullptr && view != nullptr) {
        view->cameraTarget = player->position;
    }
}

void Map::updateWorld(float frameTime) {
    {
        std::lock_guard guard(tileMutex);
        for (auto& [id, tile] : tiles) {
            tile->update(frameTime);
        }
    }
    if (currentFloor != nullptr) {
        currentFloor->update(frameTime);
    }
    sweepRetired(false);
    for (IEntity* entity : passiveEntities) {
        entity->update(frameTime);
    }
    // Every trigger on a floor, however it came there (the loader, a spawner, a drop), once.
    triggerUpdates.clear();
    {
        std::lock_guard guard(floorMutex);
        for (const auto& [id, floor] : floors) {
            const auto& triggers = floor->getTriggers().getEntities();
            triggerUpdates.insert(triggerUpdates.end(), triggers.begin(), triggers.end());
        }
    }
    for (IEntity* entity : triggerUpdates) {
        entity->update(frameTime);
    }
}

void Map::render() {
    // A load that has finished but not yet been joined by an update still shows the loading screen: the
    // floor and camera are set by that update.
    const std::int32_t now =
        loaderThread != nullptr && state != Nothing ? std::int32_t{Loading} : state.load();
    if (overlayCanvas != nullptr) {
        switch (now) {
        case Playing:
            screens.render(*overlayCanvas, MapScreens::Shown::PLAY);
            break;
        case Loading:
            screens.render(*overlayCanvas, MapScreens::Shown::LOADING);
            break;
        case FloorFade:
            screens.render(*overlayCanvas, MapScreens::Shown::FADE);
            break;
        case Dying:
            screens.render(*overlayCanvas, MapScreens::Shown::DEATH);
            break;
        case Won:
            screens.render(*overlayCanvas, MapScreens::Shown::ENDING);
            break;
        case Paused:
            screens.render(*overlayCanvas, MapScreens::Shown::PAUSE);
            break;
        default:
            break;
        }
    }
    const bool worldShown = now == Playing || now == FloorFade || now == Dying || now == Paused || now == Won;
    if (!worldShown || currentFloor == nullptr) {
        return;
    }
    spriteList.clear();
    currentFloor->render(spriteList);
    if (worldCanvas != nullptr) {
        worldCanvas->addSprites(spriteList);
    }
    // After the floor's list is out: what they queue now is their own overlay drawing.
    DrawQueue& queue = currentFloor->getDrawQueue();
    for (IEntity* entity : passiveEntities) {
        entity->render(queue);
    }
    if (player != nullptr) {
        player->render(queue);
    }
}
