/*
 * Checks that the font manager keeps one set per file path and one font per size within a set. It
 * also checks that a failed load names the address and the size. A real GL context is made first,
 * because each size is turned into glyph textures. The flag passed with a size counts only when
 * that size is first requested: after `set(24, true)`, the call `set(24, false)` returns the same
 * mipmapped font.
 */
#include "Managers/FontManager.h"

#include "support/AudioDevice.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

namespace {

const char* const monoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

} // namespace

TEST(FontManager, EachSizeOfAFileIsItsOwnFont) {
    test::GlContext::get();
    FontManager manager;
    auto& set = manager[monoFont];
    EXPECT_EQ(&set, &manager[monoFont]);
    auto& small = set(24, true);
    auto& large = set(40, false);
    EXPECT_NE(&small, &large);
    EXPECT_EQ(&small, &set(24, false));
    EXPECT_EQ(small.getSize(), 24);
    EXPECT_LT(small.getFont().getMetric('W').height, large.getFont().getMetric('W').height);
    EXPECT_NE(small.getFont().getGlyph('W').getId(), large.getFont().getGlyph('W').getId());
    EXPECT_TRUE(small.getFont().getGlyph('W').isMipmapped());
    EXPECT_FALSE(large.getFont().getGlyph('W').isMipmapped());
    manager.clear();
}

TEST(FontManager, AFailedLoadNamesAddressAndSize) {
    test::GlContext::get();
    FontManager manager;
    // The address names no real file, so the first size request throws; the failure is raised as
    // soon as the font is requested.
    const std::string text = test::exceptionText([&] { manager["fonts/none.ttf"](24, true); });
    // `rfind` starting at position 0 can only match at the start, so the expected text must be a
    // prefix of the message.
    EXPECT_EQ(text.rfind("Could not load font in font manager! [address=fonts/none.ttf][font size=24]"
                         "[exception=Could not find font! [filepath=fonts/none.ttf]\n",
                         0),
              0U)
        << text;
    EXPECT_NE(text.find("[File=src/Managers/FontManager.cpp]"), std::string::npos) << text;
}
