#pragma once

#include "System/WindowEvent.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class AudioManager;
class ConfigManager;
class FontManager;
class PackageManager;
class TextureManager;
namespace dun::Graphics {
class Canvas;
class Renderer;
} // namespace dun::Graphics
namespace dun::System {
class Window;
} // namespace dun::System

// The process-wide values every part of the game reads: settings, the frame's input, the canvases and the
// asset managers. Light on purpose: the world includes this, never the start-up stages and the
// application in Pipeline.h. Objects with a lifetime (window, canvases, managers) are defined beside the
// stages that make and empty them.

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
// Folder of the saved games; empty means the XDG data folder (see SaveFile::folder).
extern dun::Util::BasicString<char> savePath;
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
// Pressed to equip the weapon before or after the equipped one, in the inventory's order.
extern std::int16_t keyWeaponPrevious;
extern std::int16_t keyWeaponNext;
// Pressed to pause and resume a map, and to leave its death and ending screens.
extern std::int16_t keyPause;

// Gains from 0 (silent) to 1 (full), from the settings' "musicVolume" and "effectsVolume" of 0 to 100.
extern float musicVolume;
extern float effectsVolume;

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

// The process-wide asset managers; the texture and configuration managers serve the menus.
extern PackageManager packageManager;
extern FontManager fontManager;
// The sounds and the pool of sources every emitter borrows from.
extern AudioManager audioManager;
extern TextureManager textureManager;
extern ConfigManager configManager;

// Any thread: keeps a worker's failure for the main thread. The first failure is kept until taken.
void setPendingWorkerException(std::exception_ptr failure);
// Main thread: the kept failure, if any, leaving the slot empty.
std::exception_ptr takePendingWorkerException();
