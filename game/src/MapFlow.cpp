#include "Application.h"
#include "Audio/DeviceContext.h"
#include "Entity.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "System/KeyCode.h"
#include "Tile.h"

#include <algorithm>
#include <optional>

using dun::System::WindowEvent;
using dun::Util::Vec2f;

namespace {

bool escapePressed() {
    for (const auto& event : inputEvents) {
        if (event.type == WindowEvent::Key && event.key == dun::System::KeyCode::Escape && event.flag) {
            return true;
        }
    }
    return false;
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

// Edges included.
bool inside(const dun::Graphics::Sprite& sprite, const Vec2f& point) {
    return point.x() >= sprite.position.x() && point.x() <= sprite.position.x() + sprite.size.x() &&
           point.y() >= sprite.position.y() && point.y() <= sprite.position.y() + sprite.size.y();
}

// The overlay's size: the canvases are drawn at the resolution.
Vec2f screenSize() {
    return Vec2f(resolution);
}

void coverScreen(dun::Graphics::Shape& rectangle) {
    rectangle.first = {0.0f, 0.0f};
    rectangle.second = screenSize();
}

// A sprite takes its texture's size once the texture has arrived.
void fitTexture(dun::Graphics::Sprite& sprite, TextureManager::TextureAsset* asset) {
    if (asset == nullptr) {
        return;
    }
    sprite.texture = &asset->getTexture();
    if (asset->isLoaded()) {
        sprite.size = Vec2f(asset->getTexture().getSize());
    }
}

} // namespace

void Map::requestScreenImages() {
    if (window == nullptr || loadingTexture != nullptr) {
        return;
    }
    loadingTexture = &textureManager[dataPackage + "images/loading.png"];
    resumeTexture = &textureManager[dataPackage + "images/resumeGame.png"];
    backTexture = &textureManager[dataPackage + "images/backToMenu.png"];
}

void Map::requestBannerFont() {
    // Rasterising the banner's size takes a good second under a software renderer. The loader thread
    // does it while the loading screen runs; this is the fallback for a map loaded without a window
    // context of its own, so that the main thread never stalls mid-load.
    if (window == nullptr || message.font != nullptr) {
        return;
    }
    message.font = &fontManager[dataPackage + "fonts/lucon.ttf"](40, mipmapTextures).getFont();
}

void Map::showMessage(const char* text) {
    message.text = text;
    messageTimer = 0.0f;
    messageVisible = true;
}

void Map::updateBanner(float frameTime) {
    if (!messageVisible) {
        return;
    }
    requestBannerFont();
    messageTimer += frameTime;
    // The width is the one the overlay measured when it last drew the text.
    message.position = {screenSize().x() * 0.5f - message.width * 0.5f, message.height + 5.0f};
    if (messageTimer >= 1500.0f) {
        messageVisible = false;
    }
}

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

void Map::layOutDeathScreen(float frameTime) {
    const float fadeTime = settings.deathFadeTime;
    if (deathTimer < fadeTime) {
        deathTimer += frameTime;
    }
    // A fade time of 0 shows the end of the fade at once.
    const float share = fadeTime > 0.0f ? std::min(deathTimer / fadeTime, 1.0f) : 1.0f;
    coverScreen(deathRectangle);
    deathRectangle.colour = {1.0f, 0.0f, 0.0f, share * 0.5f};
    gameOverAnimator.update(frameTime);
    gameOverAnimator.setColour(1.0f, 1.0f, 1.0f, share);
    gameOverAnimator.setOffset(screenSize().x() * 0.5f, screenSize().y() * 0.5f);
}

void Map::update(float frameTime) {
    {
        std::lock_guard guard(failureMutex);
        if (keptFailure) {
            std::rethrow_exception(std::exchange(keptFailure, nullptr));
        }
    }
    if (playStep(frameTime)) {
        switchFloor(frameTime);
        if (state != Paused) {
            updateWorld(frameTime);
        }
    }
}

bool Map::playStep(float frameTime) {
    switch (state) {
    case Playing:
        if (loaderThread != nullptr) {
            loaderThread->join();
            loaderThread.reset();
            applySettings();
        }
        followPlayer();
        updateBanner(frameTime);
        if (escapePressed()) {
            state = Paused;
            return true;
        }
        updateMusic();
        return true;
    case Loading:
        layOutLoadingScreen();
        return false;
    case FloorFade:
        coverScreen(fadeRectangle);
        fadeRectangle.colour = {0.0f, 0.0f, 0.0f,
                                settings.floorFadeTime > 0.0f ? fadeTimer / settings.floorFadeTime : 1.0f};
        return true;
    case Dying:
        layOutDeathScreen(frameTime);
        if (escapePressed()) {
            restoreCheckpoint();
            return false;
        }
        return true;
    case Paused: {
        if (escapePressed()) {
            state = Playing;
            return true;
        }
        const auto click = lastLeftClick();
        layOutPauseScreen();
        if (currentFloor != nullptr) {
            currentFloor->silence();
        }
        if (click && inside(resumeButton, *click)) {
            state = Playing;
        } else if (click && inside(backButton, *click) && application != nullptr) {
            application->backToMenu();
        }
        return true;
    }
    default:
        (void)frameTime;
        return false;
    }
}

void Map::followPlayer() {
    if (player == nullptr || application == nullptr || currentFloorId != application->getCurrentFloor()) {
        return;
    }
    application->setCurrentFloor(player->floor);
    application->setCameraTarget(player->position);
    if (auto* context = dun::Audio::DeviceContext::getProcessContext()) {
        context->setListenerPosition(player->position.x(), player->position.y(), 0.0f);
    }
}

void Map::switchFloor(float frameTime) {
    const std::int32_t wanted = application != nullptr ? application->getCurrentFloor() : currentFloorId;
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
    fadeRectangle.colour = {0.0f, 0.0f, 0.0f, 0.0f};
    if (player != nullptr && application != nullptr) {
        application->setCameraTarget(player->position);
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
    for (IEntity* entity : triggerEntities) {
        entity->update(frameTime);
    }
}

void Map::layOutLoadingScreen() {
    requestScreenImages();
    const Vec2f size = screenSize();
    const float margin = size.x() / 20.0f;
    const float width = size.x() - 2.0f * margin;
    barBackground.first = {margin, size.y() - size.x() / 15.0f};
    barBackground.second = {width, 5.0f};
    barFill.first = barBackground.first;
    const std::int32_t total = loadTotal;
    const float done = total > 0 ? static_cast<float>(loadProgress) / static_cast<float>(total) : 0.0f;
    barFill.second = {done * width, 5.0f};
    fitTexture(loadingImage, loadingTexture);
    loadingImage.position = {(size.x() - loadingImage.size.x()) * 0.5f,
                             (size.y() - loadingImage.size.y()) * 0.5f};
}

void Map::layOutPauseScreen() {
    requestScreenImages();
    const Vec2f size = screenSize();
    coverScreen(pauseRectangle);
    fitTexture(pauseLogo, loadingTexture);
    pauseLogo.position = {(size.x() - pauseLogo.size.x()) * 0.5f, (size.y() - pauseLogo.size.y()) * 0.5f};
    fitTexture(resumeButton, resumeTexture);
    fitTexture(backButton, backTexture);
    const float half = (resumeButton.size.y() + backButton.size.y()) / 2.0f;
    resumeButton.position = {(size.x() - resumeButton.size.x()) * 0.5f, (size.y() - (half + 20.0f)) * 0.5f};
    backButton.position = {(size.x() - backButton.size.x()) * 0.5f, (size.y() + (half + 20.0f)) * 0.5f};
}

void Map::render() {
    const std::int32_t now = state;
    if (overlayCanvas != nullptr) {
        if (now == Playing && messageVisible) {
            overlayCanvas->addText(&message);
        } else if (now == Loading) {
            overlayCanvas->addSprite(&loadingImage);
            overlayCanvas->addRectangle(&barBackground);
            overlayCanvas->addRectangle(&barFill);
        } else if (now == FloorFade) {
            overlayCanvas->addRectangle(&fadeRectangle);
        } else if (now == Dying && deathTimer > 0.0f) {
            overlayCanvas->addRectangle(&deathRectangle);
            overlaySprites.clear();
            gameOverAnimator.renderFlat(overlaySprites);
            overlayCanvas->addSprites(overlaySprites);
        } else if (now == Paused) {
            overlayCanvas->addRectangle(&pauseRectangle);
            overlayCanvas->addSprite(&pauseLogo);
            overlayCanvas->addSprite(&resumeButton);
            overlayCanvas->addSprite(&backButton);
        }
    }
    const bool worldShown = now == Playing || now == FloorFade || now == Dying || now == Paused;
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
