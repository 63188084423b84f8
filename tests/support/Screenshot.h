#pragma once

#include <chrono>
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
    // Reads an xwd dump held in memory.
    static Screenshot fromXwd(const std::string& bytes);

    int width() const { return columns; }
    int height() const { return rows; }
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * columns + x]; }
    // The share (0 to 1) of the pixels of the rectangle [x, x + w) × [y, y + h) for which the test holds.
    double share(int x, int y, int w, int h, const std::function<bool(const Rgb&)>& test) const;

private:
    int columns = 0;
    int rows = 0;
    std::vector<Rgb> pixels;
};

} // namespace test
