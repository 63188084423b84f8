#pragma once

#include "Animator.h"
#include "EndingScreen.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "Managers/TextureManager.h"
#include "OptionsScreen.h"
#include "System/WindowEvent.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dun::Graphics {
class Canvas;
} // namespace dun::Graphics

// What the player sees of a map's play around the world: the loading bar, the fade between floors, the
// red tint and game-over animation of a death, the pause screen with its three buttons and the options, the checkpoint
// banner and the ending. The map decides which one shows; this lays each out on the overlay and draws it.
class MapScreens {
public:
    // What a click on the pause screen asks for.
    enum class PauseChoice { NONE, RESUME, OPTIONS, BACK_TO_MENU };
    // The screen over the world: the banner while playing, or one of the play states' own.
    enum class Shown { PLAY, LOADING, FADE, DEATH, ENDING, PAUSE };

    MapScreens();

    // The screen images come from the default package once a window exists to draw them.
    void requestImages();
    // The font of the banner, rasterised once per map; also the ending's title font.
    void requestBannerFont();
    // Forgets what a map's play left: the banner, the death's fade, and the animator's skin, which goes
    // with the map's skins.
    void reset();

    void showBanner(const char* text);
    // Runs the banner's time and places it at the top middle; it goes after a second and a half.
    void updateBanner(float frameTime);
    void hideBanner() { bannerVisible = false; }
    bool isBannerVisible() const { return bannerVisible; }

    // The bar at the share of steps done and the loading image in the middle.
    void layOutLoading(std::int32_t progress, std::int32_t total);
    // The fade between floors at the share of its time gone (0 clear, 1 black).
    void layOutFade(float share);
    void clearFade() { fadeRectangle.colour = {0.0f, 0.0f, 0.0f, 0.0f}; }
    // The death's red tint and animation, faded in over `fadeTime`.
    void layOutDeath(float frameTime, float fadeTime);
    // A restart from a checkpoint: the death's fade starts again from nothing.
    void clearDeath() { deathTimer = 0.0f; }
    void layOutPause();
    // The button a click at that overlay point falls on.
    PauseChoice pauseChoiceAt(const dun::Util::Vec2f& point) const;
    // The pause screen's keys: up and down move the gold frame over the buttons, Enter gives its choice.
    PauseChoice followPauseKeys(const std::vector<dun::System::WindowEvent>& events);
    // The pause screen opens with "Resume" chosen.
    void resetPauseFocus() { pauseFocus = 0; }
    std::size_t getPauseFocus() const { return pauseFocus; }
    // The options over the pause screen.
    OptionsScreen& getOptions() { return options; }
    const OptionsScreen& getOptions() const { return options; }

    // The ending's words, laid out at once; the banner goes.
    void showEnding(const dun::Util::BasicString<char>& campaign, const dun::Util::BasicString<char>& words,
                    float playTime, std::int32_t deaths);
    // Runs the ending's time, laid out over the overlay.
    void layOutEnding(float frameTime);
    // The ending has shown long enough to be left.
    bool endingCanLeave() const { return ending.canLeave(); }
    const EndingScreen& getEnding() const { return ending; }

    // Adds that screen to the overlay.
    void render(dun::Graphics::Canvas& overlay, Shown shown);

    // The game-over animation, whose skin the map's settings give.
    Animator& getGameOverAnimator() { return gameOverAnimator; }

    const dun::Graphics::Shape& getBarBackground() const { return barBackground; }
    const dun::Graphics::Shape& getBarFill() const { return barFill; }
    const dun::Graphics::Sprite& getLoadingImage() const { return loadingImage; }
    const dun::Graphics::Sprite& getResumeButton() const { return resumeButton; }
    const dun::Graphics::Sprite& getBackButton() const { return backButton; }
    const dun::Graphics::Sprite& getOptionsButton() const { return optionsButton; }
    const dun::Graphics::Shape& getFadeRectangle() const { return fadeRectangle; }
    const dun::Graphics::Shape& getDeathRectangle() const { return deathRectangle; }
    const dun::Graphics::Text& getBanner() const { return banner; }
    float getDeathTimer() const { return deathTimer; }

private:
    dun::Graphics::Shape barBackground;
    dun::Graphics::Shape barFill;
    dun::Graphics::Sprite loadingImage;
    TextureManager::TextureAsset* loadingTexture = nullptr;
    // The checkpoint banner and how long it has shown.
    dun::Graphics::Text banner;
    float bannerTimer = 0.0f;
    bool bannerVisible = false;
    dun::Graphics::Shape fadeRectangle;
    dun::Graphics::Shape deathRectangle;
    float deathTimer = 0.0f;
    Animator gameOverAnimator;
    // The game-over animator's sprites of the frame, for the overlay.
    std::vector<const dun::Graphics::Sprite*> overlaySprites;
    dun::Graphics::Shape pauseRectangle;
    dun::Graphics::Sprite pauseLogo;
    dun::Graphics::Sprite resumeButton;
    dun::Graphics::Sprite backButton;
    dun::Graphics::Sprite optionsButton;
    TextureManager::TextureAsset* resumeTexture = nullptr;
    TextureManager::TextureAsset* backTexture = nullptr;
    TextureManager::TextureAsset* optionsTexture = nullptr;
    // 0 "Resume", 1 "Options", 2 "Back to Menu", drawn as a gold frame round the button.
    std::size_t pauseFocus = 0;
    dun::Graphics::Shape pauseFrame;
    OptionsScreen options;
    EndingScreen ending;
};
