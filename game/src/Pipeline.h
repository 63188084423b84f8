#pragma once

#include "Graphics/Canvas.h"
#include "Graphics/Renderer.h"
#include "Managers/AudioManager.h"
#include "Managers/ConfigManager.h"
#include "Managers/FontManager.h"
#include "Managers/PackageManager.h"
#include "Managers/TextureManager.h"
#include "Media/Config.h"
#include "PipelineValues.h"
#include "System/Window.h"
#include "System/WindowEvent.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class Application;
class UserSettings;

// The start-up stages, the loop's per-pass steps and shutdown, and the application they drive. The values
// they set are declared in PipelineValues.h.

extern std::unique_ptr<Application> application;

// Held by the main thread through the second start-up stage, each pass's event handling and shutdown.
extern std::recursive_mutex globalMutex;

// First start-up stage: echo the arguments, read "config.txt" from the working directory and lay the
// player's own settings over it; a player's file that does not read or fit is set aside, and the game
// starts on config.txt alone.
void init(int argc, char** argv);
// Writes "Command line [<argument>]" for each argument and keeps them in commandLine.
void echoCommandLine(int argc, char** argv);
// Fills the settings from a configuration, storing each missing key's default into it first.
void applySettings(dun::Media::Config& config);
// The player's own settings, laid over the game folder's config.txt at start-up (see UserSettings).
UserSettings& playerSettings();
// The game folder's config.txt with every default stored: what a setting is when the player has not
// changed it.
dun::Media::Config& folderSettings();
// Changes the player's settings (an empty value gives the key back to config.txt), applies every setting
// again and keeps the player's file. A change applySettings refuses throws and changes nothing; a file that
// cannot be written is said on standard error and the change still holds for this run.
using SettingChange = std::pair<dun::Util::BasicString<char>, dun::Util::BasicString<char>>;
void changeSettings(const std::vector<SettingChange>& changes);
// Forgets every change the player made: the defaults apply again and the player's file is emptied.
void resetSettings();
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
