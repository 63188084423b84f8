/*
 * Tests the engine's process-wide start-up pipeline: reading settings, handling the command line,
 * opening and closing the window, canvases, audio pool and resource managers, pumping window
 * events into `inputEvents`, and passing worker-thread failures to the main thread. Everything
 * tested is global state, so the fixture puts it back to start-up values before and after each
 * test, and its destructor always calls `shutdown()` first. Tests that need the whole engine call
 * `startEngine()`. Tests that only exercise event handling open a bare window with `openWindow()`
 * and drive single passes with `updatePipeline()`.
 */
#include "Pipeline.h"

#include "Application.h"
#include "Audio/DeviceContext.h"
#include "Process/Thread.h"
#include "Rooms/IRoom.h"
#include "Utilities/Exception.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"
#include "utilities/Throw.h"

#include <GL/glew.h>
#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using dun::System::WindowEvent;
using dun::Util::BasicString;
using dun::Util::Vector;

namespace {

// Settings from a configuration text, through the same path start-up takes.
void settingsFrom(const std::string& text) {
    // The text goes in as raw bytes, the same form a file read at start-up would give, so the
    // parser sees no difference.
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    applySettings(config);
}

// Returns the exception text so tests can compare message prefixes, or "no exception" when the
// text was accepted.
std::string settingsError(const std::string& text) {
    try {
        settingsFrom(text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

// Puts the process-wide state back as start-up leaves it.
class PipelineTest : public testing::Test {
protected:
    // Passing 0 as the overwrite flag keeps any driver choice already present in the environment.
    PipelineTest() {
        // Start-up opens the default audio device; with no sound card only the silent output opens.
        setenv("ALSOFT_DRIVERS", "null", 0);
        reset();
    }
    // `shutdown()` must run before `reset()`. Otherwise the next test would find a window, rooms
    // or an audio device left open.
    ~PipelineTest() override {
        shutdown();
        reset();
    }

    // An empty settings text applies every default, as `AConfigurationWithoutKeysGivesTheDefaults`
    // checks. Taking the pending worker exception drops any failure a previous test left behind.
    static void reset() {
        settingsFrom("");
        running = true;
        focused = false;
        fullscreen = false;
        // Set to true, a window resize also changes the rendering resolution, which
        // `AResizeUpdatesTheWindowDimensionsAndTheResolution` relies on.
        resolutionFollowsWindow = true;
        clipCursor = false;
        developerMode = false;
        commandLine.clear();
        inputEvents.clear();
        takePendingWorkerException();
    }

    // Pumping and then clearing drops the events SDL queues while the window is created. Only the
    // events a test pushes afterwards reach the pass.
    void openWindow() {
        window = std::make_unique<dun::System::Window>("Dunmoor", windowDimensions);
        dun::System::Window::pumpMessages();
        window->getEvents().clear();
    }

    // SDL only ties window and key events to a window through their window ID, so the ID is filled
    // in before the event is queued. Other event types are pushed unchanged.
    void push(SDL_Event e) {
        if (e.type == SDL_WINDOWEVENT) {
            e.window.windowID = SDL_GetWindowID(window->getNativeWindow());
        } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            e.key.windowID = SDL_GetWindowID(window->getNativeWindow());
        }
        SDL_PushEvent(&e);
    }

    static SDL_Event keyDown(SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = scancode;
        return e;
    }

    static SDL_Event windowEvent(std::uint8_t kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        return e;
    }

    // Scans only the events kept for this pass, not the SDL queue.
    static bool hasKey(std::int16_t key) {
        for (const auto& event : inputEvents) {
            if (event.type == WindowEvent::Key && event.key == key) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

TEST_F(PipelineTest, AConfigurationWithoutKeysGivesTheDefaults) {
    dun::Media::Config config;
    applySettings(config);
    EXPECT_EQ(resolution, (Vector<int, 2>(800, 600)));
    EXPECT_EQ(windowDimensions, (Vector<int, 2>(800, 600)));
    EXPECT_EQ(updateRate, 60.0F);
    // The interval is in milliseconds: 1000 / 60 gives about 16.666.
    EXPECT_NEAR(updateInterval, 16.666F, 0.001F);
    EXPECT_EQ(mapsPath.toStdString(), "");
    EXPECT_EQ(developerCode.toStdString(), "qx7");
    EXPECT_EQ(mapExtension.toStdString(), ".dmap");
    EXPECT_EQ(dataPackage.toStdString(), "dunmoor.dp:");
    EXPECT_EQ(config[""]["resolution"].toStdString(), "{ 800, 600 }");
    EXPECT_EQ(config[""]["updateRate"].toStdString(), "60");
    EXPECT_EQ(keyMoveLeft, 0);
    EXPECT_EQ(keyMoveRight, 3);
    EXPECT_EQ(keyMoveUp, 22);
    EXPECT_EQ(keyMoveDown, 18);
    EXPECT_EQ(keyInventory, 80);
    EXPECT_EQ(keyCameraReset, 74);
    EXPECT_EQ(worldScaleHalf, (Vector<float, 2>(1.0F, 0.5F)));
}

// The update rate is clamped to the range 1 to 1000, and NaN falls to the low end. For example
// 0.5, 0, -30 and -inf become 1, while 1000.5, inf and 1e39 become 1000. The maps path loses
// exactly one trailing separator, and a lone "/" is kept.
TEST_F(PipelineTest, SettingsAreReadAndCorrected) {
    const struct {
        const char* text;
        float rate;
        const char* maps;
    } cases[] = {
        {"updateRate = 0.5", 1.0F, ""},
        {"updateRate = 0", 1.0F, ""},
        {"updateRate = -30", 1.0F, ""},
        {"updateRate = nan", 1.0F, ""},
        {"updateRate = 120", 120.0F, ""},
        {"updateRate = 1000", 1000.0F, ""},
        {"updateRate = 1000.5", 1000.0F, ""},
        {"updateRate = inf", 1000.0F, ""},
        {"updateRate = 1e39", 1000.0F, ""},
        {"updateRate = -inf", 1.0F, ""},
        {"mapsPath = campaigns/", 60.0F, "campaigns"},
        {"mapsPath = campaigns//", 60.0F, "campaigns/"},
        {"mapsPath = C:\\maps\\", 60.0F, "C:\\maps"},
        {"mapsPath = /", 60.0F, "/"},
    };
    for (const auto& c : cases) {
        settingsFrom(c.text);
        EXPECT_EQ(updateRate, c.rate) << c.text;
        // Every case also checks that the interval was recomputed from the clamped rate. For
        // example, a rate clamped to 1 gives 1000 ms.
        EXPECT_FLOAT_EQ(updateInterval, 1000.0F / c.rate) << c.text;
        EXPECT_EQ(mapsPath.toStdString(), c.maps) << c.text;
    }
    // Vector values are accepted with or without spaces inside the braces.
    settingsFrom("resolution = { 1024, 768 }\nwindowDimensions = {640,480}\ndeveloperCode = s3cret\n");
    EXPECT_EQ(resolution, (Vector<int, 2>(1024, 768)));
    EXPECT_EQ(windowDimensions, (Vector<int, 2>(640, 480)));
    EXPECT_EQ(developerCode.toStdString(), "s3cret");
}

TEST_F(PipelineTest, BadSettingsThrowTheParsersMessages) {
    // `rfind` with position 0 only matches at the start, so this checks that the message begins
    // with the parser's text. Any trailing context is ignored.
    EXPECT_EQ(settingsError("resolution = { wide, 600 }")
                  .rfind("Could not convert String to Vector, invalid "
                         "number value! [String={ wide, 600 }][value=]",
                         0),
              0U)
        << settingsError("resolution = { wide, 600 }");
    EXPECT_EQ(settingsError("updateRate = fast")
                  .rfind("\"updateRate\" is not a valid number! "
                         "[section=][value=fast]config\n",
                         0),
              0U)
        << settingsError("updateRate = fast");
}

// A map argument needs the exact `map=` prefix and a non-empty value, and surrounding spaces are
// trimmed. A value that contains another '=' is ignored. Developer mode needs `dev=` followed by
// the configured code, and the code is trimmed the same way.
TEST_F(PipelineTest, CommandLineStartsMapsAndDeveloperMode) {
    const struct {
        std::vector<const char*> arguments;
        const char* map;
        bool developer;
    } cases[] = {
        {{"dunmoor", "map=maps/Crypt.dmap"}, "maps/Crypt.dmap", false},
        {{"dunmoor", "map= maps/Crypt.dmap "}, "maps/Crypt.dmap", false},
        {{"dunmoor", "map"}, "", false},
        {{"dunmoor", "ma"}, "", false},
        {{"dunmoor", "map="}, "", false},
        {{"dunmoor", "map=a=b"}, "", false},
        {{"dunmoor", ""}, "", false},
        {{"dunmoor", "dev=qx7"}, "", true},
        {{"dunmoor", "dev= qx7 "}, "", true},
        {{"dunmoor", "dev=qx8"}, "", false},
        {{"dunmoor", "dev"}, "", false},
        {{"dunmoor", "devqx7"}, "", false},
        {{"dunmoor", "dev=qx7", "map=maps/B.dmap"}, "maps/B.dmap", true},
    };
    for (const auto& c : cases) {
        // Each case starts from defaults, because `developerMode` and the command line would
        // otherwise carry over. A fresh `Application` is made because the map address is stored in
        // it.
        reset();
        application = std::make_unique<Application>();
        for (const char* argument : c.arguments) {
            commandLine.emplace_back(argument);
        }
        applyCommandLine();
        EXPECT_EQ(application->getMapAddress().toStdString(), c.map) << c.arguments[1];
        EXPECT_EQ(developerMode, c.developer) << c.arguments[1];
    }
}

// Once the settings name a code, the default code no longer unlocks developer mode. Calling
// `applyCommandLine` again on the same application re-reads the new arguments.
TEST_F(PipelineTest, TheDeveloperCodeComesFromTheSettings) {
    settingsFrom("developerCode = s3cret");
    application = std::make_unique<Application>();
    commandLine = {"dunmoor", "dev=qx7"};
    applyCommandLine();
    EXPECT_FALSE(developerMode);
    commandLine = {"dunmoor", "dev=s3cret"};
    applyCommandLine();
    EXPECT_TRUE(developerMode);
}

TEST_F(PipelineTest, StartUpOpensACentredWindowAndShutdownClearsEverything) {
    settingsFrom("windowDimensions = { 400, 300 }");
    commandLine = {"dunmoor", "dev=qx7", "map=maps/A.dmap"};
    startEngine();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(application, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window->getNativeWindow()), "Dunmoor");
    EXPECT_EQ(window->getClientSize(), (Vector<int, 2>(400, 300)));
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window->getNativeWindow(), &x, &y);
    // The window is centred on a 1280 by 1024 display: 640 - 400 / 2 = 440 and 512 - 300 / 2 =
    // 362.
    EXPECT_EQ(x, 1280 / 2 - 200);
    EXPECT_EQ(y, 1024 / 2 - 150);
    EXPECT_TRUE(developerMode);
    EXPECT_EQ(application->getMapAddress().toStdString(), "maps/A.dmap");

    // Every canvas, the base one included, can be drawn from the first frame on.
    ASSERT_NE(renderer, nullptr);
    // The canvases keep the default 800 by 600 resolution even though the window is 400 by 300,
    // because only `windowDimensions` was set.
    for (const auto* canvas : {baseCanvas.get(), worldCanvas.get(), debugCanvas.get(), overlayCanvas.get()}) {
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->getResolution(), (Vector<int, 2>(800, 600)));
        EXPECT_EQ(canvas->view.targetSize, (Vector<float, 2>(800.0F, 600.0F)));
        EXPECT_NE(canvas->getFrameBuffer(), 0U);
    }

    // `shutdown()` resets the global owners to null, so a second `startEngine()` begins from
    // nothing.
    shutdown();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(application, nullptr);
    EXPECT_EQ(renderer, nullptr);
    EXPECT_EQ(worldCanvas, nullptr);
}

TEST_F(PipelineTest, ShutdownDeletesTheRoomsWhileTheWindowAndTheAudioDeviceStillExist) {
    startEngine();
    // Rooms own loader threads that share the window's context, textures and sounds.
    struct Seen {
        bool window = false;
        bool audio = false;
        bool deleted = false;
    } seen;
    struct WatchfulRoom : IRoom {
        explicit WatchfulRoom(Seen& seen) : seen(seen) {}
        // The destructor records what still exists at the moment the room is deleted. The test
        // then reads those flags after `shutdown()` has returned.
        ~WatchfulRoom() override {
            seen.window = window != nullptr && overlayCanvas != nullptr;
            seen.audio = dun::Audio::DeviceContext::getProcessContext() != nullptr;
            seen.deleted = true;
        }
        void unload() override {}
        void update(float) override {}
        void render() override {}
        Seen& seen;
    };
    application->requestRoom(std::make_unique<WatchfulRoom>(seen));
    // A requested room only becomes current during an update, so updates run until the switch
    // happens.
    while (application->getCurrentRoom() == nullptr) {
        application->update();
    }
    shutdown();
    EXPECT_TRUE(seen.deleted);
    EXPECT_TRUE(seen.window);
    EXPECT_TRUE(seen.audio);
}

TEST_F(PipelineTest, StartUpOpensTheAudioPoolAndShutdownReleasesIt) {
    startEngine();
    const auto* device = dun::Audio::DeviceContext::getProcessContext();
    ASSERT_NE(device, nullptr);
    // The pool starts with 256 sources, and none of them is taken yet.
    EXPECT_EQ(audioManager.getSourceCount(), 256U);
    EXPECT_EQ(audioManager.getFreeSourceCount(), 256U);

    // Each pass hears the world from the camera.
    application->setCameraTarget({7.0F, -3.0F});
    // One pass moves the audio listener to the application's camera target.
    updatePipeline();
    EXPECT_EQ(audioManager.getListenerPosition(), (Vector<float, 2>(7.0F, -3.0F)));

    shutdown();
    EXPECT_EQ(audioManager.getSourceCount(), 0U);
    EXPECT_EQ(dun::Audio::DeviceContext::getProcessContext(), nullptr);

    // A device opened before start-up is kept.
    dun::Audio::DeviceContext::setProcessContext(std::make_unique<dun::Audio::DeviceContext>(""));
    device = dun::Audio::DeviceContext::getProcessContext();
    startEngine();
    EXPECT_EQ(dun::Audio::DeviceContext::getProcessContext(), device);
    EXPECT_EQ(audioManager.getSourceCount(), 256U);
}

TEST_F(PipelineTest, StartUpLetsTheTextureManagerLoadAndShutdownEmptiesTheManagers) {
    test::TempDir dir;
    const auto package = dir.path() / "data.dp";
    const auto packageWith = [&](int side, const char* name) {
        // The image is side by side RGBA pixels, four bytes each, all set to 90.
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side * 4), 90);
        test::writeZip(package, {{"a.png", test::pngText(side, side, 4, pixels)},
                                 {"Map.txt", std::string("[S]\nname = ") + name + "\n"}});
    };
    // Resources are addressed as package path, a colon, then the entry name inside the package.
    const auto image = [&] { return textureManager[(package.string() + ":a.png").c_str()].getTexture(); };
    const auto name = [&] {
        return configManager[(package.string() + ":Map.txt").c_str()].getConfig()["S"]["name"].toStdString();
    };
    // Textures load in the background. This lambda polls every 2 ms for up to 10 seconds until the
    // texture has a GL id, then returns the size it got.
    const auto loaded = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (image().getId() == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return image().getSize();
    };

    packageWith(4, "first");
    startEngine();
    EXPECT_EQ(loaded(), (Vector<int, 2>(4, 4)));
    EXPECT_EQ(name(), "first");
    shutdown();

    // Nothing of the first run is kept: packages, textures and configurations are read again.
    packageWith(8, "second");
    startEngine();
    EXPECT_EQ(loaded(), (Vector<int, 2>(8, 8)));
    EXPECT_EQ(name(), "second");
    // A failed background load would have left an exception waiting here.
    EXPECT_EQ(takePendingWorkerException(), nullptr);
}

TEST_F(PipelineTest, ARenderedPassSharesTheWorldCameraAndDrawsTheCanvasesToTheWindow) {
    settingsFrom("windowDimensions = { 320, 240 }\nresolution = { 320, 240 }");
    startEngine();
    worldCanvas->view.offset = {12.0F, -7.0F};
    worldCanvas->view.scale = {2.0F, 2.0F};

    // A red overlay rectangle over the whole canvas must reach the window after a rendered pass.
    struct RedRoom : IRoom {
        dun::Graphics::Shape rectangle;
        void unload() override {}
        void update(float) override {}
        void render() override {
            rectangle.first = {0.0F, 0.0F};
            rectangle.second = {320.0F, 240.0F};
            rectangle.colour = {1.0F, 0.0F, 0.0F, 1.0F};
            overlayCanvas->addRectangle(&rectangle);
        }
    };
    application->requestRoom(std::make_unique<RedRoom>());
    // The first due update switches to the room, a later one updates it and lets the pass render.
    const auto roomUpdated = [] {
        return application->getCurrentRoom() != nullptr && application->getStep() > 0;
    };
    // The loop is capped at 400 passes so that a room that never updates fails the test instead of
    // hanging it.
    for (int pass = 0; pass < 400 && !roomUpdated(); ++pass) {
        application->update();
    }
    ASSERT_NE(application->getCurrentRoom(), nullptr);
    application->render();
    // Rendering copies the world canvas's scale and offset to the base and debug canvases.
    EXPECT_EQ(debugCanvas->view.scale, (Vector<float, 2>(2.0F, 2.0F)));
    EXPECT_EQ(baseCanvas->view.scale, (Vector<float, 2>(2.0F, 2.0F)));
    EXPECT_EQ(baseCanvas->view.offset, worldCanvas->view.offset);

    // Mesa keeps the swapped frame readable from the back buffer.
    SDL_GL_MakeCurrent(window->getNativeWindow(), window->getRenderContext());
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    // Reads the pixel at the centre of the 320 by 240 frame, which the full-canvas rectangle
    // covers.
    glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
}

TEST_F(PipelineTest, EventsOfAPassReachInputEventsAndCloseStopsTheLoop) {
    openWindow();
    focused = true;
    push(keyDown(SDL_SCANCODE_W));
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    updatePipeline();
    // In the pipeline's key numbering, W arrives as 22, the same value as the default `keyMoveUp`.
    EXPECT_TRUE(hasKey(22));
    EXPECT_FALSE(running);
    // The close event itself is kept as the last input event of the pass, after the key that came
    // before it.
    EXPECT_EQ(inputEvents.back().type, WindowEvent::OpenClose);
    EXPECT_NE(tick.load(), 0U);
}

// Losing focus throws away everything gathered for the current pass, including an event already in
// `inputEvents`, and stops reading the queue. The key B pushed after the focus loss stays queued
// and is read by the next pass.
TEST_F(PipelineTest, LosingTheFocusDropsThePassEventsAndLeavesTheRestForLater) {
    openWindow();
    focused = true;
    inputEvents.push_back(WindowEvent{});
    push(keyDown(SDL_SCANCODE_A));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(keyDown(SDL_SCANCODE_B));
    updatePipeline();
    EXPECT_FALSE(focused);
    EXPECT_TRUE(inputEvents.empty());

    updatePipeline();
    EXPECT_TRUE(hasKey(1));
    EXPECT_FALSE(hasKey(0));
}

// Fullscreen is applied only while the window has focus. After the focus loss the window stays
// windowed even though `fullscreen` is set.
TEST_F(PipelineTest, FullscreenIsAppliedOnlyWhileFocused) {
    openWindow();
    fullscreen = true;
    focused = true;
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    updatePipeline();
    EXPECT_FALSE(focused);
    EXPECT_EQ(window->getMode(), dun::System::WindowMode::Windowed);

    // Windows of other programs on the shared display may take the focus now and then; a few passes
    // with the focus given back are enough.
    const auto settle = [](dun::System::WindowMode wanted) {
        // Focus is restored before each pass, because another program may take it between passes.
        for (int pass = 0; pass < 20 && window->getMode() != wanted; ++pass) {
            focused = true;
            updatePipeline();
        }
        return window->getMode();
    };
    EXPECT_EQ(settle(dun::System::WindowMode::Fullscreen), dun::System::WindowMode::Fullscreen);
    fullscreen = false;
    EXPECT_EQ(settle(dun::System::WindowMode::Windowed), dun::System::WindowMode::Windowed);
}

TEST_F(PipelineTest, AResizeUpdatesTheWindowDimensionsAndTheResolution) {
    openWindow();
    SDL_SetWindowSize(window->getNativeWindow(), 640, 480);
    // SDL reports a resize asynchronously, so passes repeat with short sleeps until the new size
    // arrives, up to 200 passes.
    for (int pass = 0; pass < 200 && windowDimensions != Vector<int, 2>(640, 480); ++pass) {
        updatePipeline();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(windowDimensions, (Vector<int, 2>(640, 480)));
    // The resolution follows the window because `reset()` left `resolutionFollowsWindow` set to
    // true.
    EXPECT_EQ(resolution, (Vector<int, 2>(640, 480)));
}

TEST_F(PipelineTest, AResizeGivesEveryCanvasTheNewResolution) {
    startEngine();
    SDL_SetWindowSize(window->getNativeWindow(), 512, 384);
    for (int pass = 0; pass < 200 && windowDimensions != Vector<int, 2>(512, 384); ++pass) {
        updatePipeline();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const auto* canvas : {baseCanvas.get(), worldCanvas.get(), debugCanvas.get(), overlayCanvas.get()}) {
        EXPECT_EQ(canvas->getResolution(), (Vector<int, 2>(512, 384)));
        EXPECT_EQ(canvas->view.targetSize, (Vector<float, 2>(512.0F, 384.0F)));
    }
}

TEST_F(PipelineTest, AWorkerFailureIsRethrownOnTheMainThreadOnce) {
    {
        // The worker catches its own failure and hands it to `setPendingWorkerException`, the same
        // path background loaders use.
        dun::Process::Thread worker([] {
            try {
                DUN_THROW(BasicString<char>("Texture loader failed!"));
            } catch (...) {
                setPendingWorkerException(std::current_exception());
            }
        });
    }
    try {
        // The pass rethrows the stored exception on the main thread, wrapped so that its text
        // names `updatePipeline` and its source file after the original message.
        updatePipeline();
        FAIL() << "no exception";
    } catch (const dun::Util::Exception& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Texture loader failed!\n", 0), 0U) << text;
        EXPECT_NE(text.find("[File=src/Pipeline.cpp]\n[Function=void updatePipeline()]"), std::string::npos)
            << text;
    }
    // The stored exception is cleared when it is rethrown, so it cannot be raised a second time.
    EXPECT_EQ(takePendingWorkerException(), nullptr);
}

TEST_F(PipelineTest, TheFirstWorkerFailureIsKept) {
    // While one failure is pending, a later one is dropped. Taking the exception empties the slot.
    setPendingWorkerException(std::make_exception_ptr(std::runtime_error("first")));
    setPendingWorkerException(std::make_exception_ptr(std::runtime_error("second")));
    try {
        std::rethrow_exception(takePendingWorkerException());
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(takePendingWorkerException(), nullptr);
}

TEST_F(PipelineTest, FatalErrorsGoToStandardErrorWithoutABoxWhenAsked) {
    // With this variable set, a fatal error prints a header line and the message to standard error
    // instead of showing a dialog box.
    setenv(noMessageBoxVariable, "1", 1);
    testing::internal::CaptureStderr();
    reportFatalError("Something broke!");
    const std::string written = testing::internal::GetCapturedStderr();
    unsetenv(noMessageBoxVariable);
    EXPECT_EQ(written, "An error has occurred in Dunmoor!\nSomething broke!\n");
}
