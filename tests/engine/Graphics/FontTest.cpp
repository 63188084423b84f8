/*
 * Tests Font, which loads from a file path or a byte vector at a pixel size and builds one glyph
 * texture and one metrics record per char key. getGlyph and getMetric look these up, with metrics
 * in 64ths of a pixel. Codes 0 to 254 are expected under their char keys, negative ones included,
 * while 255 is absent. Failures are read through messageOf, which also checks that the message
 * carries the Font.cpp tag. Helpers read glyph coverage back from GL and build a tiny BDF font, so
 * bitmap glyphs can be compared bit by bit.
 */
#include "Graphics/Font.h"

#include "Utilities/Exception.h"
#include "support/FirstLine.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>

using dun::Graphics::Font;
using String = dun::Util::BasicString<char>;

using test::firstLine;

namespace {

const char* const fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns the exception's first line, or "no exception" if f returns; exceptions of other types
// propagate and fail the test.
template <typename F> std::string messageOf(F&& f) {
    try {
        f();
    } catch (const dun::Util::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("[File=src/Graphics/Font.cpp]"), std::string::npos) << e.what();
        return firstLine(e);
    }
    return "no exception";
}

// Reads the whole file as raw bytes, and gives an empty vector if the file cannot be opened.
std::vector<std::uint8_t> fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The coverage bytes of a glyph texture, rows from the top.
std::vector<std::uint8_t> coverageOf(const dun::Graphics::Texture& glyph) {
    const auto size = glyph.getSize();
    // One coverage byte per pixel; the sizes are widened before multiplying so the product is
    // computed in size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x()) * static_cast<std::size_t>(size.y()));
    // A zero-size glyph such as the space has no image to read.
    if (pixels.empty()) {
        return pixels;
    }
    glBindTexture(GL_TEXTURE_2D, glyph.getId());
    // Alignment 1 stops rows of odd width, such as the 3-pixel 'I', from being padded to 4 bytes,
    // which would write past the vector; the setting is left at 1 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// A bitmap font of 8 pixels with an 8 × 8 hollow box as 'A' and a 3 × 8 'I', one bit per pixel, as FreeType
// reads it from a BDF file.
const char* const bitmapFont = "STARTFONT 2.1\n"
                               "FONT -dunmoor-test-medium-r-normal--8-80-75-75-c-80-iso8859-1\n"
                               "SIZE 8 75 75\n"
                               "FONTBOUNDINGBOX 8 8 0 -1\n"
                               "STARTPROPERTIES 5\n"
                               "PIXEL_SIZE 8\n"
                               "FONT_ASCENT 7\n"
                               "FONT_DESCENT 1\n"
                               "CHARSET_REGISTRY \"ISO8859\"\n"
                               "CHARSET_ENCODING \"1\"\n"
                               "ENDPROPERTIES\n"
                               "CHARS 2\n"
                               "STARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n"
                               "FF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\n"
                               "STARTCHAR I\nENCODING 73\nSWIDTH 375 0\nDWIDTH 3 0\nBBX 3 8 0 -1\nBITMAP\n"
                               "E0\n40\n40\n40\n40\n40\n40\nE0\nENDCHAR\n"
                               "ENDFONT\n";

// Full coverage where the rows' bits are set, none elsewhere.
std::vector<std::uint8_t> expand(const std::vector<std::uint8_t>& rows, int width) {
    // The top bit is the leftmost pixel. For 0x40 at width 3: bits 7, 6, 5 are 0, 1, 0, giving 0,
    // 255, 0.
    std::vector<std::uint8_t> pixels;
    for (const std::uint8_t bits : rows) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back((bits >> (7 - x)) & 1 ? 255 : 0);
        }
    }
    return pixels;
}

} // namespace

TEST(Font, OneBitBitmapGlyphsBecomeFullOrNoCoverage) {
    test::GlContext::get();
    test::TempDir dir;
    // The font is loaded at size 8, matching the BDF's PIXEL_SIZE.
    const std::string path = dir.write("tiny.bdf", bitmapFont).string();
    Font font;
    font.loadFontFile(String(path.c_str()), 8, false);

    ASSERT_EQ(font.getGlyph('A').getSize(), (dun::Util::Vector<int, 2>{8, 8}));
    // Coverage must match the bit pattern exactly, with no in-between values.
    EXPECT_EQ(coverageOf(font.getGlyph('A')), expand({0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF}, 8));
    ASSERT_EQ(font.getGlyph('I').getSize(), (dun::Util::Vector<int, 2>{3, 8}));
    EXPECT_EQ(coverageOf(font.getGlyph('I')), expand({0xE0, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xE0}, 3));
    // DWIDTH 3 gives an advance of 3 << 6 = 192.
    EXPECT_EQ(font.getMetric('I').horiAdvance, 3 << 6);
    // Every other code stands in with one of the two glyphs, drawn the same way.
    for (int code = 0; code < 255; ++code) {
        for (const std::uint8_t pixel : coverageOf(font.getGlyph(static_cast<char>(code)))) {
            ASSERT_TRUE(pixel == 0 || pixel == 255) << code << ": " << int(pixel);
        }
    }
}

TEST(Font, RasterisesEveryCodeFrom0To254UnderSignedKeys) {
    test::GlContext::get();
    Font font;
    font.loadFontFile(fontPath, 20, false);
    // 255 is excluded because it is the one code expected to be absent.
    for (int code = 0; code < 255; ++code) {
        const char key = static_cast<char>(code);
        EXPECT_NO_THROW(font.getGlyph(key)) << code;
        EXPECT_NO_THROW(font.getMetric(key)) << code;
    }
    // 0xE9 (e acute) sits under a negative key and has a drawn bitmap.
    const char eAcute = static_cast<char>(0xE9);
    // Asserts that char is signed here, so the negative-key case is really exercised.
    ASSERT_LT(eAcute, 0);
    // The accent makes é taller than e.
    EXPECT_GT(font.getGlyph(eAcute).getSize().y(), font.getGlyph('e').getSize().y());
    EXPECT_EQ(glIsTexture(font.getGlyph(eAcute).getId()), GL_TRUE);

    // The message carries the raw byte 255 after "Glyph=".
    EXPECT_EQ(messageOf([&] { font.getGlyph(static_cast<char>(255)); }),
              "Could not find glyph! [Glyph=\xff]");
    EXPECT_EQ(messageOf([&] { font.getMetric(static_cast<char>(255)); }),
              "Could not find glyph metric! [Glyph=\xff]");
}

TEST(Font, SpaceHasAnEmptyBitmapButAnAdvance) {
    test::GlContext::get();
    Font font;
    // The last argument is true here, and 'H' is expected to be mipmapped below.
    font.loadFontFile(fontPath, 20, true);
    EXPECT_EQ(font.getGlyph(' ').getSize(), (dun::Util::Vector<int, 2>{0, 0}));
    EXPECT_GT(font.getMetric(' ').horiAdvance, 0);
    const Font::Metrics h = font.getMetric('H');
    // The bitmap's rows equal the metric height in whole pixels.
    EXPECT_EQ(font.getGlyph('H').getSize().y(), h.height >> 6);
    EXPECT_EQ(h.horiBearingY, h.height); // 'H' sits on the baseline
    EXPECT_TRUE(font.getGlyph('H').isMipmapped());
}

TEST(Font, SameFileAtTwoSizesGivesIndependentFonts) {
    test::GlContext::get();
    // Held in an optional so that it can be destroyed partway through with reset.
    std::optional<Font> small(std::in_place);
    Font large;
    small->loadFontFile(fontPath, 17, false);
    large.loadFontFile(fontPath, 30, false);
    EXPECT_LT(small->getGlyph('M').getSize().y(), large.getGlyph('M').getSize().y());
    const GLuint largeM = large.getGlyph('M').getId();
    // Destroying one font must not free another font's glyph textures.
    small.reset();
    EXPECT_EQ(glIsTexture(largeM), GL_TRUE);
    EXPECT_GT(large.getMetric('M').horiAdvance, 0);
    // The library is still usable for a new font after one was destroyed.
    Font again;
    EXPECT_NO_THROW(again.loadFontFile(fontPath, 17, false));
}

TEST(Font, LoadsFromMemoryLikeFromAFile) {
    test::GlContext::get();
    Font fromFile;
    Font fromMemory;
    fromFile.loadFontFile(fontPath, 24, false);
    // The same bytes are passed as a vector instead of a path.
    fromMemory.loadFontData(fileBytes(fontPath), 24, false);
    // The set includes an ascender, a descender, a space and a tilde.
    for (const char c : std::string("Ag ~")) {
        EXPECT_EQ(fromMemory.getGlyph(c).getSize(), fromFile.getGlyph(c).getSize()) << c;
        EXPECT_EQ(fromMemory.getMetric(c).horiAdvance, fromFile.getMetric(c).horiAdvance) << c;
    }
}

TEST(Font, Messages) {
    test::GlContext::get();
    test::TempDir dir;
    const std::string notAFont = dir.write("notes.ttf", "this is not a font").string();
    const std::string missing = (dir.path() / "missing.ttf").string();
    Font font;
    EXPECT_EQ(messageOf([&] { font.loadFontFile(String(notAFont.c_str()), 20, false); }),
              "TrueType2 error, failed to open or read the font file! [file=" + notAFont + "]");
    EXPECT_EQ(messageOf([&] { font.loadFontFile(String(missing.c_str()), 20, false); }),
              "Failed to initalise TrueType2 face! [error=cannot open resource]");
    EXPECT_EQ(messageOf([&] { font.loadFontData(std::vector<std::uint8_t>(256, 'x'), 20, false); }),
              "Failed to initalise TrueType2 memory face! [error=unknown file format]");
    // Empty data fails as an invalid argument, not as an unknown format.
    EXPECT_EQ(messageOf([&] { font.loadFontData({}, 20, false); }),
              "Failed to initalise TrueType2 memory face! [error=invalid argument]");
    // Looking up a glyph before any font is loaded throws.
    EXPECT_EQ(messageOf([&] { font.getGlyph('a'); }), "Could not find glyph! [Glyph=a]");
}
