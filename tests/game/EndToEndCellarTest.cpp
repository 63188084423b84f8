#include "support/GameProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <signal.h>
#include <string>

using namespace std::chrono_literals;
using test::GameProcess;
using test::Rgb;
using test::Screenshot;

namespace {

// The world region of an 800 × 600 window: the middle, where the Cellar's floor lies around the camera.
constexpr int worldX = 200, worldY = 150, worldW = 400, worldH = 300;
// A part of the world region beside the pause buttons: the Cellar's walls to the right of the player.
constexpr int sideX = 560, sideY = 180, sideW = 120, sideH = 80;

// How many different colours the region shows: a drawn floor of stones, moss and walls shows many, a
// cleared or faded screen one or two.
std::size_t colourCount(const Screenshot& shot, int x, int y, int w, int h) {
    std::set<std::uint32_t> colours;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            const Rgb p = shot.at(column, row);
            colours.insert(static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 |
                           p.b);
        }
    }
    return colours.size();
}

double brightness(const Screenshot& shot, int x, int y, int w, int h) {
    double sum = 0.0;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            const Rgb p = shot.at(column, row);
            sum += p.r + p.g + p.b;
        }
    }
    return sum / (3.0 * w * h);
}

bool lit(const Rgb& p) {
    return p.r + p.g + p.b > 90;
}

// Playing: the world is drawn (many colours in its region, every texture in place) and the loading bar
// near the bottom is gone.
bool showsWorld(const Screenshot& shot) {
    // The bar's background is half-transparent white, its fill white.
    const bool bar =
        shot.share(40, 548, 720, 3, [](const Rgb& p) { return p.r > 100 && p.g > 100 && p.b > 100; }) > 0.9;
    // A sprite whose texture is still loading is drawn as a plain white box.
    const bool loading = shot.share(worldX, worldY, worldW, worldH, [](const Rgb& p) {
        return p.r == 255 && p.g == 255 && p.b == 255;
    }) > 0.005;
    return !bar && !loading && colourCount(shot, worldX, worldY, worldW, worldH) > 40;
}

// Paused: both buttons lit in the middle, the world around them dimmed to a fifth.
bool showsPauseScreen(const Screenshot& shot, double worldBrightness) {
    return shot.share(280, 266, 240, 48, lit) > 0.6 && shot.share(280, 350, 240, 48, lit) > 0.6 &&
           brightness(shot, sideX, sideY, sideW, sideH) < worldBrightness * 0.5;
}

// The share of the region's pixels that differ between two shots.
double changedShare(const Screenshot& a, const Screenshot& b, int x, int y, int w, int h) {
    int changed = 0;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            const Rgb p = a.at(column, row);
            const Rgb q = b.at(column, row);
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24 ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (w * h);
}

} // namespace

TEST(EndToEndCellar, TheCellarPlaysPausesResumesAndWalksByKey) {
    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    test::TempDir dir;
    dir.write("config.txt", "windowDimensions = { 800, 600 }\nresolution = { 800, 600 }\n");
    std::filesystem::copy_file(std::filesystem::path(DUN_RUNTIME_DIR) / "dunmoor.dp",
                               dir.path() / "dunmoor.dp");
    std::filesystem::create_directories(dir.path() / "maps");
    std::filesystem::copy_file(std::filesystem::path(DUN_RUNTIME_DIR) / "maps" / "Cellar.dmap",
                               dir.path() / "maps" / "Cellar.dmap");

    GameProcess game(dir, {"map=maps/Cellar.dmap"}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    Screenshot shot = Screenshot::ofWindow(game);
    ASSERT_TRUE(Screenshot::waitFor(game, showsWorld, shot)) << game.standardError();
    // The reference is taken once the view has settled (the first frames may still fade in or move the
    // camera onto the wanderer): two shots in a row alike in the side region.
    double worldBrightness = brightness(shot, sideX, sideY, sideW, sideH);
    ASSERT_TRUE(Screenshot::waitFor(
        game,
        [&](const Screenshot& s) {
            const double previous = worldBrightness;
            worldBrightness = brightness(s, sideX, sideY, sideW, sideH);
            return showsWorld(s) && std::abs(worldBrightness - previous) <= previous * 0.02;
        },
        shot, 10s));
    ASSERT_GT(worldBrightness, 5.0);

    ASSERT_TRUE(game.pressKey("Escape"));
    EXPECT_TRUE(Screenshot::waitFor(
        game, [&](const Screenshot& s) { return showsPauseScreen(s, worldBrightness); }, shot, 10s))
        << game.standardError();

    ASSERT_TRUE(game.pressKey("Escape"));
    EXPECT_TRUE(Screenshot::waitFor(
        game,
        [&](const Screenshot& s) {
            return showsWorld(s) && brightness(s, sideX, sideY, sideW, sideH) > worldBrightness * 0.8;
        },
        shot, 10s))
        << "side region before the pause: " << worldBrightness
        << ", after it: " << brightness(shot, sideX, sideY, sideW, sideH) << "\n"
        << game.standardError();

    // Holding the right key walks the wanderer; the camera follows, so the floor slides under the view.
    // The wanderer's own idle animation changes only a few pixels.
    const Screenshot standing = shot;
    ASSERT_TRUE(game.holdKey("d", true));
    EXPECT_TRUE(Screenshot::waitFor(
        game,
        [&](const Screenshot& s) { return changedShare(standing, s, worldX, worldY, worldW, worldH) > 0.2; },
        shot, 20s))
        << game.standardError();
    ASSERT_TRUE(game.holdKey("d", false));

    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}
