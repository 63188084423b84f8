/*
 * Defines the process-wide values declared in PipelineValues.h and gives each the value it holds
 * before the start-up stages read any settings into it.
 */
#include "PipelineValues.h"

#include "System/KeyCode.h"

using dun::System::WindowEvent;
using dun::Util::BasicString;
using dun::Util::Vector;
namespace KeyCode = dun::System::KeyCode;

// Starts true; the title screen's Quit button and its Escape key set it false.
std::atomic<bool> running = true;
bool focused = false;
bool fullscreen = false;
bool resolutionFollowsWindow = true;
bool clipCursor = false;
bool mipmapTextures = true;
bool developerMode = false;
// Stays 0 until the first loop pass takes the clock.
std::atomic<std::uint32_t> tick{0};
bool tickFollowsClock = true;
bool audioEnabled = true;

Vector<int, 2> resolution;
Vector<int, 2> windowDimensions;
float updateRate = 0;
float updateInterval = 0;
BasicString<char> mapsPath;
BasicString<char> savePath;
BasicString<char> mapExtension(".dmap");
// A package prefix: a path inside the package follows the colon, as in dataPackage +
// "fonts/lucon.ttf".
BasicString<char> dataPackage("dunmoor.dp:");
BasicString<char> developerCode;

std::vector<BasicString<char>> commandLine;
std::vector<WindowEvent> inputEvents;

std::int16_t keyMoveLeft = KeyCode::A;
std::int16_t keyMoveRight = KeyCode::D;
std::int16_t keyMoveUp = KeyCode::W;
std::int16_t keyMoveDown = KeyCode::S;
std::int16_t keyInventory = KeyCode::Tab;
std::int16_t keyCameraReset = KeyCode::Space;
std::int16_t keyWeaponPrevious = KeyCode::Q;
std::int16_t keyWeaponNext = KeyCode::E;
std::int16_t keyPause = KeyCode::Escape;

float musicVolume = 1.0F;
float effectsVolume = 1.0F;

// worldScale and worldScaleInverse start as for a tile dimension of 1 until a map sets them.
Vector<float, 2> worldScale(1.0F, 1.0F);
Vector<float, 2> worldScaleInverse(1.0F, 1.0F);
Vector<float, 2> worldScaleHalf(1.0F, 0.5F);
Vector<float, 2> worldScaleHalfInverse(1.0F, 1.0F);
