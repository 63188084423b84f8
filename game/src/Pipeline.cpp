#include "Pipeline.h"

#include "Application.h"
#include "Audio/DeviceContext.h"
#include "Load.h"
#include "Managers/ConfigManager.h"
#include "System/KeyCode.h"
#include "Utilities/Timer.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using dun::System::WindowEvent;
using dun::Util::BasicString;
using dun::Util::Vector;
namespace KeyCode = dun::System::KeyCode;

std::unique_ptr<dun::System::Window> window;
std::unique_ptr<dun::Graphics::Renderer> renderer;
std::unique_ptr<dun::Graphics::Canvas> baseCanvas;
std::unique_ptr<dun::Graphics::Canvas> worldCanvas;
std::unique_ptr<dun::Graphics::Canvas> debugCanvas;
std::unique_ptr<dun::Graphics::Canvas> overlayCanvas;
std::unique_ptr<Application> application;

PackageManager packageManager;
FontManager fontManager;
AudioManager audioManager;
TextureManager textureManager(setPendingWorkerException);
ConfigManager configManager;

std::recursive_mutex globalMutex;

namespace {

std::mutex pendingMutex;
std::exception_ptr pendingWorkerException;

const char* const errorCaption = "An error has occurred in Dunmoor!";

// Updates per second that "updateRate" is clamped into.
constexpr float minUpdateRate = 1.0F;
constexpr float maxUpdateRate = 1000.0F;

void storeDefault(dun::Media::Config& config, const char* key, const char* value) {
    if (!config.hasKey(BasicString<char>(), key)) {
        config[BasicString<char>()][key] = value;
    }
}

} // namespace

void init(int argc, char** argv) {
    echoCommandLine(argc, argv);

    dun::Media::Config config;
    loadConfig("config.txt", config);
    applySettings(config);
}

void echoCommandLine(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        commandLine.emplace_back(argv[i]);
        std::printf("Command line [%s]\n", argv[i]);
    }
    std::fflush(stdout);
}

void applySettings(dun::Media::Config& config) {
    storeDefault(config, "resolution", "{ 800, 600 }");
    storeDefault(config, "windowDimensions", "{ 800, 600 }");
    storeDefault(config, "updateRate", "60");
    storeDefault(config, "mapsPath", "maps");
    storeDefault(config, "savePath", "");
    storeDefault(config, "developerCode", "qx7");

    auto& settings = config[BasicString<char>()];
    resolution = Vector<int, 2>(settings["resolution"]);
    windowDimensions = Vector<int, 2>(settings["windowDimensions"]);
    updateRate = getNumberOrThrow(config, BasicString<char>(), "updateRate", "config");
    // Written so that a rate that is no number at all ("nan") also becomes 1. A rate too high for a float
    // ("inf", "1e39") would make the interval 0 and every step NaN: the top of the range keeps it finite.
    if (!(updateRate >= minUpdateRate)) {
        updateRate = minUpdateRate;
    } else if (updateRate > maxUpdateRate) {
        updateRate = maxUpdateRate;
    }
    updateInterval = 1000.0F / updateRate;
    mapsPath = settings["mapsPath"];
    if (mapsPath.endsWith("/") || mapsPath.endsWith("\\")) {
        mapsPath = mapsPath.substring(0, mapsPath.getLength() - 1);
    }
    // Kept as written: a trailing separator is harmless when joined, and "/" must not read as "unset".
    savePath = settings["savePath"];
    developerCode = settings["developerCode"];

    worldScale = {1.0F, 1.0F};
    worldScaleInverse = {1.0F, 1.0F};
    worldScaleHalf = {1.0F, 0.5F};
    worldScaleHalfInverse = {1.0F, 1.0F};
    mapExtension = ".dmap";
    dataPackage = "dunmoor.dp:";
    keyMoveLeft = KeyCode::A;
    keyMoveRight = KeyCode::D;
    keyMoveUp = KeyCode::W;
    keyMoveDown = KeyCode::S;
    keyInventory = KeyCode::Tab;
    keyCameraReset = KeyCode::Space;
    keyWeaponPrevious = KeyCode::Q;
    keyWeaponNext = KeyCode::E;
}

void startEngine() {
    {
        std::lock_guard lock(globalMutex);
        window = std::make_unique<dun::System::Window>("Dunmoor", windowDimensions);
        const auto screen = dun::System::Window::getScreenSize();
        const auto size = window->getClientSize();
        window->setPosition({screen.x() / 2 - size.x() / 2, screen.y() / 2 - size.y() / 2});
        // Before any texture request: the loaders' contexts share objects with the window's.
        textureManager.createContexts(*window);
        renderer = std::make_unique<dun::Graphics::Renderer>();
        for (auto* canvas : {&baseCanvas, &worldCanvas, &debugCanvas, &overlayCanvas}) {
            *canvas = std::make_unique<dun::Graphics::Canvas>();
            renderer->addCanvas(canvas->get());
        }
        // The window system announces no size for a new window, so every canvas gets its size here
        // rather than waiting for a resize that may never come.
        resizeCanvases();
        application = std::make_unique<Application>();
        if (audioEnabled) {
            if (dun::Audio::DeviceContext::getProcessContext() == nullptr) {
                dun::Audio::DeviceContext::setProcessContext(std::make_unique<dun::Audio::DeviceContext>(""));
            }
            dun::Audio::DeviceContext::getProcessContext()->setListenerPosition(0.0F, 0.0F, 0.0F);
            // Without sources, emitters find none to borrow and nothing is decoded or streamed.
            audioManager.init();
        }
    }
    applyCommandLine();
}

void applyCommandLine() {
    const bool continuing =
        std::find(commandLine.begin(), commandLine.end(), "--continue") != commandLine.end();
    for (const auto& argument : commandLine) {
        if (argument.startsWith("map")) {
            const auto pieces = dun::Util::split(argument, '=');
            if (pieces.size() == 2) {
                application->startMap(pieces[1].trim(), continuing);
            }
        } else if (argument.startsWith("dev")) {
            const auto pieces = dun::Util::split(argument, '=');
            if (pieces.size() == 2 && pieces[1].trim() == developerCode) {
                developerMode = true;
            }
        }
    }
}

void updatePipeline() {
    if (auto failure = takePendingWorkerException()) {
        BasicString<char> text("Unknown worker failure!");
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            text = BasicString<char>(e.what());
        } catch (...) {
        }
        DUN_THROW(text);
    }
    std::lock_guard lock(globalMutex);

    if (tickFollowsClock) {
        tick = dun::Util::Timer::getTickCount();
    }
    audioManager.update(application != nullptr ? application->getCameraTarget() : Vector<float, 2>());

    bool resized = false;
    auto& queue = window->getEvents();
    while (true) {
        if (queue.empty()) {
            dun::System::Window::pumpMessages();
            if (queue.empty()) {
                break;
            }
        }
        const WindowEvent event = queue.front();
        queue.pop_front();
        if (event.type == WindowEvent::OpenClose) {
            running = event.flag;
        } else if (event.type == WindowEvent::Resized) {
            windowDimensions = window->getClientSize();
            resized = true;
        } else if (event.type == WindowEvent::Focus) {
            focused = event.flag;
            if (!focused) {
                // Keys held when the focus went would otherwise stay down.
                inputEvents.clear();
                break;
            }
        }
        inputEvents.push_back(event);
    }

    if (running && focused) {
        window->clipCursor(clipCursor);
        if (fullscreen) {
            if (window->getMode() != dun::System::WindowMode::Fullscreen) {
                window->setMode(dun::System::WindowMode::Fullscreen);
            }
        } else if (window->getMode() == dun::System::WindowMode::Fullscreen) {
            window->setMode(dun::System::WindowMode::Windowed);
        }
    }

    if (resized && windowDimensions != Vector<int, 2>(0, 0)) {
        if (resolutionFollowsWindow) {
            resolution = windowDimensions;
        }
        resizeCanvases();
    }
}

void resizeCanvases() {
    const Vector<float, 2> target(resolution);
    for (auto* canvas : {baseCanvas.get(), worldCanvas.get(), debugCanvas.get(), overlayCanvas.get()}) {
        if (canvas != nullptr) {
            canvas->view.targetSize = target;
            canvas->setResolution(resolution);
        }
    }
}

void presentFrame() {
    if (window != nullptr && renderer != nullptr) {
        renderer->render(window->getNativeWindow(), window->getRenderContext(), windowDimensions);
    }
}

void shutdown() {
    std::lock_guard lock(globalMutex);
    // The rooms go first: they own texture managers whose loader threads share the window's context, and a
    // map waits for its loader, stops its music and deletes its textures, which needs the audio manager and
    // the window's context still in place.
    application.reset();
    // GL objects go while the window's context still exists. The skin manager is emptied after the
    // textures once it lands.
    packageManager.clear();
    fontManager.clear();
    audioManager.clear();
    dun::Audio::DeviceContext::setProcessContext(nullptr);
    textureManager.clear();
    textureManager.deleteContexts();
    configManager.clear();
    renderer.reset();
    for (auto* canvas : {&baseCanvas, &worldCanvas, &debugCanvas, &overlayCanvas}) {
        canvas->reset();
    }
    if (window != nullptr) {
        window->destroy();
        window.reset();
    }
}

void reportFatalError(const BasicString<char>& text) {
    std::fprintf(stderr, "%s\n%s\n", errorCaption, text.c_str());
    std::fflush(stderr);
    const char* setting = std::getenv(noMessageBoxVariable);
    if (setting != nullptr && setting[0] != 0 && std::strcmp(setting, "0") != 0) {
        return;
    }
    dun::System::Window::showMessage(errorCaption, text, window.get());
}

void setPendingWorkerException(std::exception_ptr failure) {
    std::lock_guard lock(pendingMutex);
    if (!pendingWorkerException) {
        pendingWorkerException = std::move(failure);
    }
}

std::exception_ptr takePendingWorkerException() {
    std::lock_guard lock(pendingMutex);
    return std::exchange(pendingWorkerException, nullptr);
}
