/*
 * Checks the main menu room, first through its static hit-box and layout functions, then inside a
 * running engine whose maps folder belongs to each test. The fixture's pass helper fills the
 * shared input event list, calls update once with a step in milliseconds, and empties the list
 * again, so a room sees each event exactly once. Tests that look at the campaign list call
 * openList first; the following pass, even with step 0, performs a scan, and further scans come
 * only after 5000 ms worth of steps. Drawing is checked by clearing the overlay canvas, calling
 * render and comparing the items it receives.
 */
#include "Rooms/MainMenu.h"

#include "Application.h"
#include "DataFolders.h"
#include "Pipeline.h"
#include "System/KeyCode.h"
#include "support/EngineSession.h"
#include "support/FirstLine.h"
#include "support/ScopedVariable.h"
#include "support/SkinFixture.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <thread>

using dun::System::WindowEvent;
using dun::Util::Vec2f;
using String = dun::Util::BasicString<char>;
namespace KeyCode = dun::System::KeyCode;

namespace {

// A press sets flag true and a release false. The position is truncated to whole pixels, so a
// release at (75, 122) reaches the room as y 122 and falls just above the "Campaigns" box, which
// starts at 122.5.
WindowEvent leftButton(float x, float y, bool down) {
    WindowEvent event;
    event.type = WindowEvent::Mouse;
    event.button = WindowEvent::Left;
    event.position = {static_cast<int>(x), static_cast<int>(y)};
    event.flag = down;
    return event;
}

// Stores the notch count, though the scroll test shows each wheel event moves the list 40 pixels
// whatever the count.
WindowEvent wheel(int notches) {
    WindowEvent event;
    event.type = WindowEvent::Wheel;
    event.wheel = notches;
    return event;
}

// Like the mouse, flag true is a press; the menu acts on releases, so most tests pass false.
WindowEvent key(std::int16_t code, bool down) {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = code;
    event.flag = down;
    return event;
}

// The settings lines must end in a newline themselves, as nothing is added before "[Floors]".
std::string mapText(const std::string& settings) {
    return "[Settings]\n" + settings + "[Floors]\n";
}

// The running engine with a maps folder of the test's own.
class MainMenuTest : public testing::Test {
public:
    // The 800 × 600 window and resolution are what every pixel coordinate in these tests assumes;
    // mapsPath points the scans at the test's own folder, which the body creates before any scan
    // runs.
    MainMenuTest() : engine("windowDimensions = { 800, 600 }\nresolution = { 800, 600 }\n") {
        mapsPath = (maps.path() / "maps").string().c_str();
        std::filesystem::create_directories(maps.path() / "maps");
    }

    // Writes a package into the maps folder and returns its path as the scan lists it.
    String package(const std::string& file, const test::ZipEntries& entries) {
        // Members are constructed in declaration order, so maps already exists here and in the
        // constructor body.
        const auto path = maps.path() / "maps" / file;
        test::writeZip(path, entries);
        return String(path.string().c_str());
    }

    // Writes raw bytes, not a zip, and returns the path the same way as package so results compare
    // with campaign keys.
    String file(const std::string& name, const std::string& bytes) {
        return String(maps.write("maps/" + name, bytes).string().c_str());
    }

    // Deleting a package makes the next scan drop it from the list.
    void remove(const String& path) { std::filesystem::remove(path.c_str()); }

    // One pass of the menu with these events, as the Application runs it.
    void pass(MainMenuRoom& menu, float step, std::vector<WindowEvent> events = {}) {
        // Events go in before update and are cleared after it, so a later pass never replays them.
        inputEvents = std::move(events);
        menu.update(step);
        inputEvents.clear();
    }

    // Clicks "Campaigns"; the list's next pass scans at once.
    void openList(MainMenuRoom& menu) {
        // Press and release at (200, 160), inside "Campaigns"; a failed ASSERT here returns only
        // from this helper, not from the calling test.
        pass(menu, 0.0F, {leftButton(200, 160, true), leftButton(200, 160, false)});
        ASSERT_EQ(menu.getMode(), MainMenuRoom::CampaignList);
    }

    // Puts the pointer over a point of the window's client area.
    void pointAt(float x, float y) {
        // The window's screen origin is added to the client point, since SDL_WarpMouseGlobal takes
        // screen coordinates; the check confirms the window now reports the wanted cursor, which
        // hover reads without any event.
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(window->getNativeWindow(), &left, &top);
        SDL_WarpMouseGlobal(left + static_cast<int>(x), top + static_cast<int>(y));
        ASSERT_EQ(window->getCursorPos(), (dun::Util::Vec2i(static_cast<int>(x), static_cast<int>(y))));
    }

    test::TempDir maps;
    test::EngineSession engine;
};

} // namespace

// Edges count as inside: 75.0 and 450.0 hover "Campaigns" while 74.9 and 450.1 do not. The point
// (99, 222.5) is still "Campaigns" because x 99 lies left of "Quit", which starts at 100.
TEST(MainMenu, HoverFollowsTheHitBoxesWithTheirEdges) {
    // "Campaigns" spans x 75 to 450 and y 122.5 to 222.5; "Quit" x 100 to 475 and y 215 to 315.
    const struct {
        Vec2f cursor;
        std::int32_t hover;
    } cases[] = {
        {{75.0F, 122.5F}, 1},
        {{450.0F, 150.0F}, 1},
        {{99.0F, 222.5F}, 1},
        {{74.9F, 150.0F}, 0},
        {{450.1F, 150.0F}, 0},
        {{200.0F, 122.4F}, 0},
        {{99.0F, 222.6F}, 0},
        // Where the boxes overlap, "Quit" wins.
        {{200.0F, 215.0F}, 4},
        {{200.0F, 222.5F}, 4},
        {{100.0F, 315.0F}, 4},
        {{475.0F, 315.0F}, 4},
        {{99.9F, 300.0F}, 0},
        {{475.1F, 300.0F}, 0},
        {{300.0F, 315.1F}, 3},
        // "Options" spans x 125 to 500 and y 307.5 to 407.5, under "Quit", which wins where they overlap;
        // "Editor" under "Quit" is never shown and never hovered.
        {{300.0F, 400.0F}, 3},
        {{125.0F, 320.0F}, 3},
        {{500.0F, 407.5F}, 3},
        {{300.0F, 310.0F}, 4},
        {{124.9F, 350.0F}, 0},
        {{300.0F, 407.6F}, 0},
        {{-1.0F, -1.0F}, 0},
    };
    // hoverAt is static and needs no engine, so this is a plain TEST without the fixture.
    for (const auto& c : cases) {
        EXPECT_EQ(MainMenuRoom::hoverAt(c.cursor), c.hover) << c.cursor.x() << ", " << c.cursor.y();
    }
}

// Each step down the column moves 25 right and 92.5 down: 75 to 100 to 125, and 92.5 to 185 to
// 277.5. "Quit" takes the same place as "Editor". The hit box of "Campaigns" starts 30 below its
// sprite (92.5 + 30 = 122.5) and is as wide as the 375-pixel sprite.
TEST(MainMenu, ButtonsStepDownAnIsometricColumn) {
    const struct {
        MainMenuRoom::Button button;
        Vec2f position;
    } cases[] = {
        {MainMenuRoom::Campaigns, {75.0F, 92.5F}},
        {MainMenuRoom::Editor, {100.0F, 185.0F}},
        {MainMenuRoom::Settings, {125.0F, 277.5F}},
        {MainMenuRoom::Quit, {100.0F, 185.0F}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainMenuRoom::buttonPosition(c.button), c.position) << c.button;
    }
}

// Every button, "Editor" included, has its sprite, tint and label set up, though only three are
// drawn.
TEST_F(MainMenuTest, TheTitleScreenDrawsTheMoorTheLogoAndThreeTintedButtonsWithTheirLabels) {
    MainMenuRoom menu;
    const struct {
        MainMenuRoom::Button button;
        dun::Util::Vec4f tint;
        const char* label;
    } buttons[] = {
        {MainMenuRoom::Campaigns, {1.0F, 0.0F, 0.0F, 1.0F}, "Campaigns"},
        {MainMenuRoom::Editor, {0.0F, 1.0F, 0.0F, 1.0F}, "Editor"},
        {MainMenuRoom::Settings, {0.0F, 0.0F, 1.0F, 1.0F}, "Options"},
        {MainMenuRoom::Quit, {1.0F, 0.0F, 1.0F, 1.0F}, "Quit"},
    };
    for (const auto& b : buttons) {
        const auto sprite = menu.getAnimator(b.button).getSprite();
        EXPECT_EQ(sprite.position, MainMenuRoom::buttonPosition(b.button)) << b.label;
        EXPECT_EQ(sprite.size, Vec2f(375.0F, 210.9F)) << b.label;
        EXPECT_EQ(sprite.colour, b.tint) << b.label;
        EXPECT_EQ(menu.getAnimator(b.button).getSkinName().toStdString(), "titleButton");
        EXPECT_EQ(menu.getButtonText(b.button).text.toStdString(), b.label);
    }

    // The logo's and the backdrop's sizes come with their textures, which a loader thread delivers.
    const auto logoLoaded = [&] {
        // A texture id of 0 means the loader thread has not delivered it yet; the loop below waits
        // at most 1000 × 10 ms, ten seconds.
        return menu.getLogo().texture->getId() != 0 && menu.getBackdrop().texture->getId() != 0;
    };
    for (int i = 0; i < 1000 && !logoLoaded(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(logoLoaded());
    // One pass after the textures arrive lets the room take the logo's and backdrop's sizes from
    // them.
    pass(menu, 10.0F);
    const Vec2f logoSize(menu.getLogo().texture->getSize());
    EXPECT_GT(logoSize.x(), 0.0F);
    EXPECT_EQ(menu.getLogo().size, logoSize);
    // The logo sits 20 pixels in from the right and top edges: x = 800 − width − 20.
    EXPECT_EQ(menu.getLogo().position, Vec2f(800.0F - logoSize.x() - 20.0F, 20.0F));
    // Labels sit at their button's position plus (170, 85): 75 + 170 = 245 and 92.5 + 85 = 177.5;
    // "Quit" 100 + 170 = 270 and 185 + 85 = 270.
    EXPECT_EQ(menu.getButtonText(MainMenuRoom::Campaigns).position, Vec2f(245.0F, 177.5F));
    EXPECT_EQ(menu.getButtonText(MainMenuRoom::Quit).position, Vec2f(270.0F, 270.0F));
    EXPECT_EQ(menu.getButtonText(MainMenuRoom::Settings).position, Vec2f(295.0F, 362.5F));
    // The moor fills the 800 × 600 screen, its proportions kept.
    const Vec2f backdrop = menu.getBackdrop().size;
    EXPECT_GE(backdrop.x(), 800.0F);
    EXPECT_GE(backdrop.y(), 600.0F);
    // Covering scale: one side matches the screen exactly and the other is at least as large.
    EXPECT_TRUE(backdrop.x() == 800.0F || backdrop.y() == 600.0F);

    // Cleared first so the counts below hold only what this render adds.
    overlayCanvas->clear();
    menu.render();
    using Kind = dun::Graphics::Canvas::Kind;
    const auto& items = overlayCanvas->getItems();
    // Backdrop, logo, then the buttons in screen order "Campaigns" (red), "Quit" (magenta),
    // "Options" (blue), then their three labels in that order; "Editor" is neither drawn nor
    // labelled.
    EXPECT_EQ(overlayCanvas->getKinds(), (std::vector<Kind>{Kind::Sprite, Kind::Sprite, Kind::Sprite, Kind::Sprite,
                                                            Kind::Sprite, Kind::Text, Kind::Text, Kind::Text}));
    ASSERT_EQ(items.size(), 8U);
    EXPECT_EQ(items[0], &menu.getBackdrop());
    EXPECT_EQ(items[1], &menu.getLogo());
    EXPECT_EQ(static_cast<const dun::Graphics::Sprite*>(items[2])->colour, (dun::Util::Vec4f(1, 0, 0, 1)));
    EXPECT_EQ(static_cast<const dun::Graphics::Sprite*>(items[3])->colour, (dun::Util::Vec4f(1, 0, 1, 1)));
    EXPECT_EQ(static_cast<const dun::Graphics::Sprite*>(items[4])->colour, (dun::Util::Vec4f(0, 0, 1, 1)));
    EXPECT_EQ(items[5], &menu.getButtonText(MainMenuRoom::Campaigns));
    EXPECT_EQ(items[6], &menu.getButtonText(MainMenuRoom::Quit));
    EXPECT_EQ(items[7], &menu.getButtonText(MainMenuRoom::Settings));
}

// At 24 frames a second, 100 ms is 2.4 frames and advances a button by two.
TEST_F(MainMenuTest, TheHoveredButtonPlaysWhileTheOthersRestOnFrameTwenty) {
    MainMenuRoom menu;
    const auto frames = [&] {
        return std::vector<int>{menu.getAnimator(MainMenuRoom::Campaigns).getCurrentFrame(),
                                menu.getAnimator(MainMenuRoom::Editor).getCurrentFrame(),
                                menu.getAnimator(MainMenuRoom::Settings).getCurrentFrame(),
                                menu.getAnimator(MainMenuRoom::Quit).getCurrentFrame()};
    };
    // 24 frames a second: 100 ms moves a playing button two frames on.
    pointAt(200, 160);
    pass(menu, 100.0F);
    // No events were passed; hover comes from the cursor warped by pointAt.
    EXPECT_EQ(menu.getHover(), 1);
    EXPECT_EQ(frames(), (std::vector<int>{2, 20, 20, 20}));

    // Nothing hovered: no frame is set, every button plays on from where it was.
    pointAt(700, 500);
    pass(menu, 100.0F);
    EXPECT_EQ(menu.getHover(), 0);
    EXPECT_EQ(frames(), (std::vector<int>{4, 22, 22, 22}));

    // The loop wraps "Quit" from 22 to 0; the three others rest again.
    pointAt(300, 280);
    pass(menu, 100.0F);
    EXPECT_EQ(menu.getHover(), 4);
    // "Quit" went from 22 by two frames to 24, which wraps to 0, while the hovered-away
    // "Campaigns" is set back to 20.
    EXPECT_EQ(frames(), (std::vector<int>{20, 20, 20, 0}));
}

// (300, 280) is inside "Quit", and (200, 218) lies where "Quit" overlaps "Campaigns", so both
// releases end the game.
TEST_F(MainMenuTest, ReleasingTheLeftButtonChoosesWhatItIsOver) {
    const struct {
        std::vector<WindowEvent> events;
        bool running;
        MainMenuRoom::Mode mode;
    } cases[] = {
        // Pressing alone does nothing; only the release counts.
        {{leftButton(300, 280, true)}, true, MainMenuRoom::TitleScreen},
        {{leftButton(300, 280, false)}, false, MainMenuRoom::TitleScreen},
        {{leftButton(200, 218, false)}, false, MainMenuRoom::TitleScreen},
        {{leftButton(200, 160, false)}, true, MainMenuRoom::CampaignList},
        {{leftButton(75, 122, false)}, true, MainMenuRoom::TitleScreen},
        // Other buttons and other events leave the title screen alone.
        {{[] {
             auto e = leftButton(200, 160, false);
             e.button = WindowEvent::Right;
             return e;
         }()},
         true,
         MainMenuRoom::TitleScreen},
        {{wheel(1)}, true, MainMenuRoom::TitleScreen},
    };
    for (const auto& c : cases) {
        // Each case starts with running set and a fresh menu, since a "Quit" case clears the flag.
        running = true;
        MainMenuRoom menu;
        pass(menu, 0.0F, c.events);
        // The index of the failing case in the table.
        EXPECT_EQ(bool(running), c.running) << &c - cases;
        EXPECT_EQ(menu.getMode(), c.mode) << &c - cases;
        if (c.mode == MainMenuRoom::CampaignList) {
            // Entering the list sets the timer to scanInterval, which is why its next pass scans
            // at once.
            EXPECT_EQ(menu.getCampaignTimer(), MainMenuRoom::scanInterval);
        }
    }
}

TEST_F(MainMenuTest, KeysSwitchFullscreenQuitAndApplyTheCommandLineAgain) {
    MainMenuRoom menu;
    // Presses do nothing, and Control + Alt + D belongs to the game room only.
    pass(menu, 10.0F,
         {key(KeyCode::F11, true), key(KeyCode::Escape, true), key(KeyCode::LeftControl, true),
          key(KeyCode::LeftAlt, true), key(KeyCode::D, true), key(KeyCode::D, false)});
    // Only the F11 release below switches fullscreen; each release toggles it.
    EXPECT_FALSE(fullscreen);
    EXPECT_TRUE(running);
    EXPECT_FALSE(developerMode);

    pass(menu, 10.0F, {key(KeyCode::F11, false)});
    EXPECT_TRUE(fullscreen);
    pass(menu, 10.0F, {key(KeyCode::F11, false)});
    EXPECT_FALSE(fullscreen);

    // After Enter the map argument shows up as the application's map address and the dev argument
    // turns developer mode on.
    commandLine = {"dunmoor", "map=maps/Crypt.dmap", "dev=qx7"};
    pass(menu, 10.0F, {key(KeyCode::Enter, false)});
    EXPECT_EQ(application->getMapAddress().toStdString(), "maps/Crypt.dmap");
    EXPECT_TRUE(developerMode);

    // On the campaign list Escape goes back to the title, where it ends the game.
    openList(menu);
    // Escape is handled per mode: on the list it only returns to the title, leaving running set.
    pass(menu, 10.0F, {key(KeyCode::Escape, false)});
    EXPECT_TRUE(running);
    EXPECT_EQ(menu.getMode(), MainMenuRoom::TitleScreen);
    pass(menu, 10.0F, {key(KeyCode::Escape, false)});
    EXPECT_FALSE(running);
}

// Down steps through the shown buttons in screen order: "Campaigns" (1), "Quit" (4), "Options"
// (3); Up runs the other way.
TEST_F(MainMenuTest, TheKeysAloneReachTheListTheOptionsAndACampaign) {
    const String barrow = package("Barrow.dmap", {{"Map.txt", mapText("name = Barrow\n")}});
    MainMenuRoom menu;
    pointAt(700, 550);
    // Down chooses "Campaigns" first and shows it as hovered; down again "Quit", then "Options".
    pass(menu, 10.0F, {key(KeyCode::Down, false)});
    EXPECT_EQ(menu.getHover(), 1);
    pass(menu, 10.0F, {key(KeyCode::Down, false), key(KeyCode::Down, false)});
    EXPECT_EQ(menu.getHover(), 3);
    pass(menu, 10.0F, {key(KeyCode::Enter, false)});
    ASSERT_EQ(menu.getMode(), MainMenuRoom::Options);
    EXPECT_TRUE(menu.getOptions().isOpen());
    pass(menu, 10.0F, {key(KeyCode::Escape, false)});
    ASSERT_EQ(menu.getMode(), MainMenuRoom::TitleScreen);
    EXPECT_TRUE(running);

    // Up from "Options" past "Quit" to "Campaigns", and in.
    pass(menu, 10.0F, {key(KeyCode::Up, false), key(KeyCode::Up, false), key(KeyCode::Enter, false)});
    ASSERT_EQ(menu.getMode(), MainMenuRoom::CampaignList);
    // The scan due on entering the list happens here.
    pass(menu, 0.0F);
    ASSERT_EQ(menu.getCampaigns().size(), 1U);
    // The list's rows are its campaigns and then "Back".
    pass(menu, 10.0F, {key(KeyCode::Down, false)});
    // With one campaign, row 1 is "Back", so Enter returns to the title.
    EXPECT_EQ(menu.getListFocus(), 1U);
    pass(menu, 10.0F, {key(KeyCode::Enter, false)});
    ASSERT_EQ(menu.getMode(), MainMenuRoom::TitleScreen);

    // The hover is still on "Campaigns", so Enter opens the list again, and the first Enter there
    // starts Barrow, the only campaign.
    pass(menu, 10.0F, {key(KeyCode::Enter, false)});
    ASSERT_EQ(menu.getMode(), MainMenuRoom::CampaignList);
    pass(menu, 0.0F);
    pass(menu, 10.0F, {key(KeyCode::Enter, false)});
    EXPECT_EQ(application->getMapAddress(), barrow);
}

// The first scan finds the folder empty; later packages wait for the next scan.
TEST_F(MainMenuTest, TheListFollowsThePackagesOfTheMapsFolderAtEachScan) {
    MainMenuRoom menu;
    openList(menu);
    pass(menu, 0.0F);
    EXPECT_TRUE(menu.getCampaigns().empty());

    const String crypt =
        package("Crypt.dmap", {{"Map.txt", mapText("name = The Crypt\niconImage = art/icon.png\n")},
                               {"art/icon.png", test::pngOfColour(4, 2, 10, 20, 30)}});
    const String barrow = package("Barrow.dmap", {{"Map.txt", mapText("name = Barrow\n")}});
    const String unnamed = package("Unnamed.dmap", {{"Map.txt", mapText("title = Nameless\n")}});
    // Neither this text file nor Other.zip is listed: of the five files only the two named .dmap
    // packages end up in the list.
    file("notes.txt", "not a map");
    package("Other.zip", {{"Map.txt", mapText("name = Not a map package\n")}});

    // 4999 ms after the first scan is not yet enough; one more millisecond reaches 5000 and scans.
    pass(menu, 4999.0F);
    EXPECT_TRUE(menu.getCampaigns().empty());
    // A package without a name is left out without a word.
    testing::internal::CaptureStderr();
    pass(menu, 1.0F);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const auto& campaigns = menu.getCampaigns();
    ASSERT_EQ(campaigns.size(), 2U);
    // In path order: Barrow first.
    const auto& first = campaigns.begin()->second;
    EXPECT_EQ(first.path, barrow);
    EXPECT_EQ(first.name.toStdString(), "Barrow");
    EXPECT_EQ(first.nameText.text.toStdString(), "Barrow");
    // Without "iconImage": a white quad of the icon's size.
    EXPECT_EQ(first.iconSprite.texture, nullptr);
    // Icons are 200 × 200 at x 100, rows 250 apart (y 100, then 350), and each name sits at its
    // icon plus (230, 30).
    EXPECT_EQ(first.iconSprite.size, Vec2f(200.0F, 200.0F));
    EXPECT_EQ(first.iconSprite.position, Vec2f(100.0F, 100.0F));
    EXPECT_EQ(first.nameText.position, Vec2f(330.0F, 130.0F));
    const auto& second = std::next(campaigns.begin())->second;
    EXPECT_EQ(second.path, crypt);
    EXPECT_EQ(second.name.toStdString(), "The Crypt");
    ASSERT_NE(second.iconSprite.texture, nullptr);
    EXPECT_EQ(second.iconSprite.texture->getSize(), (dun::Util::Vec2i(4, 2)));
    // Icons are drawn without linear filtering, keeping the 4 × 2 pixels sharp when scaled up.
    EXPECT_FALSE(second.iconSprite.linearFilter);
    EXPECT_EQ(second.iconSprite.size, Vec2f(200.0F, 200.0F));
    EXPECT_EQ(second.iconSprite.position, Vec2f(100.0F, 350.0F));
    EXPECT_EQ(second.nameText.position, Vec2f(330.0F, 380.0F));

    // A package that gained a name, and one that went away, count at the next scan and not before.
    remove(barrow);
    package("Unnamed.dmap", {{"Map.txt", mapText("name = Named at last\n")}});
    // 4000 ms since the last scan changes nothing; 1000 more reaches 5000 and rescans, so the
    // reference to the same container now sees Crypt and the renamed package.
    pass(menu, 4000.0F);
    EXPECT_EQ(campaigns.size(), 2U);
    pass(menu, 1000.0F);
    ASSERT_EQ(campaigns.size(), 2U);
    EXPECT_FALSE(campaigns.contains(barrow));
    EXPECT_EQ(campaigns.at(unnamed).name.toStdString(), "Named at last");
    // With Barrow gone Crypt takes row 0, and the formerly unnamed package moves into row 1 at y
    // 350.
    EXPECT_EQ(campaigns.at(unnamed).iconSprite.position, Vec2f(100.0F, 350.0F));

    overlayCanvas->clear();
    menu.render();
    // Each campaign's icon and name, then "Back".
    ASSERT_EQ(overlayCanvas->getItems().size(), 5U);
    EXPECT_EQ(overlayCanvas->getItems()[0], &campaigns.at(crypt).iconSprite);
    EXPECT_EQ(overlayCanvas->getItems()[1], &campaigns.at(crypt).nameText);
    EXPECT_EQ(overlayCanvas->getItems()[4], &menu.getBackText());
}

// Each case breaks the package differently and names the error text expected in the report.
TEST_F(MainMenuTest, AnUnreadablePackageIsLeftOutReportedOnceAndReadAgainAtTheNextScan) {
    const struct {
        const char* what;
        std::function<void(MainMenuTest&, const std::string&)> write;
        const char* reason;
    } cases[] = {
        {"not a zip",
         [](MainMenuTest& t, const std::string& name) { t.file(name, "this is no zip archive"); },
         "Zip error, could not open file!"},
        {"no Map.txt",
         [](MainMenuTest& t, const std::string& name) {
             // The entry is named map.txt in lower case, so the lookup of Map.txt fails.
             t.package(name, {{"map.txt", mapText("name = A\n")}});
         },
         "Zip error, could not find file in zip!"},
        {"a broken icon",
         [](MainMenuTest& t, const std::string& name) {
             t.package(name,
                       {{"Map.txt", mapText("name = A\niconImage = icon.png\n")}, {"icon.png", "not a png"}});
         },
         "Image decoder error!"},
        {"a missing icon",
         [](MainMenuTest& t, const std::string& name) {
             t.package(name, {{"Map.txt", mapText("name = A\niconImage = icon.png\n")}});
         },
         "Zip error, could not find file in zip!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainMenuRoom menu;
        // Every case uses the same file name and deletes it at the end, so each starts with only
        // its own two packages.
        c.write(*this, "Broken.dmap");
        const String good = package("Good.dmap", {{"Map.txt", mapText("name = Good\n")}});

        testing::internal::CaptureStderr();
        openList(menu);
        pass(menu, 10.0F);
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(menu.getCampaigns().size(), 1U);
        EXPECT_TRUE(menu.getCampaigns().contains(good));
        const std::string path = (maps.path() / "maps" / "Broken.dmap").string();
        // rfind with position 0 returning 0 means the report begins with this line.
        EXPECT_EQ(report.rfind("A map package was left out of the campaign list! [path=" + path + "]\n", 0),
                  0U)
            << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;

        // Still broken: read again, not reported again.
        testing::internal::CaptureStderr();
        // A full interval triggers a rescan that reads the still broken package again but writes
        // nothing.
        pass(menu, 5000.0F);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(menu.getCampaigns().size(), 1U);

        // Mended: listed at the next scan.
        package("Broken.dmap", {{"Map.txt", mapText("name = Mended\n")}});
        pass(menu, 5000.0F);
        ASSERT_EQ(menu.getCampaigns().size(), 2U);
        // Broken.dmap sorts before Good.dmap, so the mended one is first.
        EXPECT_EQ(menu.getCampaigns().begin()->second.name.toStdString(), "Mended");

        remove(String(path.c_str()));
        remove(good);
    }
}

// XDG_DATA_HOME points the player's folder into a temporary directory, and useGameFolder makes the
// shipped maps come from the fixture's folder. With mapsPath empty both folders are scanned; with
// it set only that folder is.
TEST_F(MainMenuTest, TheShippedMapsAndThePlayersOwnAreListedUnlessMapsPathNamesAFolder) {
    test::TempDir data;
    test::ScopedVariable dataHome("XDG_DATA_HOME", data.path().string());
    DataFolders::useGameFolder(maps.path().string().c_str());
    package("Shipped.dmap", {{"Map.txt", mapText("name = Shipped\n")}});
    mapsPath = "";
    {
        MainMenuRoom menu;
        openList(menu);
        pass(menu, 0.0F);
        // The player's folder is made at the first look, empty.
        EXPECT_TRUE(std::filesystem::is_directory(data.path() / "dunmoor" / "maps"));
        ASSERT_EQ(menu.getCampaigns().size(), 1U);
        // A package copied in shows up at the next scan.
        test::writeZip(data.path() / "dunmoor" / "maps" / "Own.dmap", {{"Map.txt", mapText("name = Own\n")}});
        pass(menu, 5000.0F);
        std::set<std::string> names;
        for (const auto& [path, campaign] : menu.getCampaigns()) {
            names.insert(campaign.name.toStdString());
        }
        EXPECT_EQ(names, (std::set<std::string>{"Shipped", "Own"}));
    }
    // Now only the named folder is scanned, so Own.dmap in the player's folder is not listed.
    mapsPath = (maps.path() / "maps").string().c_str();
    {
        MainMenuRoom menu;
        openList(menu);
        pass(menu, 0.0F);
        ASSERT_EQ(menu.getCampaigns().size(), 1U);
        EXPECT_EQ(menu.getCampaigns().begin()->second.name.toStdString(), "Shipped");
    }
    // Resets the game folder so later tests do not scan this one's.
    DataFolders::useGameFolder("");
}

TEST_F(MainMenuTest, AMissingMapsFolderEndsWithTheMessage) {
    const std::string missing = (maps.path() / "nowhere").string();
    // Both a path that does not exist and a regular file give the same message, ending in the path
    // checked.
    const std::string notAFolder = file("plain.txt", "a file").c_str();
    for (const std::string& path : {missing, notAFolder}) {
        mapsPath = path.c_str();
        MainMenuRoom menu;
        openList(menu);
        // The check runs on the first pass after openList, where the scan happens.
        EXPECT_EQ(test::firstLine([&] { pass(menu, 0.0F); }, "[File=src/Rooms/MainMenu"),
                  "Maps path does not exist! Please check the config file for \"mapsPath\". [path=" + path +
                      "]");
    }
}

// The limit grows by 225 per campaign from 50: with 5, 50 + 5 × 225 = 1175. The scroll runs from
// −limit to +limit.
TEST_F(MainMenuTest, TheWheelScrollsTheListWithinItsLimits) {
    const struct {
        int campaigns;
        float limit;
    } cases[] = {{0, 50.0F}, {1, 275.0F}, {5, 1175.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.campaigns);
        for (int i = 0; i < c.campaigns; ++i) {
            package("Map" + std::to_string(i) + ".dmap", {{"Map.txt", mapText("name = Map\n")}});
        }
        MainMenuRoom menu;
        openList(menu);
        pass(menu, 0.0F);
        ASSERT_EQ(menu.getCampaigns().size(), static_cast<std::size_t>(c.campaigns));

        // Each event moves 40 pixels whatever its notches.
        pass(menu, 0.0F, {wheel(1), wheel(1)});
        EXPECT_EQ(menu.getScroll(), std::min(80.0F, c.limit));
        pass(menu, 0.0F, {wheel(-3)});
        EXPECT_EQ(menu.getScroll(), std::min(80.0F, c.limit) - 40.0F);

        // 40 × 40 = 1600 overshoots every limit here, so the scroll clamps; 80 steps down clamps
        // at −limit.
        pass(menu, 0.0F, std::vector<WindowEvent>(40, wheel(1)));
        EXPECT_EQ(menu.getScroll(), c.limit);
        pass(menu, 0.0F, std::vector<WindowEvent>(80, wheel(-1)));
        EXPECT_EQ(menu.getScroll(), -c.limit);
        if (c.campaigns > 0) {
            // Rows follow the scroll, 250 pixels apart.
            const auto& last = std::prev(menu.getCampaigns().end())->second;
            // Rows move with the scroll itself: y = 100 + 250 × index + scroll, so five campaigns
            // at −1175 put the last row at −1175 + 1000 + 100 = −75.
            EXPECT_EQ(last.iconSprite.position.y(),
                      -c.limit + 250.0F * static_cast<float>(c.campaigns - 1) + 100.0F);
        }
        // Removed so the next case counts only its own packages.
        for (int i = 0; i < c.campaigns; ++i) {
            std::filesystem::remove(maps.path() / "maps" / ("Map" + std::to_string(i) + ".dmap"));
        }
    }
}

// Icon bounds are inclusive: (300, 550) starts B, (301, 550) misses, (200, 320) falls in the gap
// between the rows, and the press at (200, 450) is ignored because only releases count.
TEST_F(MainMenuTest, ReleasingTheLeftButtonOnAnIconStartsThatCampaign) {
    package("A.dmap", {{"Map.txt", mapText("name = A\n")}});
    const String second = package("B.dmap", {{"Map.txt", mapText("name = B\n")}});
    MainMenuRoom menu;
    openList(menu);
    pass(menu, 0.0F);
    // B's icon spans (100, 350) to (300, 550).
    pass(menu, 0.0F, {leftButton(301, 550, false), leftButton(200, 320, false), leftButton(200, 450, true)});
    EXPECT_TRUE(application->getMapAddress().isEmpty());
    pass(menu, 0.0F, {leftButton(300, 550, false)});
    EXPECT_EQ(application->getMapAddress(), second);

    // Scrolled up by 40, the same point is outside.
    application->startMap("");
    // Wheel −1 lifts the rows by 40, so B's icon spans y 310 to 510 and 550 falls below it.
    pass(menu, 0.0F, {wheel(-1), leftButton(300, 550, false)});
    EXPECT_TRUE(application->getMapAddress().isEmpty());
}

TEST_F(MainMenuTest, TheApplicationOpensOnTheMenuAndComesBackToIt) {
    // Updates until one actually advances the room (a positive step) or the pending room is taken
    // up, giving up after 400.
    const auto nextDuePass = [] {
        for (int pass = 0; pass < 400; ++pass) {
            application->update();
            if (application->getStep() > 0 || application->getPendingRoom() == nullptr) {
                return;
            }
        }
    };
    // The first due pass only asks for the menu; a later one makes it current.
    while (application->getPendingRoom() == nullptr) {
        application->update();
    }
    // A requested room is held as pending and only becomes current on a later due pass.
    EXPECT_EQ(application->getCurrentRoom(), nullptr);
    EXPECT_NE(dynamic_cast<MainMenuRoom*>(application->getPendingRoom()), nullptr);
    nextDuePass();
    auto* menu = dynamic_cast<MainMenuRoom*>(application->getCurrentRoom());
    ASSERT_NE(menu, nullptr);

    application->backToMenu();
    ASSERT_NE(application->getPendingRoom(), nullptr);
    nextDuePass();
    EXPECT_NE(dynamic_cast<MainMenuRoom*>(application->getCurrentRoom()), nullptr);
    // backToMenu makes a new menu rather than reusing the earlier instance.
    EXPECT_NE(application->getCurrentRoom(), menu);
}
