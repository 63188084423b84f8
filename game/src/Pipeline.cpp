#include "Pipeline.h"

#include "Application.h"
#include "Audio/DeviceContext.h"
#include "DataFolders.h"
#include "Load.h"
#include "Managers/ConfigManager.h"
#include "System/Filesystem.h"
#include "System/KeyCode.h"
#include "UserSettings.h"
#include "Utilities/Timer.h"
#include "utilities/Throw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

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

// The settings that name a key, the value each fills and the key it takes when none is set.
struct Binding {
    const char* setting;
    std::int16_t* code;
    std::int16_t fallback;
};

const Binding bindings[] = {
    {"keyMoveLeft", &keyMoveLeft, KeyCode::A},
    {"keyMoveRight", &keyMoveRight, KeyCode::D},
    {"keyMoveUp", &keyMoveUp, KeyCode::W},
    {"keyMoveDown", &keyMoveDown, KeyCode::S},
    {"keyInventory", &keyInventory, KeyCode::Tab},
    {"keyCameraReset", &keyCameraReset, KeyCode::Space},
    {"keyWeaponPrevious", &keyWeaponPrevious, KeyCode::Q},
    {"keyWeaponNext", &keyWeaponNext, KeyCode::E},
    {"keyPause", &keyPause, KeyCode::Escape},
};

// The settings' text after a value, naming where it came from as getNumberOrThrow's messages do.
const char* const settingsContext = "config";

// A volume from 0 to 100 as a gain from 0 to 1.
float readVolume(dun::Media::Config& config, const char* key) {
    const float volume = getNumberOrThrow(config, BasicString<char>(), key, settingsContext);
    // Written so that NaN fails too.
    if (!(volume >= 0.0F && volume <= 100.0F)) {
        DUN_THROW("\"" + BasicString<char>(key) + "\" must be from 0 to 100! [section=][value=" +
                  config[BasicString<char>()][key] + "]" + settingsContext);
    }
    return volume / 100.0F;
}

// 0 or 1 as false or true.
bool readSwitch(dun::Media::Config& config, const char* key) {
    const float value = getNumberOrThrow(config, BasicString<char>(), key, settingsContext);
    if (value != 0.0F && value != 1.0F) {
        DUN_THROW("\"" + BasicString<char>(key) + "\" must be 0 or 1! [section=][value=" +
                  config[BasicString<char>()][key] + "]" + settingsContext);
    }
    return value == 1.0F;
}

// The code of every binding, in the table's order. Two actions on one key would leave one of them
// unreachable, so that is refused as well as a name no key has.
std::vector<std::int16_t> readBindings(dun::Media::Config& config) {
    auto& settings = config[BasicString<char>()];
    std::vector<std::int16_t> codes;
    for (const Binding& binding : bindings) {
        const BasicString<char>& name = settings[binding.setting];
        const std::int16_t code = KeyCode::keyFromName(name.view());
        if (code == KeyCode::None) {
            DUN_THROW("\"" + BasicString<char>(binding.setting) +
                      "\" is not a key name! [section=][value=" + name + "]" + settingsContext);
        }
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] == code) {
                DUN_THROW("\"" + BasicString<char>(bindings[i].setting) + "\" and \"" +
                          BasicString<char>(binding.setting) +
                          "\" are bound to the same key! [section=][key=" +
                          BasicString<char>(KeyCode::keyName(code)) + "]" + settingsContext);
            }
        }
        codes.push_back(code);
    }
    return codes;
}

// What the options screen changes while the game runs: the volumes, fullscreen and the bindings, read
// in full before any is set, so that a value that does not fit changes nothing.
void applyPlayerSettings(dun::Media::Config& config) {
    const float music = readVolume(config, "musicVolume");
    const float effects = readVolume(config, "effectsVolume");
    const bool wantsFullscreen = readSwitch(config, "fullscreen");
    const std::vector<std::int16_t> codes = readBindings(config);
    musicVolume = music;
    effectsVolume = effects;
    fullscreen = wantsFullscreen;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        *bindings[i].code = codes[i];
    }
}

void storeDefaults(dun::Media::Config& config) {
    storeDefault(config, "resolution", "{ 800, 600 }");
    storeDefault(config, "windowDimensions", "{ 800, 600 }");
    storeDefault(config, "updateRate", "60");
    storeDefault(config, "mapsPath", "");
    storeDefault(config, "savePath", "");
    storeDefault(config, "developerCode", "qx7");
    storeDefault(config, "musicVolume", "100");
    storeDefault(config, "effectsVolume", "100");
    storeDefault(config, "fullscreen", "0");
    for (const Binding& binding : bindings) {
        storeDefault(config, binding.setting, KeyCode::keyName(binding.fallback));
    }
}

} // namespace

void init(int argc, char** argv) {
    echoCommandLine(argc, argv);

    const BasicString<char> folder = DataFolders::findGameFolder(dun::System::executableFolder());
    // The data package's address is "<path>:<file>", so a ':' in the path would end it early.
    if (folder.view().find(':') != std::string_view::npos) {
        DUN_THROW("The game's folder cannot have a ':' in its path! Move the game to another folder. [path=" +
                  folder + "]");
    }
    if (!folder.isEmpty() && !dun::System::fileExists(folder + "/dunmoor.dp")) {
        DUN_THROW(
            "The game's data was not found! dunmoor.dp lies in the working folder, beside the game or in "
            "../share/dunmoor beside it. [path=" +
            folder + "]");
    }
    DataFolders::useGameFolder(folder);
    dun::Media::Config& base = folderSettings();
    base = dun::Media::Config();
    loadConfig(DataFolders::inGameFolder("config.txt"), base);
    UserSettings& user = playerSettings();
    user.load(UserSettings::defaultPath());
    dun::Media::Config config = base;
    user.layOver(config);
    try {
        applySettings(config);
    } catch (const std::exception& e) {
        if (user.isEmpty()) {
            throw;
        }
        // The game folder's file applied alone tells whose fault it was: when that fails too, its own error
        // ends the start and the player's file is left as it is.
        applySettings(base);
        user.setAside(BasicString<char>(e.what()));
    }
    // With every default stored, the options screen reads what each setting falls back to here.
    storeDefaults(base);
    // Made at the start, for a player who looks for it before opening the list; the list says when it
    // cannot be made.
    if (mapsPath.isEmpty()) {
        DataFolders::makeUserMapsFolder();
    }
}

UserSettings& playerSettings() {
    static UserSettings settings;
    return settings;
}

dun::Media::Config& folderSettings() {
    static dun::Media::Config settings;
    return settings;
}

namespace {

// The player's settings over the folder's, applied to what a running game may change: the volumes,
// fullscreen, the bindings and (when asked) the window's size. The rest (the maps and saves folders, the
// update rate, the canvases, the loaded map's tile scale) stays as the start set it. Throws, changing
// nothing, for a value that does not fit.
void applyLayered(const UserSettings& user, bool sizeChanges) {
    dun::Media::Config config = folderSettings();
    user.layOver(config);
    storeDefaults(config);
    const Vector<int, 2> size(config[BasicString<char>()]["windowDimensions"]);
    applyPlayerSettings(config);
    if (sizeChanges) {
        windowDimensions = size;
    }
}

void keepPlayerSettings(const UserSettings& user) {
    try {
        user.save();
    } catch (const std::exception& e) {
        const std::string text = e.what();
        std::fprintf(stderr, "Your settings could not be kept: %s\n",
                     text.substr(0, text.find('\n')).c_str());
        std::fflush(stderr);
    }
}

} // namespace

void changeSettings(const std::vector<SettingChange>& changes) {
    UserSettings changed = playerSettings();
    for (const auto& [key, value] : changes) {
        // A value equal to the folder's is no change of the player's: the file keeps only real changes.
        if (value.isEmpty() || (folderSettings().hasKey(BasicString<char>(), key) &&
                                folderSettings()[BasicString<char>()][key].trim() == value.trim())) {
            changed.remove(key);
        } else {
            changed.set(key, value);
        }
    }
    const bool sizeChanges = std::any_of(changes.begin(), changes.end(), [](const SettingChange& change) {
        return change.first == "windowDimensions";
    });
    try {
        applyLayered(changed, sizeChanges);
    } catch (...) {
        // What was in force stays in force.
        applyLayered(playerSettings(), false);
        throw;
    }
    playerSettings() = changed;
    keepPlayerSettings(changed);
}

void resetSettings() {
    UserSettings& user = playerSettings();
    user.clear();
    applyLayered(user, true);
    keepPlayerSettings(user);
}

void echoCommandLine(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        commandLine.emplace_back(argv[i]);
        std::printf("Command line [%s]\n", argv[i]);
    }
    std::fflush(stdout);
}

void applySettings(dun::Media::Config& config) {
    storeDefaults(config);

    auto& settings = config[BasicString<char>()];
    resolution = Vector<int, 2>(settings["resolution"]);
    windowDimensions = Vector<int, 2>(settings["windowDimensions"]);
    updateRate = getNumberOrThrow(config, BasicString<char>(), "updateRate", settingsContext);
    // Written so that a rate that is no number at all ("nan") also becomes 1. A rate too high for a float
    // ("inf", "1e39") would make the interval 0 and every step NaN: the top of the range keeps it finite.
    if (!(updateRate >= minUpdateRate)) {
        updateRate = minUpdateRate;
    } else if (updateRate > maxUpdateRate) {
        updateRate = maxUpdateRate;
    }
    updateInterval = 1000.0F / updateRate;
    // Empty lists the shipped maps and the player's own; a folder replaces both. A trailing separator goes,
    // but "/" stays the root rather than reading as "unset".
    mapsPath = settings["mapsPath"];
    if (mapsPath.getLength() > 1 && (mapsPath.endsWith("/") || mapsPath.endsWith("\\"))) {
        mapsPath = mapsPath.substring(0, mapsPath.getLength() - 1);
    }
    // Relative folders are the game folder's, wherever the game was started from.
    mapsPath = DataFolders::inGameFolder(mapsPath);
    // Kept as written: a trailing separator is harmless when joined, and "/" must not read as "unset".
    savePath = DataFolders::inGameFolder(settings["savePath"]);
    developerCode = settings["developerCode"];
    applyPlayerSettings(config);

    worldScale = {1.0F, 1.0F};
    worldScaleInverse = {1.0F, 1.0F};
    worldScaleHalf = {1.0F, 0.5F};
    worldScaleHalfInverse = {1.0F, 1.0F};
    mapExtension = ".dmap";
    dataPackage = DataFolders::inGameFolder("dunmoor.dp") + ":";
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
    const bool watching = std::find(commandLine.begin(), commandLine.end(), "--watch") != commandLine.end();
    for (const auto& argument : commandLine) {
        if (argument.startsWith("map")) {
            const auto pieces = dun::Util::split(argument, '=');
            if (pieces.size() == 2) {
                application->startMap(pieces[1].trim(), continuing, watching);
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
        renderer->render(window->getNativeWindow(), window->getRenderContext(), windowDimensions,
                         window->takeRepaint());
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
