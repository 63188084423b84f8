#include "Rooms/MainMenu.h"

#include "Application.h"
#include "Audio/DeviceContext.h"
#include "DataFolders.h"
#include "EndingScreen.h"
#include "Graphics/Canvas.h"
#include "Isometric.h"
#include "Media/Config.h"
#include "Media/ImageFactory.h"
#include "Media/Zip.h"
#include "MenuInput.h"
#include "Pipeline.h"
#include "SaveFile.h"
#include "System/Filesystem.h"
#include "System/KeyCode.h"
#include "Utilities/Exception.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2f;
namespace KeyCode = dun::System::KeyCode;

namespace {

const char* const skinConfig = "MenuSkins.txt";
const char* const buttonSkin = "titleButton";
const char* const skinOwner = "[Main Menu]";
const char* const fontFile = "fonts/lucon.ttf";
const char* const logoImage = "images/loading.png";
const char* const backdropImage = "images/titleBackdrop.png";
const dun::Util::Vec4f focusColour{1.0F, 0.78F, 0.30F, 1.0F};
const dun::Util::Vec4f plainColour{1.0F, 1.0F, 1.0F, 1.0F};
// The title's buttons as they stand down the screen, which the keys follow.
const MainMenuRoom::Button titleOrder[] = {MainMenuRoom::Campaigns, MainMenuRoom::Quit, MainMenuRoom::Settings};
constexpr int buttonTextSize = 30;
constexpr int campaignTextSize = 25;
// Where a button's label starts (its baseline) from the button's corner.
const Vec2f buttonTextOffset(170.0F, 85.0F);

bool isLeftRelease(const WindowEvent& event) {
    return event.type == WindowEvent::Mouse && event.button == WindowEvent::Left && !event.flag;
}

Vec2f pointOf(const dun::Util::Vec2i& position) {
    return Vec2f(position);
}

// A text line's hit box: its advance across, and the height of the font's tallest glyph above the
// baseline with a little room below it.
bool onText(const dun::Graphics::Text& text, const Vec2f& point) {
    return !text.text.isEmpty() && point.x() >= text.position.x() &&
           point.x() <= text.position.x() + text.width &&
           point.y() >= text.position.y() - text.height - 6.0F && point.y() <= text.position.y() + 8.0F;
}

// Sets the words and, with a font, measures them so that their hit box is right before the first draw.
void setWords(dun::Graphics::Text& text, const dun::Util::BasicString<char>& words) {
    text.text = words;
    if (text.font != nullptr) {
        dun::Graphics::Canvas::measureText(text);
    }
}

// A number of a save's section, or 0 when it has none that reads.
float saveNumber(dun::Media::Config& save, const char* section, const char* key) {
    if (!save.hasKey(section, key)) {
        return 0.0F;
    }
    try {
        return dun::Util::toDecimal<float>(save[section][key].trim());
    } catch (const std::exception&) {
        return 0.0F;
    }
}

dun::Util::BasicString<char> deathsText(float deaths) {
    const auto count = static_cast<std::int64_t>(deaths);
    return dun::Util::toString(count) + (count == 1 ? " death" : " deaths");
}

dun::Graphics::Font& menuFont(int size) {
    return fontManager[dataPackage + fontFile](size, mipmapTextures).getFont();
}

} // namespace

MainMenuRoom::MainMenuRoom() : textures(setPendingWorkerException) {
    textures.setPrefix(dataPackage);
    configs.setPrefix(dataPackage);
    if (window != nullptr) {
        textures.createContexts(*window);
    }
    skins.prepareSkin(skinConfig, buttonSkin, skinOwner);
    SkinSet& buttonSkins = skins[skinConfig];

    const char* const labels[ButtonCount] = {"Campaigns", "Editor", "Options", "Quit"};
    const dun::Util::Vec4f tints[ButtonCount] = {{1.0F, 0.0F, 0.0F, 1.0F},
                                                 {0.0F, 1.0F, 0.0F, 1.0F},
                                                 {0.0F, 0.0F, 1.0F, 1.0F},
                                                 {1.0F, 0.0F, 1.0F, 1.0F}};
    dun::Graphics::Font& font = menuFont(buttonTextSize);
    for (std::size_t i = 0; i < ButtonCount; ++i) {
        const auto button = static_cast<Button>(i);
        positions[i] = buttonPosition(button);
        Animator& animator = animators[i];
        animator.setSkin(buttonSkins, buttonSkin);
        animator.setOffset(positions[i].x(), positions[i].y());
        animator.setDimensions(buttonWidth, buttonHeight);
        animator.setColour(tints[i].x(), tints[i].y(), tints[i].z(), tints[i].w());
        texts[i].font = &font;
        texts[i].text = labels[i];
        texts[i].position = positions[i] + buttonTextOffset;
    }

    campaignFont = &menuFont(campaignTextSize);
    for (dun::Graphics::Text* text : {&confirmText, &confirmNote, &yesText, &noText, &backText}) {
        text->font = campaignFont;
    }
    setWords(backText, "Back");
    confirmNote.scale = {0.8F, 0.8F};
    setWords(confirmNote, "Its save will be replaced.");
    setWords(yesText, "New game");
    setWords(noText, "Back");
    confirmCover.colour = {0.0F, 0.0F, 0.0F, 0.85F};

    // The texture arrives from a loader thread; the title screen takes its size on each pass.
    logo = &textures[logoImage].getTexture();
    logoSprite.texture = logo;
    logoSprite.size = Vec2f(logo->getSize());
    // The moor is the size of a screen: loaded once for the whole run, as the pause screen's images are,
    // rather than again with each return to the menu.
    backdrop = &textureManager[dataPackage + backdropImage].getTexture();
    backdropSprite.texture = backdrop;
}

Vec2f MainMenuRoom::buttonPosition(Button button) {
    // The buttons step down an isometric column: grid points (0, 1), (0, 2), (0, 3), with "Quit" taking the
    // place of "Editor", which is never shown.
    static const float rows[ButtonCount] = {1.0F, 2.0F, 3.0F, 2.0F};
    return isometricProjection(Vec2f(0.0F, rows[button]), Vec2f(50.0F, 370.0F)) + Vec2f(50.0F, 0.0F);
}

bool MainMenuRoom::insideButton(Button button, const Vec2f& point) {
    const Vec2f corner = buttonPosition(button);
    return point.x() >= corner.x() && point.x() <= corner.x() + buttonWidth &&
           point.y() >= corner.y() + 30.0F && point.y() <= corner.y() + 130.0F;
}

std::int32_t MainMenuRoom::hoverAt(const Vec2f& cursor) {
    if (insideButton(Quit, cursor)) {
        return Quit + 1;
    }
    if (insideButton(Campaigns, cursor)) {
        return Campaigns + 1;
    }
    if (insideButton(Settings, cursor)) {
        return Settings + 1;
    }
    return 0;
}

float MainMenuRoom::scrollLimit(std::size_t campaignCount) {
    return (static_cast<float>(campaignCount) * 450.0F + 100.0F) / 2.0F;
}

void MainMenuRoom::update(float step) {
    if (auto* audio = dun::Audio::DeviceContext::getProcessContext()) {
        audio->setListenerPosition(0.0F, 0.0F, 0.0F);
    }
    const Mode shown = mode;
    handleKeys();
    if (mode != shown) {
        // A screen the keys just opened hears the next pass's events, not the key that opened it.
        return;
    }
    if (mode == TitleScreen) {
        updateTitleScreen(step);
    } else if (mode == CampaignList) {
        updateCampaigns(step);
    } else {
        options.update(inputEvents);
        if (!options.isOpen()) {
            mode = TitleScreen;
        }
    }
}

void MainMenuRoom::handleKeys() {
    for (const WindowEvent& event : inputEvents) {
        if (event.type == WindowEvent::Key && !event.flag && event.key == KeyCode::F11) {
            fullscreen = !fullscreen;
        }
    }
    if (mode == CampaignList) {
        followListKeys();
        return;
    }
    if (mode != TitleScreen) {
        // The options follow their own keys.
        return;
    }
    for (const WindowEvent& event : inputEvents) {
        switch (MenuInput::actionOf(event)) {
        case MenuInput::Action::BACK:
            running = false;
            break;
        case MenuInput::Action::UP:
            moveTitleFocus(-1);
            break;
        case MenuInput::Action::DOWN:
            moveTitleFocus(1);
            break;
        case MenuInput::Action::CHOOSE:
            // With no button chosen by the keys, Enter starts what the command line asks for again.
            if (keyFocus != 0) {
                chooseButton(static_cast<Button>(keyFocus - 1));
            } else {
                applyCommandLine();
            }
            break;
        default:
            break;
        }
        if (mode != TitleScreen) {
            break;
        }
    }
}

void MainMenuRoom::moveTitleFocus(int direction) {
    constexpr int count = static_cast<int>(std::size(titleOrder));
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::int32_t>(titleOrder[i]) + 1 == keyFocus) {
            at = i;
        }
    }
    // The first key chooses the top (or, going up, the bottom) button.
    at = at < 0 ? (direction > 0 ? 0 : count - 1) : (at + direction + count) % count;
    keyFocus = static_cast<std::int32_t>(titleOrder[at]) + 1;
}

void MainMenuRoom::chooseButton(Button button) {
    if (button == Quit) {
        running = false;
    } else if (button == Campaigns) {
        mode = CampaignList;
        // The list is scanned on its first pass.
        campaignTimer = scanInterval;
        listFocus = 0;
        newGameFocused = false;
        listKeysUsed = false;
    } else if (button == Settings) {
        mode = Options;
        options.open();
    }
}

void MainMenuRoom::followListKeys() {
    for (const WindowEvent& event : inputEvents) {
        const MenuInput::Action action = MenuInput::actionOf(event);
        if (!confirming.isEmpty()) {
            if (action == MenuInput::Action::LEFT || action == MenuInput::Action::RIGHT) {
                yesFocused = !yesFocused;
            } else if (action == MenuInput::Action::BACK) {
                confirming = String();
            } else if (action == MenuInput::Action::CHOOSE) {
                const auto asked = campaigns.find(confirming);
                if (yesFocused && asked != campaigns.end()) {
                    startCampaign(asked->second, false);
                }
                confirming = String();
            }
            continue;
        }
        const std::size_t rows = campaigns.size() + 1;
        if (action != MenuInput::Action::NONE) {
            // The focus shows from the first key on; a player with the mouse sees the list as it was.
            listKeysUsed = true;
        }
        switch (action) {
        case MenuInput::Action::BACK:
            // Back to the title, where Escape still ends the game.
            mode = TitleScreen;
            return;
        case MenuInput::Action::UP:
            listFocus = (std::min(listFocus, rows - 1) + rows - 1) % rows;
            newGameFocused = false;
            scrollToFocus();
            break;
        case MenuInput::Action::DOWN:
            listFocus = (std::min(listFocus, rows - 1) + 1) % rows;
            newGameFocused = false;
            scrollToFocus();
            break;
        case MenuInput::Action::LEFT:
        case MenuInput::Action::RIGHT:
            newGameFocused = !newGameFocused;
            break;
        case MenuInput::Action::CHOOSE:
            chooseListRow();
            if (mode != CampaignList) {
                return;
            }
            break;
        case MenuInput::Action::NONE:
            break;
        }
    }
}

void MainMenuRoom::chooseListRow() {
    if (listFocus >= campaigns.size()) {
        mode = TitleScreen;
        return;
    }
    auto row = campaigns.begin();
    std::advance(row, static_cast<std::ptrdiff_t>(listFocus));
    const Campaign& campaign = row->second;
    if (campaign.save == SaveState::NONE) {
        startCampaign(campaign, false);
    } else if (campaign.save == SaveState::SAVED && !newGameFocused) {
        startCampaign(campaign, true);
    } else {
        confirming = row->first;
        yesFocused = false;
        setWords(confirmText, "Start " + campaign.name + " anew?");
    }
}

void MainMenuRoom::scrollToFocus() {
    if (listFocus >= campaigns.size()) {
        return;
    }
    // A row's icon spans 100 to 300 below its top; the whole of it is brought on the screen.
    const float top = scroll + rowHeight * static_cast<float>(listFocus) + 100.0F;
    const float bottom = top + rowHeight;
    const float height = static_cast<float>(resolution.y());
    if (top < 0.0F) {
        scroll -= top;
    } else if (bottom > height) {
        scroll -= bottom - height;
    }
}

void MainMenuRoom::updateTitleScreen(float step) {
    for (Animator& animator : animators) {
        animator.update(step);
    }

    const Vec2f cursor = window != nullptr ? pointOf(window->getCursorPos()) : Vec2f(-1.0F, -1.0F);
    // The mouse leads again once it moves.
    if (cursor != lastCursor) {
        lastCursor = cursor;
        if (hoverAt(cursor) != 0) {
            keyFocus = 0;
        }
    }
    hover = keyFocus != 0 ? keyFocus : hoverAt(cursor);
    if (hover != 0) {
        // Buttons not under the cursor rest on the settled grey of frame 20 while one is hovered.
        for (std::size_t i = 0; i < ButtonCount; ++i) {
            if (static_cast<std::int32_t>(i) + 1 != hover) {
                animators[i].setFrame(20);
            }
        }
    }

    texts[Campaigns].position = positions[Campaigns] + buttonTextOffset;
    texts[Quit].position = positions[Quit] + buttonTextOffset;
    texts[Settings].position = positions[Settings] + buttonTextOffset;

    for (const WindowEvent& event : inputEvents) {
        if (!isLeftRelease(event)) {
            continue;
        }
        const Vec2f point = pointOf(event.position);
        if (insideButton(Quit, point)) {
            chooseButton(Quit);
        } else if (insideButton(Campaigns, point)) {
            chooseButton(Campaigns);
        } else if (insideButton(Settings, point)) {
            chooseButton(Settings);
        }
        if (mode != TitleScreen) {
            break;
        }
    }

    logoSprite.size = Vec2f(logo->getSize());
    logoSprite.position = Vec2f(static_cast<float>(resolution.x()) - logoSprite.size.x() - 20.0F, 20.0F);
    // The moor covers the screen, whatever its shape, cut rather than stretched out of proportion.
    if (backdrop != nullptr && backdrop->getId() != 0) {
        const Vec2f image(backdrop->getSize());
        const Vec2f screen(resolution);
        const float fit = std::max(screen.x() / image.x(), screen.y() / image.y());
        backdropSprite.size = image * fit;
        backdropSprite.position = (screen - backdropSprite.size) * 0.5F;
    }
}

void MainMenuRoom::updateCampaigns(float step) {
    campaignTimer += step;
    if (campaignTimer >= scanInterval) {
        campaignTimer = 0.0F;
        scanCampaigns();
    }

    for (const WindowEvent& event : inputEvents) {
        if (event.type == WindowEvent::Wheel && event.wheel != 0) {
            scroll += event.wheel > 0 ? scrollStep : -scrollStep;
        }
    }
    // Clamped before the layout, so that no frame shows the list scrolled past its end.
    const float limit = scrollLimit(campaigns.size());
    scroll = std::clamp(scroll, -limit, limit);

    layOutCampaigns();

    for (const WindowEvent& event : inputEvents) {
        if (!isLeftRelease(event)) {
            continue;
        }
        const Vec2f point = pointOf(event.position);
        if (!confirming.isEmpty()) {
            const auto asked = campaigns.find(confirming);
            if (onText(yesText, point) && asked != campaigns.end()) {
                startCampaign(asked->second, false);
            }
            if (onText(yesText, point) || onText(noText, point)) {
                confirming = String();
            }
            // While the question stands nothing else is clicked.
            continue;
        }
        if (onText(backText, point)) {
            mode = TitleScreen;
            return;
        }
        for (const auto& [path, campaign] : campaigns) {
            const Vec2f& corner = campaign.iconSprite.position;
            const bool onIcon = point.x() >= corner.x() && point.x() <= corner.x() + iconSize &&
                                point.y() >= corner.y() && point.y() <= corner.y() + iconSize;
            const bool saved = campaign.save == SaveState::SAVED;
            if ((onIcon && saved) || (saved && onText(campaign.continueText, point))) {
                startCampaign(campaign, true);
                break;
            }
            if ((onIcon && campaign.save == SaveState::NONE)) {
                startCampaign(campaign, false);
                break;
            }
            if ((onIcon && campaign.save == SaveState::COMPLETED) ||
                (campaign.save != SaveState::NONE && onText(campaign.newGameText, point))) {
                confirming = path;
                setWords(confirmText, "Start " + campaign.name + " anew?");
                break;
            }
        }
    }
}

void MainMenuRoom::startCampaign(const Campaign& campaign, bool continuing) {
    if (application != nullptr) {
        application->startMap(campaign.path, continuing);
    }
}

void MainMenuRoom::readSave(Campaign& campaign) {
    const bool setAside = campaign.save == SaveState::NONE && !campaign.saveText.text.isEmpty();
    campaign.save = SaveState::NONE;
    String file;
    try {
        file = SaveFile::pathFor(SaveFile::campaignOf(campaign.path));
    } catch (const dun::Util::Exception&) {
        // A package whose name cannot name a save file is played without saves.
        setWords(campaign.saveText, String());
        return;
    }
    String why;
    auto save = SaveFile::read(file, campaign.name, campaign.checksum, why);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::fflush(stderr);
        setWords(campaign.saveText, why);
        return;
    }
    if (!save) {
        // The reason a save was set aside stays until the campaign is saved again.
        if (!setAside) {
            setWords(campaign.saveText, String());
        }
        return;
    }
    const float played = saveNumber(*save, "Checkpoint", "playTime");
    const float deaths = saveNumber(*save, "Checkpoint", "deaths");
    if (save->hasSection("Completed")) {
        campaign.save = SaveState::COMPLETED;
        setWords(campaign.saveText,
                 "Completed in " + EndingScreen::formatTime(played) + " with " + deathsText(deaths));
    } else {
        campaign.save = SaveState::SAVED;
        const auto floor = static_cast<std::int64_t>(saveNumber(*save, "Checkpoint", "floor"));
        setWords(campaign.saveText, "Floor " + dun::Util::toString(floor) + ", " +
                                        EndingScreen::formatTime(played) + " played, " + deathsText(deaths));
    }
}

std::vector<MainMenuRoom::String> MainMenuRoom::listMapFolders() {
    if (!mapsPath.isEmpty()) {
        try {
            return dun::System::getAllFiles(mapsPath);
        } catch (const dun::Util::Exception&) {
            DUN_THROW("Maps path does not exist! Please check the config file for \"mapsPath\". [path=" +
                      mapsPath + "]");
        }
    }
    std::vector<String> files;
    // A game folder without maps/ still lists the player's own.
    const String shipped = DataFolders::inGameFolder("maps");
    if (dun::System::pathExists(shipped)) {
        files = dun::System::getAllFiles(shipped);
    }
    const String own = DataFolders::userMapsFolder();
    try {
        if (const std::string why = DataFolders::makeUserMapsFolder(); !why.empty()) {
            DUN_THROW(String(why));
        }
        const std::vector<String> owned = dun::System::getAllFiles(own);
        files.insert(files.end(), owned.begin(), owned.end());
        userMapsReported = false;
    } catch (const dun::Util::Exception& e) {
        // The shipped maps are still there to play: said once, tried again at every scan.
        if (!userMapsReported) {
            userMapsReported = true;
            const std::string why = e.what();
            std::fprintf(stderr, "Your own maps folder could not be made or read! [path=%s]\n%s\n", own.c_str(),
                         why.substr(0, why.find('\n')).c_str());
            std::fflush(stderr);
        }
    }
    return files;
}

void MainMenuRoom::scanCampaigns() {
    const std::vector<String> files = listMapFolders();

    std::set<String> found;
    for (const String& path : files) {
        if (!path.endsWith(mapExtension)) {
            continue;
        }
        found.insert(path);
        if (const auto listed = campaigns.find(path); listed != campaigns.end()) {
            // A game played since the last scan may have saved or ended it.
            readSave(listed->second);
            continue;
        }
        // A player may copy any file into the folder: one that cannot be read is left out and reported
        // once, and read again at the next scan in case it was still being copied or has been replaced.
        Campaign campaign;
        try {
            const bool named = readCampaign(path, campaign);
            reportedFailures.erase(path);
            if (named) {
                Campaign& listed = campaigns.emplace(path, std::move(campaign)).first->second;
                // The record has its final place only now.
                listed.iconSprite.texture = listed.icon.getId() != 0 ? &listed.icon : nullptr;
            }
        } catch (const dun::Util::Exception& e) {
            if (reportedFailures.insert(path).second) {
                std::fprintf(stderr, "A map package was left out of the campaign list! [path=%s]\n%s\n",
                             path.c_str(), e.what());
                std::fflush(stderr);
            }
        }
    }

    std::erase_if(campaigns, [&](const auto& entry) { return !found.contains(entry.first); });
    std::erase_if(reportedFailures, [&](const String& path) { return !found.contains(path); });
}

bool MainMenuRoom::readCampaign(const String& path, Campaign& campaign) {
    // Read straight from the file rather than through the package manager: the menu needs two files of
    // each package, and a package that changes on disk must be read afresh at the next scan.
    dun::Media::Config config;
    config.dataToConfig(dun::Media::Zip::fileFromFileZip(path, "Map.txt"));
    if (!config.hasKey("Settings", "name")) {
        return false;
    }
    campaign.path = path;
    campaign.name = config["Settings"]["name"];
    if (config.hasKey("Settings", "iconImage")) {
        campaign.icon = dun::Media::imageDataToTexture(
            dun::Media::Zip::fileFromFileZip(path, config["Settings"]["iconImage"]), mipmapTextures);
    }
    campaign.iconSprite.size = Vec2f(iconSize, iconSize);
    campaign.iconSprite.linearFilter = false;
    campaign.nameText.font = campaignFont;
    campaign.nameText.text = campaign.name;
    campaign.checksum = config.hasKey("Settings", "checksum") ? config["Settings"]["checksum"] : String();
    for (dun::Graphics::Text* text : {&campaign.saveText, &campaign.continueText, &campaign.newGameText}) {
        text->font = campaignFont;
    }
    campaign.saveText.scale = {0.8F, 0.8F};
    setWords(campaign.continueText, "Continue");
    setWords(campaign.newGameText, "New game");
    readSave(campaign);
    return true;
}

void MainMenuRoom::layOutCampaigns() {
    float row = 0.0F;
    for (auto& [path, campaign] : campaigns) {
        const float y = scroll + rowHeight * row;
        campaign.iconSprite.position = Vec2f(100.0F, y + 100.0F);
        campaign.nameText.position = Vec2f(330.0F, y + 130.0F);
        campaign.saveText.position = Vec2f(330.0F, y + 175.0F);
        campaign.continueText.position = Vec2f(330.0F, y + 240.0F);
        // "New game" takes the place of "Continue" when there is nothing to continue.
        campaign.newGameText.position =
            Vec2f(campaign.save == SaveState::SAVED ? 560.0F : 330.0F, y + 240.0F);
        row += 1.0F;
    }
    // The keys' choice shows in gold: the campaign's name (or the chosen action of a row with a save),
    // "Back", or the question's answer.
    std::size_t at = 0;
    for (auto& [path, campaign] : campaigns) {
        const bool focusedRow = listKeysUsed && at == listFocus;
        const bool offersChoice = campaign.save == SaveState::SAVED;
        campaign.nameText.colour = focusedRow && !offersChoice && campaign.save == SaveState::NONE ? focusColour
                                                                                                  : plainColour;
        campaign.continueText.colour = focusedRow && offersChoice && !newGameFocused ? focusColour : plainColour;
        campaign.newGameText.colour =
            focusedRow && (campaign.save == SaveState::COMPLETED || (offersChoice && newGameFocused)) ? focusColour
                                                                                                     : plainColour;
        ++at;
    }
    backText.colour = listKeysUsed && listFocus >= campaigns.size() ? focusColour : plainColour;
    backText.position = Vec2f(30.0F, static_cast<float>(resolution.y()) - 25.0F);
    yesText.colour = yesFocused ? focusColour : plainColour;
    noText.colour = yesFocused ? plainColour : focusColour;
    // The question in the middle of the screen, its answers below it.
    const Vec2f screen(resolution);
    const float middle = screen.x() * 0.5F;
    confirmCover.first = {0.0F, 0.0F};
    confirmCover.second = screen;
    confirmText.position = Vec2f(middle - confirmText.width * 0.5F, screen.y() * 0.5F - 40.0F);
    confirmNote.position = Vec2f(middle - confirmNote.width * 0.5F, screen.y() * 0.5F);
    yesText.position = Vec2f(middle - 40.0F - yesText.width, screen.y() * 0.5F + 70.0F);
    noText.position = Vec2f(middle + 40.0F, screen.y() * 0.5F + 70.0F);
}

void MainMenuRoom::render() {
    if (overlayCanvas == nullptr) {
        return;
    }
    if (mode == TitleScreen || mode == Options) {
        if (backdropSprite.size.x() > 0.0F) {
            overlayCanvas->addSprite(&backdropSprite);
        }
        overlayCanvas->addSprite(&logoSprite);
        if (mode == Options) {
            options.render(*overlayCanvas);
            return;
        }
        std::vector<const dun::Graphics::Sprite*> sprites;
        animators[Campaigns].renderFlat(sprites);
        animators[Quit].renderFlat(sprites);
        animators[Settings].renderFlat(sprites);
        overlayCanvas->addSprites(sprites);
        overlayCanvas->addText(&texts[Campaigns]);
        overlayCanvas->addText(&texts[Quit]);
        overlayCanvas->addText(&texts[Settings]);
        return;
    }
    for (auto& [path, campaign] : campaigns) {
        overlayCanvas->addSprite(&campaign.iconSprite);
        overlayCanvas->addText(&campaign.nameText);
        if (!campaign.saveText.text.isEmpty()) {
            overlayCanvas->addText(&campaign.saveText);
        }
        if (campaign.save == SaveState::SAVED) {
            overlayCanvas->addText(&campaign.continueText);
        }
        if (campaign.save != SaveState::NONE) {
            overlayCanvas->addText(&campaign.newGameText);
        }
    }
    overlayCanvas->addText(&backText);
    if (!confirming.isEmpty()) {
        overlayCanvas->addRectangle(&confirmCover);
        overlayCanvas->addText(&confirmText);
        overlayCanvas->addText(&confirmNote);
        overlayCanvas->addText(&yesText);
        overlayCanvas->addText(&noText);
    }
}
