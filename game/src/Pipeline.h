#pragma once

#include "Graphics/Canvas.h"
#include "Graphics/Renderer.h"
#include "Managers/AudioManager.h"
#include "Managers/ConfigManager.h"
#include "Managers/FontManager.h"
#include "Managers/PackageManager.h"
#include "Managers/TextureManager.h"
#include "Media/Config.h"
#include "System/Window.h"
#include "System/WindowEvent.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

class Application;

// Process-wide state: set up by the two start-up stages, read directly by the rest of the game.

// Read by loader threads without a lock.
extern std::atomic<bool> running;
extern bool focused;
// Wanted window mode; the next focused pass applies it.
extern bool fullscreen;
extern bool resolutionFollowsWindow;
// Keep the cursor inside the window while focused.
extern bool clipCursor;
extern bool mipmapTextures;
extern bool developerMode;
// Milliseconds since system start, taken once per loop pass; loader threads read it to seed generators.
extern std::atomic<std::uint32_t> tick;
// False while a recording or replay sets the tick from its seed and the update number instead.
extern bool tickFollowsClock;
// False with "--no-audio": no sound device is opened and no source made, so no sound plays.
extern bool audioEnabled;

extern dun::Util::Vector<int, 2> resolution;
extern dun::Util::Vector<int, 2> windowDimensions;
extern float updateRate;
extern float updateInterval;
extern dun::Util::BasicString<char> mapsPath;
extern dun::Util::BasicString<char> mapExtension;
extern dun::Util::BasicString<char> dataPackage;
// What "dev=" must match to switch developer mode on.
extern dun::Util::BasicString<char> developerCode;

extern std::vector<dun::Util::BasicString<char>> commandLine;
// The events of the current pass, cleared by each update.
extern std::vector<dun::System::WindowEvent> inputEvents;

extern std::int16_t keyMoveLeft;
extern std::int16_t keyMoveRight;
extern std::int16_t keyMoveUp;
extern std::int16_t keyMoveDown;
// Held to show the inventory.
extern std::int16_t keyInventory;
// Released to bring the camera back to the player.
extern std::int16_t keyCameraReset;

// Set by the map from its tile dimension T: (T, T), (1/T, 1/T), (T, T/2) and the inverse of that.
extern dun::Util::Vector<float, 2> worldScale;
extern dun::Util::Vector<float, 2> worldScaleInverse;
extern dun::Util::Vector<float, 2> worldScaleHalf;
extern dun::Util::Vector<float, 2> worldScaleHalfInverse;

extern std::unique_ptr<dun::System::Window> window;
extern std::unique_ptr<dun::Graphics::Renderer> renderer;
// Drawn in this order. The base canvas takes the current floor's tiles, the world canvas the map and its
// entities (it carries the camera), the debug canvas developer-mode shapes in world coordinates, and the
// overlay canvas the interface.
extern std::unique_ptr<dun::Graphics::Canvas> baseCanvas;
extern std::unique_ptr<dun::Graphics::Canvas> worldCanvas;
extern std::unique_ptr<dun::Graphics::Canvas> debugCanvas;
extern std::unique_ptr<dun::Graphics::Canvas> overlayCanvas;
extern std::unique_ptr<Application> application;

// The process-wide asset managers; the texture and configuration managers serve the menus.
extern PackageManager packageManager;
extern FontManager fontManager;
// The sounds and the pool of sources every emitter borrows from.
extern AudioManager audioManager;
extern TextureManager textureManager;
extern ConfigManager configManager;

// Held by the main thread through the second start-up stage, each pass's event handling and shutdown.
extern std::recursive_mutex globalMutex;

// First start-up stage: echo the arguments and read "config.txt" from the working directory.
void init(int argc, char** argv);
// Writes "Command line [<argument>]" for each argument and keeps them in commandLine.
void echoCommandLine(int argc, char** argv);
// Fills the settings from a configuration, storing each missing key's default into it first.
void applySettings(dun::Media::Config& config);
// Second start-up stage: the window, the Application, then the command line.
void startEngine();
// "map=<address>" starts that map; "dev=<developerCode>" switches developer mode on.
void applyCommandLine();
// Per pass: rethrow a worker's failure, refresh the tick, let the audio manager recycle finished sounds
// and follow the camera, turn window messages into input events.
void updatePipeline();
// Gives every canvas the current resolution as its framebuffer size and its composited size.
void resizeCanvases();
// Draws the canvases into the window and swaps buffers.
void presentFrame();
// Empties everything in order. Safe to call after a failed start-up.
void shutdown();

// Environment variable that, when set to anything but "" or "0", keeps fatal errors off the modal box.
inline constexpr const char* noMessageBoxVariable = "DUNMOOR_NO_MESSAGE_BOX";
// Writes the error to standard error and, unless automated runs asked otherwise, shows it in a box.
void reportFatalError(const dun::Util::BasicString<char>& text);

// Any thread: keeps a worker's failure for the main thread. The first failure is kept until taken.
void setPendingWorkerException(std::exception_ptr failure);
// Main thread: the kept failure, if any, leaving the slot empty.
std::exception_ptr takePendingWorkerException();
