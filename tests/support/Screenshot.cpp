/*
 * Captures the game's window by running xwd on its display, decodes the Z-pixmap dump into a grid
 * of RGB pixels and measures rectangles of it. ofWindow feeds fromXwd, waitFor polls ofWindow
 * until a predicate holds, and clickUntil alternates clicks with three-second waitFor rounds. The
 * measuring methods clip their rectangles to the image, and showsWorld and showsBanner apply share
 * to fixed regions of an 800 × 600 window.
 */
#include "support/Screenshot.h"

#include "support/GameProcess.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <set>
#include <thread>

namespace test {

namespace {

// Reads the four bytes at offset, most significant first. The caller must keep offset + 4 within
// the string.
std::uint32_t bigEndian(const std::string& bytes, std::size_t offset) {
    return (std::uint32_t(std::uint8_t(bytes[offset])) << 24) |
           (std::uint32_t(std::uint8_t(bytes[offset + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[offset + 2])) << 8) |
           std::uint32_t(std::uint8_t(bytes[offset + 3]));
}

// The mask's bits of the pixel, scaled to 8 bits.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    // Example: for a mask of 0xF800, shift is 11 and bits is 5, so a full field of 31 becomes 31 *
    // 255 / 31 = 255. An 8-bit mask passes the value through unchanged, and a wider mask keeps its
    // top eight bits.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1U << bits) - 1));
}

} // namespace

Screenshot Screenshot::ofWindow(const GameProcess& game) {
    std::string bytes;
    // An empty window id and a failed command both give an empty shot of width 0, which the size
    // check in waitFor rejects.
    if (game.windowId().empty() || !game.runOnDisplay("xwd -silent -id " + game.windowId(), &bytes)) {
        return {};
    }
    return fromXwd(bytes);
}

bool Screenshot::waitFor(const GameProcess& game, const std::function<bool(const Screenshot&)>& shows,
                         Screenshot& last, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        last = ofWindow(game);
        if (last.width() >= 800 && last.height() >= 600 && shows(last)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

bool Screenshot::waitFor(const GameProcess& game, const std::function<bool(const Screenshot&)>& shows,
                         std::chrono::seconds limit) {
    Screenshot last;
    return waitFor(game, shows, last, limit);
}

bool Screenshot::clickUntil(GameProcess& game, int x, int y,
                            const std::function<bool(const Screenshot&)>& shows, Screenshot& last,
                            std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The limit is checked only between rounds, and each round can take up to three seconds in
    // waitFor, so the loop can run that much past the limit.
    while (std::chrono::steady_clock::now() < end && game.isRunning()) {
        if (!game.click(x, y)) {
            return false;
        }
        if (waitFor(game, shows, last, std::chrono::seconds(3))) {
            return true;
        }
    }
    return false;
}

Screenshot Screenshot::fromXwd(const std::string& bytes) {
    // The header: 25 big-endian 32-bit fields, then the window name up to the header size, then the
    // colour map entries (12 bytes each), then the image.
    if (bytes.size() < 100) {
        // The 25 four-byte fields take 100 bytes, so any shorter input gives an empty shot.
        return {};
    }
    const auto field = [&](int index) { return bigEndian(bytes, static_cast<std::size_t>(index) * 4); };
    const std::uint32_t headerSize = field(0);
    const std::uint32_t format = field(2);
    const auto width = static_cast<int>(field(4));
    const auto height = static_cast<int>(field(5));
    const std::uint32_t byteOrder = field(7);
    const std::uint32_t bitsPerPixel = field(11);
    const std::uint32_t bytesPerLine = field(12);
    const std::uint32_t redMask = field(14);
    const std::uint32_t greenMask = field(15);
    const std::uint32_t blueMask = field(16);
    const std::uint32_t colours = field(19);
    // The header size counts the window name, so the image starts after it and 12 bytes per colour
    // map entry, e.g. 108 + 256 * 12 = 3180.
    const std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
    // Z pixmaps of 24 or 32 bits per pixel: what a true colour screen gives.
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width <= 0 || height <= 0 ||
        start + static_cast<std::size_t>(bytesPerLine) * height > bytes.size()) {
        return {};
    }
    Screenshot shot;
    shot.columns = width;
    shot.rows = height;
    shot.pixels.resize(static_cast<std::size_t>(width) * height);
    const std::size_t pixelBytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows advance by bytesPerLine, which may include padding past width * pixelBytes.
            // With 32 bits per pixel, pixel (2, 1) starts at start + bytesPerLine + 8.
            const std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine + x * pixelBytes;
            std::uint32_t pixel = 0;
            for (std::size_t k = 0; k < pixelBytes; ++k) {
                const auto byte = std::uint32_t(std::uint8_t(bytes[at + k]));
                // Byte order 0: least significant byte first.
                pixel |= byteOrder == 0 ? byte << (8 * k) : byte << (8 * (pixelBytes - 1 - k));
            }
            shot.pixels[static_cast<std::size_t>(y) * width + x] = {
                channel(pixel, redMask), channel(pixel, greenMask), channel(pixel, blueMask)};
        }
    }
    return shot;
}

double Screenshot::share(int x, int y, int w, int h, const std::function<bool(const Rgb&)>& test) const {
    int total = 0;
    int hits = 0;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            // Pixels outside the image are neither tested nor counted, so the share covers only
            // the part that lies inside, and a rectangle wholly outside gives 0.
            if (row < 0 || column < 0 || row >= rows || column >= columns) {
                continue;
            }
            ++total;
            hits += test(at(column, row)) ? 1 : 0;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(hits) / total;
}

double Screenshot::brightness(int x, int y, int w, int h) const {
    double sum = 0.0;
    int total = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, rows); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + w, columns); ++column) {
            const Rgb p = at(column, row);
            sum += p.r + p.g + p.b;
            ++total;
        }
    }
    // Dividing by three per pixel gives the mean channel value, e.g. a single pixel (255, 0, 0)
    // gives 85.
    return total == 0 ? 0.0 : sum / (3.0 * total);
}

std::size_t Screenshot::colourCount(int x, int y, int w, int h) const {
    std::set<std::uint32_t> colours;
    for (int row = std::max(y, 0); row < std::min(y + h, rows); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + w, columns); ++column) {
            const Rgb p = at(column, row);
            colours.insert(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b);
        }
    }
    return colours.size();
}

double Screenshot::changedShare(const Screenshot& other, int x, int y, int w, int h) const {
    // Only the overlap of both shots with the rectangle is compared, so shots of different sizes
    // can be compared.
    const int bottom = std::min({y + h, rows, other.rows});
    const int right = std::min({x + w, columns, other.columns});
    int total = 0;
    int changed = 0;
    for (int row = std::max(y, 0); row < bottom; ++row) {
        for (int column = std::max(x, 0); column < right; ++column) {
            const Rgb p = at(column, row);
            const Rgb q = other.at(column, row);
            // The channels promote to int, so the differences cannot wrap. Example: (10,10,10)
            // against (20,20,20) sums to 30, which is over 24, so the pixel counts as changed.
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24 ? 1 : 0;
            ++total;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(changed) / total;
}

bool Screenshot::showsWorld(double litShare) const {
    // The bar's background is half-transparent white, its fill white.
    const bool bar = share(40, 548, 720, 3, [](const Rgb& p) { return p.r > 100 && p.g > 100; }) > 0.9;
    // Pure white over more than 0.5% of the world region is taken as a sprite still waiting for
    // its texture.
    const bool loading = share(worldX, worldY, worldW, worldH,
                               [](const Rgb& p) { return p.r == 255 && p.g == 255 && p.b == 255; }) > 0.005;
    return !bar && !loading && share(worldX, worldY, worldW, worldH, [](const Rgb& p) {
                                   return p.r + p.g + p.b > 150;
                               }) > litShare;
}

bool Screenshot::showsBanner() const {
    // Near-white pixels over more than 8% of the 400 × 23 band starting at (200, 5) mean the
    // banner's letters are showing.
    return share(200, 5, 400, 23, [](const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }) > 0.08;
}

} // namespace test
