#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

class GameProcess;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// What an X window shows, taken with xwd and read from its dump format (true colour visuals).
class Screenshot {
public:
    // What the game's window shows. Empty (width 0) when xwd failed or gave a format this reader does
    // not know.
    static Screenshot ofWindow(const GameProcess& game);
    // Takes shots of the game's window every fifth of a second until one of at least 800 × 600 pixels
    // shows what is looked for, for at most the limit. The last shot is kept in `last`.
    static bool waitFor(const GameProcess& game, const std::function<bool(const Screenshot&)>& shows,
                        Screenshot& last, std::chrono::seconds limit = std::chrono::seconds(30));
    // The same, for a caller who needs only the answer.
    static bool waitFor(const GameProcess& game, const std::function<bool(const Screenshot&)>& shows,
                        std::chrono::seconds limit = std::chrono::seconds(30));
    // Clicks the window point, then waits a few seconds for what is looked for, again and again until it
    // shows, the game ends or the limit passes: a click that comes while a screen still settles may be
    // lost. The last shot is kept in `last`.
    static bool clickUntil(GameProcess& game, int x, int y,
                           const std::function<bool(const Screenshot&)>& shows, Screenshot& last,
                           std::chrono::seconds limit = std::chrono::seconds(60));
    // Reads an xwd dump held in memory.
    static Screenshot fromXwd(const std::string& bytes);

    int width() const { return columns; }
    int height() const { return rows; }
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * columns + x]; }
    // The share (0 to 1) of the pixels of the rectangle [x, x + w) × [y, y + h) for which the test holds.
    double share(int x, int y, int w, int h, const std::function<bool(const Rgb&)>& test) const;
    // The mean of the rectangle's channels, 0 to 255.
    double brightness(int x, int y, int w, int h) const;
    // How many different colours the rectangle shows: a drawn floor of stones, moss and walls shows many,
    // a cleared or faded screen one or two.
    std::size_t colourCount(int x, int y, int w, int h) const;
    // The share of the rectangle's pixels that differ from the other shot's by more than a little noise.
    double changedShare(const Screenshot& other, int x, int y, int w, int h) const;

    // What the game shows in an 800 × 600 window.
    // The middle, where the camera keeps the wanderer and the world around it is drawn.
    static constexpr int worldX = 200, worldY = 150, worldW = 400, worldH = 300;
    // Playing: the loading bar near the bottom is gone, every texture is in place (a sprite whose texture
    // is still loading is a plain white box) and more than `litShare` of the world region is lit.
    bool showsWorld(double litShare = 0.1) const;
    // The checkpoint's banner: its tall letters reach the band above the text box at the top, where
    // nothing else is drawn.
    bool showsBanner() const;

private:
    int columns = 0;
    int rows = 0;
    std::vector<Rgb> pixels;
};

} // namespace test
