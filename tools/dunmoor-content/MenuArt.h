#pragma once

#include <filesystem>
#include <vector>

// The program's own data package sources: the logo, the pause buttons, the title screen's backdrop and its
// button skin; and the icon the desktop shows for the game.
namespace MenuArt {

// The title button sheet: frames of 375 × 211 in 4 columns, each a plate without a label that the menu tints
// and writes on.
inline constexpr int buttonFrames = 24;
inline constexpr int buttonColumns = 4;
inline constexpr int buttonRows = 6;
inline constexpr int buttonWidth = 375;
inline constexpr int buttonHeight = 211;

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

// The sizes of the game's icon, the usual ones of the desktops' icon theme.
inline constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// Writes the icon in every size, laid out as the icon theme's folders ("hicolor/48x48/apps/dunmoor.png"),
// and returns their paths relative to the folder.
std::vector<std::filesystem::path> writeIcons(const std::filesystem::path& folder);

} // namespace MenuArt
