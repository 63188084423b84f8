// The options screen on the running engine: keys and the mouse change the settings at once, the player's
// file keeps exactly what changed, a binding another action has is refused, and "Reset to defaults" gives
// everything back.
#include "OptionsScreen.h"

#include "MenuInput.h"
#include "Pipeline.h"
#include "System/KeyCode.h"
#include "UserSettings.h"
#include "support/EngineSession.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using dun::System::WindowEvent;
namespace KeyCode = dun::System::KeyCode;

namespace {

WindowEvent keyEvent(std::int16_t code, bool down) {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = code;
    event.flag = down;
    return event;
}

class OptionsScreenTest : public testing::Test {
protected:
    OptionsScreenTest() : engine("windowDimensions = { 800, 600 }\nresolution = { 800, 600 }\n") {
        // A bare game folder's settings, and the player's file in the test's own folder.
        folderSettings() = dun::Media::Config();
        const auto package = dataPackage;
        applySettings(folderSettings());
        // The settings name the package beside a game; the tests' engine reads the build's.
        dataPackage = package;
        playerSettings().load((home.path() / "config.txt").string().c_str());
        options.open();
    }

    ~OptionsScreenTest() override {
        playerSettings() = UserSettings();
        folderSettings() = dun::Media::Config();
        applySettings(folderSettings());
    }

    // Each key pressed and let go, one pass each.
    void keys(const std::vector<std::int16_t>& codes) {
        for (const std::int16_t code : codes) {
            options.update({keyEvent(code, true), keyEvent(code, false)});
        }
    }

    std::string playerFile() const {
        std::ifstream in(home.path() / "config.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    test::TempDir home;
    test::EngineSession engine;
    OptionsScreen options;
};

TEST_F(OptionsScreenTest, KeysChangeVolumesAndBindingsAtOnceAndThePlayersFileKeepsOnlyThat) {
    ASSERT_EQ(options.getFocus(), OptionsScreen::MUSIC);
    // What a running game set for itself stays: a map's tile scale, the folders, the package.
    worldScale = {64.0f, 64.0f};
    mapsPath = "elsewhere";
    const auto package = dataPackage;
    keys({KeyCode::Left});
    EXPECT_FLOAT_EQ(musicVolume, 0.9f);
    EXPECT_EQ(worldScale, dun::Util::Vec2f(64.0f, 64.0f));
    EXPECT_EQ(mapsPath.toStdString(), "elsewhere");
    EXPECT_EQ(dataPackage, package);
    // The bound movement keys move the focus as the arrows do; the top holds at 100.
    keys({KeyCode::S, KeyCode::Left, KeyCode::Left, KeyCode::Left, KeyCode::Right});
    EXPECT_EQ(options.getFocus(), OptionsScreen::EFFECTS);
    EXPECT_FLOAT_EQ(effectsVolume, 0.8f);
    EXPECT_EQ(options.getValue(OptionsScreen::EFFECTS).text.toStdString(), "< 80 % >");

    // "Move up", chosen, waits for a key: I takes it.
    keys({KeyCode::Down, KeyCode::Down, KeyCode::Down, KeyCode::Enter});
    ASSERT_EQ(options.getFocus(), OptionsScreen::MOVE_UP);
    EXPECT_TRUE(options.isCapturing());
    EXPECT_EQ(options.getNote().toStdString(), "Press a key for Move up; Escape keeps W");
    keys({KeyCode::I});
    EXPECT_FALSE(options.isCapturing());
    EXPECT_EQ(keyMoveUp, KeyCode::I);
    EXPECT_EQ(playerFile().find("keyMoveUp = I\n") != std::string::npos, true) << playerFile();
    EXPECT_NE(playerFile().find("musicVolume = 90\n"), std::string::npos) << playerFile();
    EXPECT_NE(playerFile().find("effectsVolume = 80\n"), std::string::npos) << playerFile();
    EXPECT_EQ(playerFile().find("keyMoveDown"), std::string::npos) << "only what changed";

    // A key another action has is refused with a word; Escape keeps the binding as it was.
    keys({KeyCode::Enter, KeyCode::Q});
    EXPECT_EQ(options.getNote().toStdString(), "Q is already bound to Previous weapon.");
    EXPECT_EQ(keyMoveUp, KeyCode::I);
    keys({KeyCode::Enter, KeyCode::Escape});
    EXPECT_FALSE(options.isCapturing());
    EXPECT_TRUE(options.isOpen());
    EXPECT_EQ(keyMoveUp, KeyCode::I);

    // Up from the top wraps to "Back"; one more up is "Reset to defaults".
    keys({KeyCode::Up, KeyCode::Up, KeyCode::Up, KeyCode::Up, KeyCode::Up, KeyCode::Up});
    ASSERT_EQ(options.getFocus(), OptionsScreen::RESET);
    keys({KeyCode::Enter});
    EXPECT_FLOAT_EQ(musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(effectsVolume, 1.0f);
    EXPECT_EQ(keyMoveUp, KeyCode::W);
    EXPECT_EQ(playerFile().find('='), std::string::npos) << playerFile();

    // The pad's part shows beside the keys it has no binding of its own for.
    EXPECT_EQ(options.getPadValue(OptionsScreen::INVENTORY).text.toStdString(), "Pad: Y");
    EXPECT_EQ(options.getPadValue(OptionsScreen::PAUSE).text.toStdString(), "Pad: Start");

    keys({KeyCode::Escape});
    EXPECT_FALSE(options.isOpen());
}

TEST_F(OptionsScreenTest, TheMouseAndTheWheelChangeTheValueTheyPointAt) {
    const auto& value = options.getValue(OptionsScreen::MUSIC);
    const auto at = [](float x, float y) { return dun::Util::Vector<int, 2>(static_cast<int>(x), static_cast<int>(y)); };
    WindowEvent click;
    click.type = WindowEvent::Mouse;
    click.button = WindowEvent::Left;
    click.position = at(value.position.x() + 2.0f, value.position.y() - 5.0f);
    options.update({click});
    EXPECT_FLOAT_EQ(musicVolume, 0.9f) << "left of the value's middle lowers it";

    WindowEvent turn;
    turn.type = WindowEvent::Wheel;
    turn.wheel = -1;
    const auto& effects = options.getLabel(OptionsScreen::EFFECTS);
    turn.position = at(effects.position.x() + 5.0f, effects.position.y() - 5.0f);
    options.update({turn, turn});
    EXPECT_EQ(options.getFocus(), OptionsScreen::EFFECTS);
    EXPECT_FLOAT_EQ(effectsVolume, 0.8f);

    const auto& back = options.getLabel(OptionsScreen::BACK);
    click.position = at(back.position.x() + 5.0f, back.position.y() - 5.0f);
    options.update({click});
    EXPECT_FALSE(options.isOpen());
}

TEST(OptionsScreen, WindowSizesAreTheCommonOnesThatFitWithTheCurrentAmongThem) {
    using Size = dun::Util::Vector<int, 2>;
    const struct {
        Size screen;
        Size current;
        std::vector<Size> sizes;
    } cases[] = {
        {{1024, 768}, {800, 600}, {{800, 600}, {1024, 768}}},
        {{1280, 1024}, {1000, 700}, {{800, 600}, {1000, 700}, {1024, 768}, {1280, 720}, {1280, 800}, {1280, 1024}}},
        {{640, 480}, {640, 480}, {{640, 480}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OptionsScreen::windowSizes(c.screen, c.current), c.sizes) << &c - cases;
    }
}

TEST(MenuInput, KeysReleasedAskTheMenuToMoveChooseOrGoBack) {
    using Action = MenuInput::Action;
    const struct {
        std::int16_t key;
        bool down;
        Action action;
    } cases[] = {
        {KeyCode::Up, false, Action::UP},       {KeyCode::W, false, Action::UP},
        {KeyCode::S, false, Action::DOWN},      {KeyCode::Left, false, Action::LEFT},
        {KeyCode::D, false, Action::RIGHT},     {KeyCode::Enter, false, Action::CHOOSE},
        {KeyCode::Escape, false, Action::BACK}, {KeyCode::Enter, true, Action::NONE},
        {KeyCode::X, false, Action::NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuInput::actionOf(keyEvent(c.key, c.down)), c.action) << c.key;
    }
    // The pad's d-pad, A and B, let go.
    const struct {
        std::uint8_t button;
        Action action;
    } pad[] = {{WindowEvent::PadDown, Action::DOWN}, {WindowEvent::PadA, Action::CHOOSE},
               {WindowEvent::PadB, Action::BACK}, {WindowEvent::PadY, Action::NONE}};
    for (const auto& c : pad) {
        WindowEvent event;
        event.type = WindowEvent::PadButton;
        event.button = c.button;
        EXPECT_EQ(MenuInput::actionOf(event), c.action) << int(c.button);
        event.flag = true;
        EXPECT_EQ(MenuInput::actionOf(event), Action::NONE) << int(c.button);
    }
}

} // namespace
