/*
 * Lays out and draws the map's overlay screens in overlay pixels sized to the resolution. Each
 * layOut or update method places shapes, sprites, text or the game-over animator. render then
 * hands the members of one chosen screen to a Canvas by pointer, so those members must stay in
 * place while the frame is drawn. Textures and the banner font are fetched lazily and only when a
 * window is set, so a windowless map lays out shapes but has no images or fonts. The pause screen
 * keeps a focus index that keys and clicks turn into a PauseChoice; the ending and options screens
 * are handled by their own classes.
 */
#include "MapScreens.h"

#include "Graphics/Canvas.h"
#include "Graphics/Font.h"
#include "Managers/FontManager.h"
#include "MenuInput.h"
#include "PipelineValues.h"
#include "System/Window.h"

#include <algorithm>

using dun::Util::Vec2f;

namespace {

// The overlay's size: the canvases are drawn at the resolution.
Vec2f screenSize() {
    return Vec2f(resolution);
}

// A Shape keeps its corner in first and its size in second, as the loading bar below shows, so
// this spans the whole overlay from its top-left corner.
void coverScreen(dun::Graphics::Shape& rectangle) {
    rectangle.first = {0.0f, 0.0f};
    rectangle.second = screenSize();
}

// A sprite takes its texture's size once the texture has arrived.
void fitTexture(dun::Graphics::Sprite& sprite, TextureManager::TextureAsset* asset) {
    // The asset is null when requestImages has returned early for want of a window; the sprite is
    // then left as it was.
    if (asset == nullptr) {
        return;
    }
    // The texture is bound before it has loaded, so the sprite shows it once it arrives; until
    // then the sprite keeps its earlier size, and the layouts centre it on that size.
    sprite.texture = &asset->getTexture();
    if (asset->isLoaded()) {
        sprite.size = Vec2f(asset->getTexture().getSize());
    }
}

// Edges included.
bool inside(const dun::Graphics::Sprite& sprite, const Vec2f& point) {
    // The sprite's position is taken as its top-left corner and its size as its extent.
    return point.x() >= sprite.position.x() && point.x() <= sprite.position.x() + sprite.size.x() &&
           point.y() >= sprite.position.y() && point.y() <= sprite.position.y() + sprite.size.y();
}

} // namespace

MapScreens::MapScreens() {
    // The bar's half-transparent white background lies under an opaque fill. The fade starts
    // clear, so nothing darkens before layOutFade gives it a share. The pause backdrop dims the
    // world at 0.8 alpha.
    barBackground.colour = {1.0f, 1.0f, 1.0f, 0.5f};
    barFill.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    fadeRectangle.colour = {0.0f, 0.0f, 0.0f, 0.0f};
    pauseRectangle.colour = {0.0f, 0.0f, 0.0f, 0.8f};
    pauseLogo.colour = {1.0f, 1.0f, 1.0f, 0.6f};
}

void MapScreens::requestImages() {
    // loadingTexture doubles as the mark that all four textures have been asked for, so the
    // texture manager is indexed only once per object.
    if (window == nullptr || loadingTexture != nullptr) {
        return;
    }
    loadingTexture = &textureManager[dataPackage + "images/loading.png"];
    resumeTexture = &textureManager[dataPackage + "images/resumeGame.png"];
    backTexture = &textureManager[dataPackage + "images/backToMenu.png"];
    optionsTexture = &textureManager[dataPackage + "images/options.png"];
}

void MapScreens::requestBannerFont() {
    // Rasterising the banner's size takes a good second under a software renderer. The loader thread
    // does it while the loading screen runs; this is the fallback for a map loaded without a window
    // context of its own, so that the main thread never stalls mid-load.
    if (window == nullptr || banner.font != nullptr) {
        return;
    }
    // Once set, the font is kept: reset leaves it, so later maps reuse the size-40 rasterisation.
    banner.font = &fontManager[dataPackage + "fonts/lucon.ttf"](40, mipmapTextures).getFont();
}

// banner.font and the requested textures survive. The animator is replaced by a fresh one, so its
// skin must be set again, as Map::settingsFactory does when the map names a game-over skin.
void MapScreens::reset() {
    bannerVisible = false;
    deathTimer = 0.0f;
    gameOverAnimator = Animator();
}

void MapScreens::showBanner(const char* text) {
    banner.text = text;
    // Restarting the timer means a banner shown while another is up replaces it and gets its full
    // time.
    bannerTimer = 0.0f;
    bannerVisible = true;
}

void MapScreens::updateBanner(float frameTime) {
    if (!bannerVisible) {
        return;
    }
    requestBannerFont();
    bannerTimer += frameTime;
    // The width is the one the overlay measured when it last drew the text.
    banner.position = {screenSize().x() * 0.5f - banner.width * 0.5f, banner.height + 5.0f};
    // The update that reaches 1500 still places the banner, and the banner is hidden from then on.
    if (bannerTimer >= 1500.0f) {
        bannerVisible = false;
    }
}

void MapScreens::layOutLoading(std::int32_t progress, std::int32_t total) {
    requestImages();
    const Vec2f size = screenSize();
    // Example at 1280 wide: the margin is 64, the bar is 1152 long, and it lies 1280/15 ≈ 85
    // pixels above the bottom. At 3 of 4 steps the fill is 864 long.
    const float margin = size.x() / 20.0f;
    const float width = size.x() - 2.0f * margin;
    barBackground.first = {margin, size.y() - size.x() / 15.0f};
    barBackground.second = {width, 5.0f};
    barFill.first = barBackground.first;
    // A total of zero or below leaves the fill empty instead of dividing by it.
    const float done = total > 0 ? static_cast<float>(progress) / static_cast<float>(total) : 0.0f;
    barFill.second = {done * width, 5.0f};
    fitTexture(loadingImage, loadingTexture);
    loadingImage.position = {(size.x() - loadingImage.size.x()) * 0.5f,
                             (size.y() - loadingImage.size.y()) * 0.5f};
}

void MapScreens::layOutFade(float share) {
    coverScreen(fadeRectangle);
    fadeRectangle.colour = {0.0f, 0.0f, 0.0f, share};
}

void MapScreens::layOutDeath(float frameTime, float fadeTime) {
    // The timer stops growing once it reaches fadeTime, so it holds at most one frame past it.
    // share is clamped to 1.
    if (deathTimer < fadeTime) {
        deathTimer += frameTime;
    }
    // A fade time of 0 shows the end of the fade at once.
    const float share = fadeTime > 0.0f ? std::min(deathTimer / fadeTime, 1.0f) : 1.0f;
    coverScreen(deathRectangle);
    // Example: fadeTime 1000 and deathTimer 250 give share 0.25, so the tint's alpha is 0.125 and
    // the animation's is 0.25. At most, the red covers the screen at half opacity.
    deathRectangle.colour = {1.0f, 0.0f, 0.0f, share * 0.5f};
    gameOverAnimator.update(frameTime);
    gameOverAnimator.setColour(1.0f, 1.0f, 1.0f, share);
    gameOverAnimator.setOffset(screenSize().x() * 0.5f, screenSize().y() * 0.5f);
}

void MapScreens::layOutPause() {
    requestImages();
    const Vec2f size = screenSize();
    coverScreen(pauseRectangle);
    // The pause logo reuses the loading image's texture.
    fitTexture(pauseLogo, loadingTexture);
    pauseLogo.position = {(size.x() - pauseLogo.size.x()) * 0.5f, (size.y() - pauseLogo.size.y()) * 0.5f};
    fitTexture(resumeButton, resumeTexture);
    fitTexture(optionsButton, optionsTexture);
    fitTexture(backButton, backTexture);
    // Three buttons down the middle, 20 pixels apart, "Options" in the middle of the screen.
    const float middle = size.y() * 0.5f;
    // Example: at 720 high with 60-high buttons, "Options" sits at y 330, "Resume" at 330 - 20 -
    // 60 = 250 and "Back" at 330 + 60 + 20 = 410.
    optionsButton.position = {(size.x() - optionsButton.size.x()) * 0.5f, middle - optionsButton.size.y() * 0.5f};
    resumeButton.position = {(size.x() - resumeButton.size.x()) * 0.5f,
                             optionsButton.position.y() - 20.0f - resumeButton.size.y()};
    backButton.position = {(size.x() - backButton.size.x()) * 0.5f,
                           optionsButton.position.y() + optionsButton.size.y() + 20.0f};
    const dun::Graphics::Sprite* focused[] = {&resumeButton, &optionsButton, &backButton};
    // Clamping to 2 makes an out-of-range focus frame the last button instead of reading past the
    // array.
    const dun::Graphics::Sprite& around = *focused[std::min<std::size_t>(pauseFocus, 2)];
    // The frame lies 4 pixels outside the button on every side, so its size grows by 8.
    pauseFrame.first = around.position - Vec2f(4.0f, 4.0f);
    pauseFrame.second = around.size + Vec2f(8.0f, 8.0f);
    pauseFrame.colour = {1.0f, 0.78f, 0.30f, 1.0f};
    pauseFrame.lineWidth = 3.0f;
}

MapScreens::PauseChoice MapScreens::followPauseKeys(const std::vector<dun::System::WindowEvent>& events) {
    for (const auto& event : events) {
        switch (MenuInput::actionOf(event)) {
        case MenuInput::Action::UP:
            // Adding 2 modulo 3 steps back by one without going below zero in the unsigned index:
            // 0 becomes 2, and 2 becomes 1.
            pauseFocus = (pauseFocus + 2) % 3;
            break;
        case MenuInput::Action::DOWN:
            pauseFocus = (pauseFocus + 1) % 3;
            break;
        case MenuInput::Action::CHOOSE:
            // The method returns at the first choose, so events after it in the list are neither
            // read nor allowed to move the focus.
            return pauseFocus == 0   ? PauseChoice::RESUME
                   : pauseFocus == 1 ? PauseChoice::OPTIONS
                                     : PauseChoice::BACK_TO_MENU;
        default:
            break;
        }
    }
    return PauseChoice::NONE;
}

MapScreens::PauseChoice MapScreens::pauseChoiceAt(const Vec2f& point) const {
    // The button positions are those the last layOutPause set, so a click matches what was drawn
    // that frame.
    if (inside(resumeButton, point)) {
        return PauseChoice::RESUME;
    }
    if (inside(optionsButton, point)) {
        return PauseChoice::OPTIONS;
    }
    return inside(backButton, point) ? PauseChoice::BACK_TO_MENU : PauseChoice::NONE;
}

void MapScreens::showEnding(const dun::Util::BasicString<char>& campaign,
                            const dun::Util::BasicString<char>& words, float playTime, std::int32_t deaths) {
    dun::Graphics::Font* titleFont = nullptr;
    dun::Graphics::Font* font = nullptr;
    // Without a window, both fonts stay null and the ending is laid out with none, as a windowless
    // check loads a map.
    if (window != nullptr) {
        requestBannerFont();
        titleFont = banner.font;
        font = &fontManager[dataPackage + "fonts/lucon.ttf"](20, mipmapTextures).getFont();
    }
    ending.show(campaign, words, playTime, deaths, titleFont, font);
    // A frame time of 0 places the words without advancing the ending's time.
    ending.layOut(screenSize(), 0.0f);
    bannerVisible = false;
}

void MapScreens::layOutEnding(float frameTime) {
    ending.layOut(screenSize(), frameTime);
}

// Each case only adds pointers to members, so that screen's layout must already have run this
// frame for the positions to be current.
void MapScreens::render(dun::Graphics::Canvas& overlay, Shown shown) {
    switch (shown) {
    case Shown::PLAY:
        if (bannerVisible) {
            overlay.addText(&banner);
        }
        break;
    case Shown::LOADING:
        overlay.addSprite(&loadingImage);
        overlay.addRectangle(&barBackground);
        overlay.addRectangle(&barFill);
        break;
    case Shown::FADE:
        overlay.addRectangle(&fadeRectangle);
        break;
    case Shown::DEATH:
        // Nothing of the death shows until layOutDeath has advanced the timer, so clearDeath hides
        // the tint at once.
        if (deathTimer > 0.0f) {
            overlay.addRectangle(&deathRectangle);
            // The vector is reused every frame; clearing it drops the last frame's pointers before
            // the animator fills it again.
            overlaySprites.clear();
            gameOverAnimator.renderFlat(overlaySprites);
            overlay.addSprites(overlaySprites);
        }
        break;
    case Shown::ENDING:
        ending.render(overlay);
        break;
    case Shown::PAUSE:
        overlay.addRectangle(&pauseRectangle);
        overlay.addSprite(&pauseLogo);
        overlay.addSprite(&resumeButton);
        overlay.addSprite(&optionsButton);
        overlay.addSprite(&backButton);
        overlay.addRectangle(&pauseFrame);
        // The options screen is added last, so whatever it draws lies over the pause buttons and
        // the frame.
        options.render(overlay);
        break;
    }
}
