#pragma once

#include <cairo.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The fighting half of The Cellar: the ghoul that haunts the vault (idle, move, dying and dead in four
// facing sectors), the wanderer's sword and sling and the ghoul's claws (their swings, the flying stone
// and its impact, and inventory icons), with the skin configuration FoeSkins.txt and the short sound
// effects of the fight. Later maps draw their ghouls, skin strips and sounds with the same helpers.
namespace CellarFoes {

// How a figure stands in one frame.
struct Pose {
    double bob = 0;
    double stride = 0;
    // 0 standing, 1 fallen.
    double sink = 0;
    bool mirror = false;
    bool away = false;
};

// The ghoul: a hunched, bone-pale thing in grave rags with long arms and ember eyes, feet at (cx, footY).
void drawGhoul(cairo_t* cr, double cx, double footY, const Pose& pose);

// One strip of frames on a sheet, written as a skin section.
struct Strip {
    std::string name;
    std::string image;
    // Where the strip begins on the sheet, in pixels.
    double x;
    double y;
    int frames;
    int fps;
    int loop;
    int width;
    int height;
    // The point of the frame that sits on the entity's position.
    double pivotX;
    double pivotY;
    // The frames run down the sheet from (x, y) instead of across it.
    bool downward = false;
};

// A two-float vector in the configuration's brace notation, without trailing zeros.
std::string vec(double x, double y);
std::string section(const Strip& s);

// Sounds are made of samples computed here: short noises and sweeps, each a few hundred milliseconds.
inline constexpr int soundRate = 22050;
// Samples of `seconds`, each from sample(time, noise state), clamped to full scale.
std::vector<std::int16_t> render(double seconds, const std::function<double(double, std::uint32_t&)>& sample);
// A white-noise value in [-1, 1] from a small xorshift generator.
double whiteNoise(std::uint32_t& state);
// Writes the bytes, creating parent folders; throws std::runtime_error on failure.
void saveBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Encodes mono samples at soundRate as MP3 and writes them.
void saveSound(const std::filesystem::path& path, const std::vector<std::int16_t>& samples);

// Writes every file below the folder and returns their paths relative to it.
std::vector<std::filesystem::path> write(const std::filesystem::path& folder);

} // namespace CellarFoes
