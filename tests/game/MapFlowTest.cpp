#include "Application.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "System/KeyCode.h"
#include "System/Window.h"
#include "support/MapFixture.h"
#include "support/SkinFixture.h"
#include "support/ZipWriter.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using dun::System::WindowEvent;
using dun::Util::Vec2f;
using test::replaceLine;

namespace {

WindowEvent escape() {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = dun::System::KeyCode::Escape;
    event.flag = true;
    return event;
}

WindowEvent leftClick(const Vec2f& at) {
    WindowEvent event;
    event.type = WindowEvent::Mouse;
    event.button = WindowEvent::Left;
    event.flag = true;
    event.position = {static_cast<int>(at.x()), static_cast<int>(at.y())};
    return event;
}

// Two floors, 0 and 1, and an Application whose current floor the map follows. The screen images come
// from the real data package, so the pause buttons have their sizes.
class MapFlowTest : public testing::Test {
protected:
    MapFlowTest() {
        running = true;
        resolution = {800, 600};
        inputEvents.clear();
        takePendingWorkerException();
        window = std::make_unique<dun::System::Window>("MapFlow", dun::Util::Vec2i(64, 64));
        textureManager.createContexts(*window);
        dataPackage = (std::string(DUN_RUNTIME_DIR) + "/dunmoor.dp:").c_str();
        application = std::make_unique<Application>(
            Application::Clock{.count = [] { return 0; }, .frequency = 1000, .sleep = [](float) {}});
    }
    ~MapFlowTest() override {
        map.reset();
        application.reset();
        textureManager.clear();
        textureManager.deleteContexts();
        window.reset();
        packageManager.clear();
        dataPackage = "dunmoor.dp:";
        inputEvents.clear();
        worldScale = worldScaleInverse = {1.0f, 1.0f};
        takePendingWorkerException();
    }

    void load(const std::string& fade) {
        std::string text = replaceLine(test::plainMapText, "floorFadeTime = 0", "floorFadeTime = " + fade);
        text = replaceLine(text, "Ground = 0",
                           "Ground = 0\nCave = 1\n[Cave]\ndimensions = { 2, 2 }\nfloorBinary = ground.txt");
        folder = std::make_unique<test::MapFolder>(text);
        map = std::make_unique<Map>(failures.reporter());
        map->load(folder->address().c_str());
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (map->getState() != Map::Playing && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(map->getState(), Map::Playing) << failures.waitForFirstLine();
    }

    void frame(const std::vector<WindowEvent>& events = {}, float time = 16.0f) {
        inputEvents = events;
        map->update(time);
    }

    test::FailureCatcher failures;
    std::unique_ptr<test::MapFolder> folder;
    std::unique_ptr<Map> map;
};

} // namespace

TEST_F(MapFlowTest, TheFirstFrameShowsTheApplicationsFloorWithoutAFade) {
    application->setCurrentFloor(1);
    load("500");
    frame();
    EXPECT_EQ(map->getState(), Map::Playing);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(1));
    EXPECT_EQ(map->getCurrentFloorId(), 1);
}

TEST_F(MapFlowTest, AFloorSwitchFadesOutForTheFadeTime) {
    load("100");
    frame();
    ASSERT_EQ(map->getCurrentFloor(), map->findFloor(0));
    application->setCurrentFloor(1);
    frame({}, 40.0f);
    EXPECT_EQ(map->getState(), Map::FloorFade);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(0));
    frame({}, 40.0f);
    // The fade shows how far it has come.
    EXPECT_FLOAT_EQ(map->getFadeRectangle().colour.w(), 0.4f);
    EXPECT_EQ(map->getFadeRectangle().second, Vec2f(800.0f, 600.0f));
    frame({}, 40.0f);
    EXPECT_EQ(map->getState(), Map::Playing);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(1));
    EXPECT_EQ(map->getFadeRectangle().colour.w(), 0.0f);
}

TEST_F(MapFlowTest, WithNoFadeTimeTheSwitchHappensInTheFrameItIsAskedFor) {
    load("0");
    frame();
    application->setCurrentFloor(1);
    frame();
    EXPECT_EQ(map->getState(), Map::Playing);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(1));
}

TEST_F(MapFlowTest, PauseScreen) {
    load("0");
    frame();
    frame({escape()});
    ASSERT_EQ(map->getState(), Map::Paused);
    frame();
    ASSERT_TRUE(test::waitForTexture(textureManager[dataPackage + "images/resumeGame.png"]));
    ASSERT_TRUE(test::waitForTexture(textureManager[dataPackage + "images/backToMenu.png"]));
    frame();
    const auto& resume = map->getResumeButton();
    const auto& back = map->getBackButton();
    ASSERT_GT(resume.size.x(), 0.0f);
    // Centred, the resume button above the back button, 20 apart around the middle.
    const float half = (resume.size.y() + back.size.y()) / 2.0f;
    EXPECT_EQ(resume.position, Vec2f((800.0f - resume.size.x()) * 0.5f, (600.0f - (half + 20.0f)) * 0.5f));
    EXPECT_EQ(back.position, Vec2f((800.0f - back.size.x()) * 0.5f, (600.0f + (half + 20.0f)) * 0.5f));

    // A click beside the buttons keeps the pause; Escape ends it, and so does the resume button.
    frame({leftClick({resume.position.x() - 2.0f, resume.position.y()})});
    EXPECT_EQ(map->getState(), Map::Paused);
    frame({escape()});
    EXPECT_EQ(map->getState(), Map::Playing);
    frame({escape()});
    frame({leftClick(resume.position + resume.size)});
    EXPECT_EQ(map->getState(), Map::Playing);
}

TEST_F(MapFlowTest, TheLoadingBarShowsTheShareOfStepsDone) {
    test::TempDir dir;
    const auto package = dir.path() / "Test.dmap";
    test::writeZip(package,
                   {{"Map.txt", test::withChecksum(test::plainMapText)}, {"ground.txt", "0 0\n0 0\n"}});
    map = std::make_unique<Map>(failures.reporter());
    {
        // Held by the test, the package keeps the loader at its first step.
        const auto held = packageManager.lock();
        map->load((package.string() + ":").c_str());
        frame();
        EXPECT_EQ(map->getState(), Map::Loading);
        EXPECT_EQ(map->getBarBackground().first, Vec2f(40.0f, 600.0f - 800.0f / 15.0f));
        EXPECT_EQ(map->getBarBackground().second, Vec2f(720.0f, 5.0f));
        EXPECT_EQ(map->getBarFill().first, map->getBarBackground().first);
        EXPECT_EQ(map->getBarFill().second, Vec2f(0.0f, 5.0f));
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (map->getState() != Map::Playing && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Finished but not yet joined: the bar is laid out from what was done.
    map->setState(Map::Loading);
    frame();
    EXPECT_FLOAT_EQ(map->getBarFill().second.x(), 720.0f * 6.0f / 8.0f);
}
