#include "Media/ImageFactory.h"

#include "Utilities/Exception.h"
#include "support/FirstLine.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using namespace dun::Media;
using Bytes = std::vector<std::uint8_t>;
using String = dun::Util::BasicString<char>;

namespace {

std::string firstLine(const std::function<void()>& action) {
    return test::firstLine(action, "[File=src/Media/ImageFactory.cpp]");
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

Bytes png(int width, int height, int components, const Bytes& pixels) {
    return test::encodePng(width, height, components, pixels);
}

} // namespace

TEST(ImageFactory, EveryComponentCountComesOutAsRGBA) {
    // Two pixels side by side on the first row, one on the second, so row order and width both show.
    const struct {
        int components;
        Bytes in;
        Bytes rgba;
    } cases[] = {
        {1, {10, 20, 30, 40}, {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}},
        {2, {10, 1, 20, 2, 30, 3, 40, 4}, {10, 10, 10, 1, 20, 20, 20, 2, 30, 30, 30, 3, 40, 40, 40, 4}},
        {3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const Bytes file = png(2, 2, c.components, c.in);
        const auto fromData = decodeImageData(file);
        EXPECT_EQ(fromData.pixels, c.rgba) << c.components << " components from bytes";
        EXPECT_EQ(fromData.size[0], 2);
        EXPECT_EQ(fromData.size[1], 2);

        const auto path =
            dir.write("image" + std::to_string(c.components) + ".png", std::string(file.begin(), file.end()));
        const auto fromFile = decodeImageFile(path.c_str());
        EXPECT_EQ(fromFile.pixels, c.rgba) << c.components << " components from a file";
        EXPECT_EQ(fromFile.size[0], 2);
        EXPECT_EQ(fromFile.size[1], 2);
    }
}

TEST(ImageFactory, NonSquareImageKeepsItsRows) {
    Bytes grey(3 * 5);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        grey[i] = static_cast<std::uint8_t>(i * 10);
    }
    const auto image = decodeImageData(png(3, 5, 1, grey));
    ASSERT_EQ(image.size[0], 3);
    ASSERT_EQ(image.size[1], 5);
    ASSERT_EQ(image.pixels.size(), 3u * 5u * 4u);
    // Row 4, column 1.
    EXPECT_EQ(image.pixels[(4 * 3 + 1) * 4], 130);
}

TEST(ImageFactory, UndecodableInputGivesTheDecoderReason) {
    Bytes valid = png(2, 2, 3, Bytes(12, 7));
    Bytes truncated(valid.begin(), valid.begin() + 20);
    Bytes notAnImage{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    EXPECT_EQ(firstLine([&] { decodeImageData(notAnImage); }),
              "Image decoder error! [error=unknown image type]");
    EXPECT_EQ(firstLine([&] { decodeImageData({}); }), "Image decoder error! [error=unknown image type]");
    EXPECT_NE(firstLine([&] { decodeImageData(truncated); }).rfind("Image decoder error! [error=", 0),
              std::string::npos);
    EXPECT_NE(firstLine([&] { decodeImageData(truncated); }),
              "Image decoder error! [error=unknown image type]");

    test::TempDir dir;
    const auto garbage = dir.write("garbage.png", "hello world");
    EXPECT_EQ(firstLine([&] { decodeImageFile(garbage.c_str()); }),
              "Image decoder error! [file=" + garbage.string() + ", error=unknown image type]");
    const auto missing = dir.path() / "missing.png";
    EXPECT_EQ(firstLine([&] { decodeImageFile(missing.c_str()); }),
              "Image decoder error! [file=" + missing.string() + ", error=can't fopen]");
}

TEST(ImageFactory, RefusesFormatsAndSizesThatMalformedFilesAbuse) {
    // The decoder's JPEG reader writes out of bounds on malformed Huffman tables, so JPEG is not decoded.
    Bytes jpeg;
    const Bytes pixels(4 * 4 * 3, 200);
    ASSERT_NE(stbi_write_jpg_to_func(appendBytes, &jpeg, 4, 4, 3, pixels.data(), 90), 0);
    EXPECT_EQ(firstLine([&] { decodeImageData(jpeg); }), "Image decoder error! [error=unknown image type]");
    EXPECT_EQ(firstLine([&] { measureImageData(jpeg); }), "Image decoder error! [error=unknown image type]");

    // A 58-byte BMP header claiming 5000 × 5000 pixels would otherwise ask for 100 MB.
    Bytes huge = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    const auto put32 = [&huge](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            huge.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    put32(5000);
    put32(5000);
    huge.insert(huge.end(), {1, 0, 24, 0});
    huge.resize(58, 0);
    EXPECT_EQ(firstLine([&] { decodeImageData(huge); }), "Image decoder error! [error=too large]");
    EXPECT_EQ(firstLine([&] { measureImageData(huge); }), "Image decoder error! [error=too large]");

    // The largest side allowed still decodes, and measures.
    const Bytes row(4096 * 3, 90);
    EXPECT_EQ(decodeImageData(png(4096, 1, 3, row)).size, (dun::Util::Vector<int, 2>(4096, 1)));
    EXPECT_EQ(measureImageData(png(4096, 1, 3, row)), (dun::Util::Vector<int, 2>(4096, 1)));
    EXPECT_EQ(firstLine([&] { measureImageData(png(4097, 1, 3, Bytes(4097 * 3, 90))); }),
              "Image decoder error! [error=too large]");
}

TEST(ImageFactory, MeasuringGivesTheSizeDecodingWould) {
    for (const auto& [width, height, components] : {std::tuple{3, 5, 1}, {7, 2, 2}, {1, 1, 3}, {64, 32, 4}}) {
        const Bytes file =
            png(width, height, components, Bytes(static_cast<std::size_t>(width * height * components), 77));
        EXPECT_EQ(measureImageData(file), decodeImageData(file).size) << width << " x " << height;
    }
    Bytes bmp;
    const Bytes pixels(6 * 3 * 3, 10);
    ASSERT_NE(stbi_write_bmp_to_func(appendBytes, &bmp, 6, 3, 3, pixels.data()), 0);
    EXPECT_EQ(measureImageData(bmp), (dun::Util::Vector<int, 2>(6, 3)));
    EXPECT_EQ(firstLine([&] { measureImageData({}); }), "Image decoder error! [error=unknown image type]");
}

TEST(ImageFactory, EmptyImageDataChunksAreValidAndDecode) {
    // A zero-length IDAT chunk (with its CRC) before the real one; the decoder must see through it from
    // memory and from a file alike, and nothing may copy to or from a buffer not yet allocated.
    const Bytes pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes file = png(2, 2, 3, pixels);
    const Bytes idat{'I', 'D', 'A', 'T'};
    const auto firstIdat = std::search(file.begin(), file.end(), idat.begin(), idat.end()) - 4 - file.begin();
    const Bytes empty{0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    file.insert(file.begin() + firstIdat, empty.begin(), empty.end());
    const Bytes rgba{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    EXPECT_EQ(decodeImageData(file).pixels, rgba);

    test::TempDir dir;
    const auto path = dir.write("empty-idat.png", std::string(file.begin(), file.end()));
    EXPECT_EQ(decodeImageFile(path.c_str()).pixels, rgba);

    // The file ends in an empty IDAT whose CRC is cut short: only a decoder error.
    const Bytes cut(file.begin(), file.begin() + firstIdat + 10);
    EXPECT_EQ(firstLine([&] { decodeImageData(cut); }).rfind("Image decoder error! [error=", 0), 0U);
}

TEST(ImageFactory, ImageDataClaimingMoreThanTheFileHoldsIsRefusedBeforeAnyAllocation) {
    // As the fuzzer found: an image data chunk of a few bytes that claims a gigabyte made the decoder
    // reserve two before it looked for the data.
    Bytes file = png(2, 2, 3, Bytes(12, 7));
    const Bytes idat{'I', 'D', 'A', 'T'};
    const auto lengthAt = std::search(file.begin(), file.end(), idat.begin(), idat.end()) - 4;
    std::copy_n(Bytes{0x40, 0, 0, 0x19}.begin(), 4, lengthAt);
    EXPECT_EQ(firstLine([&] { decodeImageData(file); }), "Image decoder error! [error=outofdata]");

    // Cut short inside the image data: the same reason, from a file too.
    Bytes cut = png(2, 2, 3, Bytes(12, 7));
    cut.erase(cut.end() - 20, cut.end());
    test::TempDir dir;
    const auto path = dir.write("cut.png", std::string(cut.begin(), cut.end()));
    EXPECT_EQ(firstLine([&] { decodeImageFile(path.c_str()); }),
              "Image decoder error! [file=" + path.string() + ", error=outofdata]");

    // Whatever follows the end chunk is never read, however it looks.
    Bytes trailing = png(2, 2, 3, Bytes(12, 7));
    trailing.insert(trailing.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T'});
    EXPECT_EQ(decodeImageData(trailing).size, (dun::Util::Vector<int, 2>(2, 2)));
}
