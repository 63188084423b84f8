/*
 * Tests Canvas, which records a draw list and owns an offscreen target. setResolution creates,
 * keeps or replaces a framebuffer and colour texture. The add* methods record item pointers, each
 * tagged with a Kind, in call order. addText lays text out into glyph sprites from the Font's
 * metrics, and screenToCanvas maps screen points through the view. Tests that touch GL first call
 * test::GlContext::get(), and dejaVu fetches the context itself. Errors are checked through the
 * first line of the dun::Util::Exception text and, in some tests, through the source-file tag it
 * carries.
 */
#include "Graphics/Canvas.h"

#include "Graphics/Font.h"
#include "Utilities/Exception.h"
#include "support/FirstLine.h"
#include "support/GlContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <string>

using dun::Graphics::Canvas;
using dun::Graphics::Font;
using dun::Graphics::Shape;
using dun::Graphics::Sprite;
using dun::Graphics::Text;
using Vec2 = dun::Util::Vector<float, 2>;
using Vec2i = dun::Util::Vector<int, 2>;

using test::firstLine;

namespace {

// A system font path; the tests that use it need that font file present.
const char* const fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Reads the width of mip level 0 of a 2D texture and unbinds afterwards; it returns -1 if the
// query writes nothing.
GLint textureWidth(GLuint id) {
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

// Loads the font at size 24 once per test process and shares it across tests; the GL context is
// fetched first because the other tests load fonts only once a context exists.
Font& dejaVu() {
    test::GlContext::get();
    static Font font;
    static bool loaded = false;
    if (!loaded) {
        font.loadFontFile(fontPath, 24, false);
        loaded = true;
    }
    return font;
}

} // namespace

TEST(Canvas, SetResolutionKeepsTheFramebufferForTheSameSizeAndReplacesItForAnother) {
    test::GlContext::get();
    Canvas canvas;
    // No framebuffer exists before a resolution is set, and 0 is the GL name for none.
    EXPECT_EQ(canvas.getFrameBuffer(), 0u);
    canvas.setResolution({32, 16});
    const GLuint frameBuffer = canvas.getFrameBuffer();
    const GLuint texture = canvas.getColourTexture();
    ASSERT_NE(frameBuffer, 0u);
    EXPECT_EQ(textureWidth(texture), 32);

    // Mark the image: the same resolution must keep it.
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    canvas.setResolution({32, 16});
    EXPECT_EQ(canvas.getFrameBuffer(), frameBuffer);
    EXPECT_EQ(canvas.getColourTexture(), texture);
    // The green survives, so setting the same size neither recreated nor cleared the image.
    EXPECT_EQ(test::readPixel(frameBuffer, 5, 5, 16), (test::Pixel{0, 255, 0, 255}));

    // A different size gives a new colour texture, which is confirmed by its width of 8.
    canvas.setResolution({8, 24});
    EXPECT_EQ(canvas.getResolution(), (Vec2i{8, 24}));
    EXPECT_EQ(textureWidth(canvas.getColourTexture()), 8);
    EXPECT_EQ(glIsFramebuffer(canvas.getFrameBuffer()), GL_TRUE);
    // Restores the black clear colour for later tests that clear and expect black.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

TEST(Canvas, IncompleteFramebufferThrowsAndLeavesNoFramebuffer) {
    test::GlContext::get();
    // A zero width and a width of 1 << 20 = 1048576 are both expected to make the framebuffer
    // incomplete.
    for (const Vec2i size : {Vec2i{0, 4}, Vec2i{1 << 20, 4}}) {
        Canvas canvas;
        canvas.setResolution({4, 4});
        try {
            canvas.setResolution(size);
            // ADD_FAILURE rather than FAIL, so the checks after the try still run for this size.
            ADD_FAILURE() << "no exception for " << size.x();
        } catch (const dun::Util::Exception& e) {
            EXPECT_EQ(firstLine(e), "FrameBufferObject not ready!");
            EXPECT_NE(std::string(e.what()).find("[File=src/Graphics/Canvas.cpp]"), std::string::npos);
        }
        // A failed resize leaves no framebuffer and a resolution of (0, 0), not the earlier 4 × 4.
        EXPECT_EQ(canvas.getFrameBuffer(), 0u);
        EXPECT_EQ(canvas.getResolution(), (Vec2i{0, 0}));
    }
    // Drains every GL error flag the failed calls raised, so that later error checks do not see
    // them.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// This test needs no GL context, since the list only stores pointers and tags.
TEST(Canvas, ItemsKeepInsertionOrderAndNullsAreIgnored) {
    Canvas canvas;
    Sprite a;
    Sprite b;
    Shape rectangle;
    Shape line;
    dun::Graphics::Triangle triangle;
    dun::Graphics::Ellipse ellipse;
    canvas.addSprite(&a);
    canvas.addSprite(nullptr);
    canvas.addRectangle(&rectangle);
    canvas.addSprite(&a);
    std::vector<Sprite*> many{&b, nullptr, &a};
    // addSprites also drops the null inside the vector, which adds b and then a.
    canvas.addSprites(many);
    canvas.addLine(&line);
    canvas.addTriangle(&triangle);
    canvas.addEllipse(&ellipse);
    canvas.addText(nullptr);
    canvas.addRectangle(nullptr);
    canvas.addLine(nullptr);
    using K = Canvas::Kind;
    // Eight entries: nulls from every add method are dropped, while a repeated pointer is recorded
    // each time.
    EXPECT_EQ(canvas.getKinds(), (std::vector<K>{K::Sprite, K::Rectangle, K::Sprite, K::Sprite, K::Sprite,
                                                 K::Line, K::Triangle, K::Ellipse}));
    EXPECT_EQ(canvas.getItems(),
              (std::vector<const void*>{&a, &rectangle, &a, &b, &a, &line, &triangle, &ellipse}));
    canvas.clear();
    EXPECT_TRUE(canvas.getKinds().empty());
    EXPECT_TRUE(canvas.getItems().empty());
    // clear empties the lists but keeps their storage: at least the 8 slots used above remain.
    EXPECT_GE(canvas.getItems().capacity(), 8u);
}

TEST(Canvas, TextWithoutFontThrows) {
    Canvas canvas;
    Text text;
    text.text = "a";
    try {
        canvas.addText(&text);
        FAIL() << "no exception";
    } catch (const dun::Util::Exception& e) {
        EXPECT_EQ(firstLine(e), "Null text face!");
    }
    // A throwing addText records nothing.
    EXPECT_TRUE(canvas.getItems().empty());
}

TEST(Canvas, TextLayoutFollowsTheGlyphMetrics) {
    Font& font = dejaVu();
    // Above 127, so it is negative where char is signed, and layout must still find its glyph.
    const char eAcute = static_cast<char>(0xE9);
    const std::string characters = std::string("Ty g") + eAcute;
    // One uniform scale and one that stretches x and squashes y.
    for (const Vec2 scale : {Vec2{1.0f, 1.0f}, Vec2{2.0f, 0.5f}}) {
        Canvas canvas;
        Text text;
        text.font = &font;
        text.text = dun::Util::BasicString<char>(characters.c_str());
        text.scale = scale;
        text.colour = {0.5f, 0.25f, 1.0f, 1.0f};
        // A starting height of 3 is below every drawn glyph's height, and the loop expects the
        // final height to be the largest of the start value and each glyph height.
        text.height = 3.0f;
        canvas.addText(&text);
        const auto& glyphs = canvas.getGlyphs(&text);
        ASSERT_EQ(glyphs.size(), characters.size());
        float pen = 0.0f;
        float height = 3.0f;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const char c = characters[i];
            const Font::Metrics m = font.getMetric(c);
            const auto& size = font.getGlyph(c).getSize();
            const Sprite& glyph = *glyphs[i];
            EXPECT_EQ(glyph.texture, &font.getGlyph(c));
            // Metrics are in 64ths of a pixel, and >> 6 floors them to whole pixels. For example,
            // a horiBearingX of 130 gives 2 px, or 4 at scale x 2. The bearing is negated before
            // the shift, so a horiBearingY of 100 gives -2, not -1. y is therefore the glyph's
            // top, above a baseline at 0.
            EXPECT_EQ(glyph.position, (Vec2{pen + static_cast<float>(m.horiBearingX >> 6) * scale.x(),
                                            static_cast<float>((-m.horiBearingY) >> 6) * scale.y()}))
                << c;
            EXPECT_EQ(glyph.size, (Vec2{size.x() * scale.x(), size.y() * scale.y()}));
            EXPECT_EQ(glyph.colour, text.colour);
            // The pen moves on by whole-pixel advances times scale.x, and the expected layout adds
            // no kerning.
            pen += static_cast<float>(m.horiAdvance >> 6) * scale.x();
            height = std::max(height, glyph.size.y());
        }
        // The text's width is where the pen ends after the last glyph.
        EXPECT_EQ(text.width, pen);
        EXPECT_EQ(text.height, height);
        // 'T' sits on the baseline and rises above it; 'y' descends below it; the space draws nothing.
        EXPECT_LT(glyphs[0]->position.y(), 0.0f);
        // The bottom of 'T' lies exactly on the baseline.
        EXPECT_EQ(glyphs[0]->position.y() + glyphs[0]->size.y(), 0.0f);
        EXPECT_GT(glyphs[1]->position.y() + glyphs[1]->size.y(), 0.0f);
        // The space still gets a glyph entry, with zero size.
        EXPECT_EQ(glyphs[2]->size, (Vec2{0.0f, 0.0f}));
        // The space's advance puts 'g' to the right of where 'y' ends.
        EXPECT_GT(glyphs[3]->position.x(), glyphs[1]->position.x() + glyphs[1]->size.x());
    }
}

// A text placed by its width before it is first drawn (a label right-aligned on its first frame) needs
// the width drawing will give it.
TEST(Canvas, MeasuringATextGivesTheSizeAddingItWill) {
    for (const Vec2 scale : {Vec2{1.0f, 1.0f}, Vec2{2.0f, 0.5f}}) {
        Text measured;
        measured.font = &dejaVu();
        measured.text = "Fire charm";
        measured.scale = scale;
        // The copy is taken before measuring, so drawn's size comes from addText alone.
        Text drawn = measured;
        Canvas::measureText(measured);
        Canvas canvas;
        canvas.addText(&drawn);
        EXPECT_GT(measured.width, 0.0f);
        EXPECT_EQ(measured.width, drawn.width);
        EXPECT_EQ(measured.height, drawn.height);
    }
    Text faceless;
    faceless.text = "a";
    // Measuring also requires a font.
    EXPECT_THROW(Canvas::measureText(faceless), dun::Util::Exception);
}

TEST(Canvas, EmptyTextAddsAnItemAndKeepsItsSize) {
    Canvas canvas;
    Text text;
    text.font = &dejaVu();
    // These preset sizes are expected to survive, because empty text lays out no glyph.
    text.width = 7.0f;
    text.height = 9.0f;
    canvas.addText(&text);
    EXPECT_EQ(canvas.getKinds(), (std::vector<Canvas::Kind>{Canvas::Kind::Text}));
    EXPECT_TRUE(canvas.getGlyphs(&text).empty());
    EXPECT_EQ(text.width, 7.0f);
    EXPECT_EQ(text.height, 9.0f);
}

TEST(Canvas, TextAddedTwiceIsLaidOutOnceAndClearFreesTheGlyphs) {
    Canvas canvas;
    Text text;
    text.font = &dejaVu();
    text.text = "ab";
    canvas.addText(&text);
    // Glyphs are kept per Text pointer, so a second add records a second item but "ab" still has 2
    // glyphs, not 4.
    canvas.addText(&text);
    EXPECT_EQ(canvas.getItems().size(), 2u);
    EXPECT_EQ(canvas.getGlyphs(&text).size(), 2u);
    canvas.clear();
    // After clear, asking for a text's glyphs gives an empty list rather than throwing.
    EXPECT_TRUE(canvas.getGlyphs(&text).empty());
}

TEST(Canvas, Byte255InATextThrows) {
    Canvas canvas;
    Text text;
    text.font = &dejaVu();
    // 'a' has a glyph but byte 255 has none, so the whole add throws and no item is kept.
    text.text = "a\xff";
    try {
        canvas.addText(&text);
        FAIL() << "no exception";
    } catch (const dun::Util::Exception& e) {
        EXPECT_EQ(firstLine(e), "Could not find glyph! [Glyph=\xff]");
    }
    EXPECT_TRUE(canvas.getItems().empty());
}

// The three cases agree with ((point - origin) * resolution / targetSize - offset) / scale. In the
// third case: (100 - 20) * 1 = 80, then 80 - (-40) = 120, then 120 / 0.5 = 240. For y: (50 - 10) -
// 0 = 40, then 40 / 4 = 10. In the second case, a 400 × 300 canvas shown at 800 × 600 halves the
// point, giving (200, 150).
TEST(Canvas, ScreenToCanvas) {
    const struct {
        Vec2 point, origin, offset, scale, targetSize;
        Vec2i resolution;
        Vec2 expected;
    } cases[] = {
        {{0, 0}, {0, 0}, {10, 20}, {2, 2}, {800, 600}, {800, 600}, {-5, -10}},
        {{400, 300}, {0, 0}, {0, 0}, {1, 1}, {800, 600}, {400, 300}, {200, 150}},
        {{100, 50}, {20, 10}, {-40, 0}, {0.5f, 4}, {200, 100}, {200, 100}, {240, 10}},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        // setResolution creates a framebuffer, so a context is needed.
        test::GlContext::get();
        canvas.setResolution(c.resolution);
        canvas.view.origin = c.origin;
        canvas.view.offset = c.offset;
        canvas.view.scale = c.scale;
        canvas.view.targetSize = c.targetSize;
        EXPECT_EQ(canvas.screenToCanvas(c.point), c.expected);
    }
}
