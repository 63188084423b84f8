#pragma once

#include "Animator.h"
#include "Graphics/Font.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "Graphics/Texture.h"
#include "Managers/ConfigManager.h"
#include "Managers/SkinManager.h"
#include "Managers/TextureManager.h"
#include "OptionsScreen.h"
#include "Rooms/IRoom.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

// The first room: a title screen with "Campaigns", "Quit" and "Options" over a moor at night, the options,
// and the campaign list of every map package in the maps folder, rescanned every few seconds so that
// copied packages appear without a restart. Everything is drawn on the overlay canvas in window pixels.
// Every screen is used with the keyboard alone as well as with the mouse (see MenuInput): the keys move a
// visible focus, Enter chooses, Escape goes back (from the list to the title, and from the title out of
// the game).
class MainMenuRoom : public IRoom {
public:
    using String = dun::Util::BasicString<char>;

    enum Mode : std::int32_t { TitleScreen = 0, CampaignList = 1, Options = 2 };
    // Button indices; the hover value of a button is its index + 1 ("Quit" hovered reads 4). The settings
    // button is labelled "Options".
    enum Button : std::size_t { Campaigns = 0, Editor = 1, Settings = 2, Quit = 3, ButtonCount = 4 };

    // What the campaign's save offers, as the last scan read it.
    enum class SaveState { NONE, SAVED, COMPLETED };

    struct Campaign {
        String path;
        String name;
        // "Settings"/"checksum" of the package, which its save must carry.
        String checksum;
        // Empty (a white quad) when the package names no icon.
        dun::Graphics::Texture icon;
        dun::Graphics::Sprite iconSprite;
        dun::Graphics::Text nameText;
        SaveState save = SaveState::NONE;
        // Under the name: where the save stands, the completed run, or why a save was set aside.
        dun::Graphics::Text saveText;
        // "Continue" and "New game", shown while there is a save.
        dun::Graphics::Text continueText;
        dun::Graphics::Text newGameText;
    };

    static constexpr float buttonWidth = 375.0F;
    static constexpr float buttonHeight = 210.9F;
    static constexpr float scanInterval = 5000.0F;
    static constexpr float scrollStep = 40.0F;
    static constexpr float rowHeight = 250.0F;
    static constexpr float iconSize = 200.0F;

    // Loads the button skin, the fonts and the logo from the data package. Needs the window.
    MainMenuRoom();
    MainMenuRoom(const MainMenuRoom&) = delete;
    MainMenuRoom& operator=(const MainMenuRoom&) = delete;

    void unload() override {}
    void update(float step) override;
    void render() override;
    // The campaign list's pass: the scan when due, wheel scrolling, layout and clicks on icons.
    void updateCampaigns(float step);

    // Top-left corner of a button.
    static dun::Util::Vec2f buttonPosition(Button button);
    // The button's hit box, edges included: its width, and 100 pixels from 30 below its top.
    static bool insideButton(Button button, const dun::Util::Vec2f& point);
    // 4 over "Quit" (which wins where the boxes overlap), 1 over "Campaigns", 3 over "Options", 0 elsewhere.
    static std::int32_t hoverAt(const dun::Util::Vec2f& cursor);
    // How far the list may scroll either way with that many campaigns.
    static float scrollLimit(std::size_t campaignCount);

    // The campaign's save, read afresh: its state and the line shown under its name. A save that does
    // not read is set aside and its reason becomes the line (and goes to standard error).
    static void readSave(Campaign& campaign);
    // Starts the campaign: from its save when `continuing`, afresh otherwise.
    static void startCampaign(const Campaign& campaign, bool continuing);

    Mode getMode() const { return mode; }
    // The package whose "New game" waits for the player's yes, or empty.
    const String& getConfirming() const { return confirming; }
    std::int32_t getHover() const { return hover; }
    float getScroll() const { return scroll; }
    float getCampaignTimer() const { return campaignTimer; }
    const std::map<String, Campaign>& getCampaigns() const { return campaigns; }
    const Animator& getAnimator(Button button) const { return animators[button]; }
    const dun::Graphics::Text& getButtonText(Button button) const { return texts[button]; }
    const dun::Graphics::Sprite& getLogo() const { return logoSprite; }
    const dun::Graphics::Sprite& getBackdrop() const { return backdropSprite; }
    const OptionsScreen& getOptions() const { return options; }
    // The list's row the keys have chosen (its campaigns in order, then "Back"), and in a row with a save
    // whether "New game" rather than "Continue" is chosen.
    std::size_t getListFocus() const { return listFocus; }
    bool isNewGameFocused() const { return newGameFocused; }
    const dun::Graphics::Text& getBackText() const { return backText; }

private:
    void handleKeys();
    // The list's keys: rows, "Continue" or "New game", the question's answers, Escape back to the title.
    void followListKeys();
    // What the focused row of the list does when chosen.
    void chooseListRow();
    // The title's keys move the focus down the buttons as they stand on the screen.
    void moveTitleFocus(int direction);
    void chooseButton(Button button);
    // Scrolls the list so that the focused row is on the screen.
    void scrollToFocus();
    void updateTitleScreen(float step);
    // Lists the maps folders: new packages are read, vanished ones dropped.
    void scanCampaigns();
    // Every entry of the folders the list shows: "mapsPath" alone when set, else the game's shipped maps
    // and the player's own folder, which is made when missing.
    std::vector<String> listMapFolders();
    // Reads the package's name and icon; false when it has no name to list it under.
    bool readCampaign(const String& path, Campaign& campaign);
    void layOutCampaigns();

    // The menu's own images and skins, named relative to the data package as a map names its files
    // relative to its own package. Declared first, so they go last.
    TextureManager textures;
    ConfigManager configs;
    SkinManager skins{textures, configs};

    Mode mode = TitleScreen;
    std::int32_t hover = 0;
    std::array<Animator, ButtonCount> animators;
    std::array<dun::Util::Vec2f, ButtonCount> positions;
    std::array<dun::Graphics::Text, ButtonCount> texts;
    dun::Graphics::Texture* logo = nullptr;
    dun::Graphics::Sprite logoSprite;
    dun::Graphics::Texture* backdrop = nullptr;
    dun::Graphics::Sprite backdropSprite;
    // The button the keys have chosen (hover value), 0 while the mouse leads; the cursor it last saw.
    std::int32_t keyFocus = 0;
    dun::Util::Vec2f lastCursor{-1.0F, -1.0F};
    OptionsScreen options;
    std::size_t listFocus = 0;
    bool newGameFocused = false;
    bool listKeysUsed = false;
    // On the question: "New game" (true) or "Back".
    bool yesFocused = false;
    dun::Graphics::Text backText;
    float campaignTimer = 0.0F;
    std::map<String, Campaign> campaigns;
    dun::Graphics::Font* campaignFont = nullptr;
    float scroll = 0.0F;
    // Packages that failed to read and were reported; each is reported once while it stays broken.
    std::set<String> reportedFailures;
    // The player's maps folder could not be made or read, and that was said once.
    bool userMapsReported = false;
    // "New game" over a save asks once: the question and its two answers.
    String confirming;
    // A dark cover over the list, so that the question stands alone.
    dun::Graphics::Shape confirmCover;
    dun::Graphics::Text confirmText;
    dun::Graphics::Text confirmNote;
    dun::Graphics::Text yesText;
    dun::Graphics::Text noText;
};
