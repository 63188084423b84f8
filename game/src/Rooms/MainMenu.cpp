#include "Rooms/MainMenu.h"

#include "Application.h"
#include "Audio/DeviceContext.h"
#include "Graphics/Canvas.h"
#include "Isometric.h"
#include "Media/Config.h"
#include "Media/ImageFactory.h"
#include "Media/Zip.h"
#include "Pipeline.h"
#include "System/Filesystem.h"
#include "System/KeyCode.h"
#include "Utilities/Exception.h"
#include "utilities/Throw.h"

#include <algorithm>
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

    const char* const labels[ButtonCount] = {"Campaigns", "Editor", "Settings", "Quit"};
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

    // The texture arrives from a loader thread; the title screen takes its size on each pass.
    logo = &textures[logoImage].getTexture();
    logoSprite.texture = logo;
    logoSprite.size = Vec2f(logo->getSize());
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
    return 0;
}

float MainMenuRoom::scrollLimit(std::size_t campaignCount) {
    return (static_cast<float>(campaignCount) * 450.0F + 100.0F) / 2.0F;
}

void MainMenuRoom::update(float step) {
    handleKeys();
    if (mode == TitleScreen) {
        updateTitleScreen(step);
    } else {
        updateCampaigns(step);
    }
    if (auto* audio = dun::Audio::DeviceContext::getProcessContext()) {
        audio->setListenerPosition(0.0F, 0.0F, 0.0F);
    }
}

void MainMenuRoom::handleKeys() {
    for (const WindowEvent& event : inputEvents) {
        if (event.type != WindowEvent::Key || event.flag) {
            continue;
        }
        if (event.key == KeyCode::F11) {
            fullscreen = !fullscreen;
        } else if (event.key == KeyCode::Escape) {
            running = false;
        } else if (event.key == KeyCode::Enter) {
            applyCommandLine();
        }
    }
}

void MainMenuRoom::updateTitleScreen(float step) {
    for (Animator& animator : animators) {
        animator.update(step);
    }

    const Vec2f cursor = window != nullptr ? pointOf(window->getCursorPos()) : Vec2f(-1.0F, -1.0F);
    hover = hoverAt(cursor);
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

    for (const WindowEvent& event : inputEvents) {
        if (!isLeftRelease(event)) {
            continue;
        }
        const Vec2f point = pointOf(event.position);
        if (insideButton(Quit, point)) {
            running = false;
        } else if (insideButton(Campaigns, point)) {
            mode = CampaignList;
            // The list is scanned on its first pass.
            campaignTimer = scanInterval;
        }
    }

    logoSprite.size = Vec2f(logo->getSize());
    logoSprite.position = Vec2f(static_cast<float>(resolution.x()) - logoSprite.size.x() - 20.0F, 20.0F);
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
        for (const auto& [path, campaign] : campaigns) {
            const Vec2f& corner = campaign.iconSprite.position;
            if (point.x() >= corner.x() && point.x() <= corner.x() + iconSize && point.y() >= corner.y() &&
                point.y() <= corner.y() + iconSize) {
                application->startMap(path);
                break;
            }
        }
    }
}

void MainMenuRoom::scanCampaigns() {
    std::vector<String> files;
    try {
        files = dun::System::getAllFiles(mapsPath);
    } catch (const dun::Util::Exception&) {
        DUN_THROW("Maps path does not exist! Please check the config file for \"mapsPath\". [path=" +
                  mapsPath + "]");
    }

    std::set<String> found;
    for (const String& path : files) {
        if (!path.endsWith(mapExtension)) {
            continue;
        }
        found.insert(path);
        if (campaigns.contains(path)) {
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
    return true;
}

void MainMenuRoom::layOutCampaigns() {
    float row = 0.0F;
    for (auto& [path, campaign] : campaigns) {
        const float y = scroll + rowHeight * row;
        campaign.iconSprite.position = Vec2f(100.0F, y + 100.0F);
        campaign.nameText.position = Vec2f(330.0F, y + 130.0F);
        row += 1.0F;
    }
}

void MainMenuRoom::render() {
    if (overlayCanvas == nullptr) {
        return;
    }
    if (mode == TitleScreen) {
        overlayCanvas->addSprite(&logoSprite);
        std::vector<const dun::Graphics::Sprite*> sprites;
        animators[Campaigns].renderFlat(sprites);
        animators[Quit].renderFlat(sprites);
        overlayCanvas->addSprites(sprites);
        overlayCanvas->addText(&texts[Campaigns]);
        overlayCanvas->addText(&texts[Quit]);
        return;
    }
    for (auto& [path, campaign] : campaigns) {
        overlayCanvas->addSprite(&campaign.iconSprite);
        overlayCanvas->addText(&campaign.nameText);
    }
}
