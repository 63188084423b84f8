#include "support/Screenshot.h"

#include "support/GameProcess.h"

#include <bit>
#include <thread>

namespace test {

namespace {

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
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1U << bits) - 1));
}

} // namespace

Screenshot Screenshot::ofWindow(const GameProcess& game) {
    std::string bytes;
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

Screenshot Screenshot::fromXwd(const std::string& bytes) {
    // The header: 25 big-endian 32-bit fields, then the window name up to the header size, then the
    // colour map entries (12 bytes each), then the image.
    if (bytes.size() < 100) {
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
            if (row < 0 || column < 0 || row >= rows || column >= columns) {
                continue;
            }
            ++total;
            hits += test(at(column, row)) ? 1 : 0;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(hits) / total;
}

} // namespace test
