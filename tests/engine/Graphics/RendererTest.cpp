/*
 * Tests the Renderer end to end on an offscreen GL context. Each test fills Canvases with sprites,
 * text and shapes, calls render, and reads pixels back from the canvases' framebuffers or from the
 * window's back buffer. The canvases are composited in the order they were added, each onto the
 * next, and the last one into the window. The fixture adds its own 64 × 64 canvas first, so any
 * canvas a test adds sits above it. The Batched and Immediate draw paths are expected to give
 * identical pixels. Several tests paint framebuffers behind the renderer's back to show what a
 * render leaves untouched.
 */
#include "Graphics/Renderer.h"

#include "Graphics/Canvas.h"
#include "Graphics/Font.h"
#include "Graphics/Texture.h"
#include "Utilities/Exception.h"
#include "support/FirstLine.h"
#include "support/GlContext.h"

#include <GL/glew.h>
#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace dun::Graphics;
using test::Pixel;
using Vec2 = dun::Util::Vector<float, 2>;
using Vec2i = dun::Util::Vector<int, 2>;
using Vec4 = dun::Util::Vector<float, 4>;

using test::firstLine;

namespace {

// The fixture canvas's size and the default window size.
constexpr int side = 64;

// Sets targetSize equal to the resolution, so the canvas is composited one to one; returns the
// canvas so calls can chain.
Canvas& prepare(Canvas& canvas, Vec2i resolution = {side, side}) {
    canvas.setResolution(resolution);
    canvas.view.targetSize = Vec2(resolution);
    return canvas;
}

// With no texture set, the sprite draws as a solid quad of its colour.
Sprite plain(Vec2 position, Vec2 size, Vec4 colour) {
    Sprite sprite;
    sprite.position = position;
    sprite.size = size;
    sprite.colour = colour;
    return sprite;
}

// Pixels of a 2 × 2 texture: red, green / blue, white.
Texture checker(bool mipmapped) {
    Texture texture;
    // Sixteen bytes: four RGBA texels in row order.
    texture.loadRGBA({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, {2, 2}, mipmapped);
    return texture;
}

// The expected colours are opaque because a cleared framebuffer reads back as opaque black.
const Pixel black{0, 0, 0, 255};
const Pixel red{255, 0, 0, 255};
const Pixel green{0, 255, 0, 255};
const Pixel blue{0, 0, 255, 255};
const Pixel white{255, 255, 255, 255};

struct RendererTest : ::testing::Test {
    // The first member, so the context exists before the Renderer and Canvas are built.
    test::GlContext& gl = test::GlContext::get();
    Renderer renderer;
    Canvas canvas;

    void SetUp() override {
        prepare(canvas);
        // The fixture canvas becomes the bottom of the composite order.
        renderer.addCanvas(&canvas);
    }
    void render(Vec2i windowSize = {side, side}) { renderer.render(gl.window(), gl.context(), windowSize); }
    // Reads a pixel of the fixture canvas's framebuffer.
    Pixel at(int x, int y) const { return test::readPixel(canvas.getFrameBuffer(), x, y, side); }
    // The bounding box of the pixels that are not black, as (left, top, right, bottom), inclusive.
    std::array<int, 4> box() const {
        const auto pixels = test::readPixels(canvas.getFrameBuffer(), side, side);
        // Starts inverted so any non-black pixel narrows it; an all-black image returns {64, 64,
        // -1, -1}.
        std::array<int, 4> result{side, side, -1, -1};
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (!(pixels[static_cast<std::size_t>(y * side + x)] == black)) {
                    result = {std::min(result[0], x), std::min(result[1], y), std::max(result[2], x),
                              std::max(result[3], y)};
                }
            }
        }
        return result;
    }
};

} // namespace

// Worked boxes. An 8 × 4 sprite at (10, 20) covers x 10..17 and y 20..23. A 20 × 4 sprite centred
// at (20, 22) and turned 90 degrees becomes 4 × 20, so x 18..21 and y 12..31. Scaling (2, 0.5)
// about the centre (14, 22) gives 16 × 2, so x 6..21 and y 21..22.
TEST_F(RendererTest, SpritePlacementSizeRotationAndScale) {
    const struct {
        const char* name;
        Vec2 position, size, scale;
        float rotation;
        std::array<int, 4> box;
    } cases[] = {
        {"placed", {10, 20}, {8, 4}, {1, 1}, 0, {10, 20, 17, 23}},
        {"turned a quarter about its centre", {10, 20}, {20, 4}, {1, 1}, 90, {18, 12, 21, 31}},
        {"scaled about its centre", {10, 20}, {8, 4}, {2, 0.5f}, 0, {6, 21, 21, 22}},
    };
    for (const auto& c : cases) {
        canvas.clear();
        Sprite sprite = plain(c.position, c.size, {1, 0, 0, 1});
        sprite.scale = c.scale;
        sprite.rotation = c.rotation;
        canvas.addSprite(&sprite);
        render();
        EXPECT_EQ(box(), c.box) << c.name;
        // The box's top-left corner is fully red, so the quad's edges are not blended.
        EXPECT_EQ(at(c.box[0], c.box[1]), red) << c.name;
    }
}

TEST_F(RendererTest, PositiveRotationTurnsClockwiseOnScreen) {
    const Texture texture = checker(false);
    Sprite sprite = plain({0, 0}, {32, 32}, {1, 1, 1, 1});
    sprite.texture = &texture;
    // Nearest filtering makes each quarter of the quad exactly one texel.
    sprite.linearFilter = false;
    sprite.rotation = 90;
    canvas.addSprite(&sprite);
    render();
    // The top-left texel (red) turns to the top-right, the bottom-left (blue) to the top-left.
    EXPECT_EQ(at(28, 4), red);
    EXPECT_EQ(at(4, 4), blue);
    // The bottom-right texel (white) ends at the bottom-left.
    EXPECT_EQ(at(4, 28), white);
}

TEST_F(RendererTest, TextureCoordinatesTintAndFilters) {
    const Texture texture = checker(false);
    Sprite sprite = plain({0, 0}, {32, 32}, {1, 1, 1, 1});
    sprite.texture = &texture;
    sprite.linearFilter = false;
    canvas.addSprite(&sprite);
    render();
    // A 32-pixel quad over 2 texels gives each texel a 16 × 16 block.
    EXPECT_EQ(at(4, 4), red);
    EXPECT_EQ(at(20, 4), green);
    EXPECT_EQ(at(4, 20), blue);
    EXPECT_EQ(at(20, 20), white);

    // Mirrored left to right, and tinted: the tint multiplies the texel.
    sprite.textureCoordinates[0] = {1, 0};
    sprite.textureCoordinates[1] = {1, 1};
    sprite.textureCoordinates[2] = {0, 1};
    sprite.textureCoordinates[3] = {0, 0};
    // The tint (1, 0, 1) removes green. Mirrored, the top-left shows green, which becomes black;
    // red stays red; white becomes magenta; blue stays blue.
    sprite.colour = {1, 0, 1, 1};
    render();
    EXPECT_EQ(at(4, 4), black);
    EXPECT_EQ(at(20, 4), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(4, 20), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(at(20, 20), blue);

    // Linear filtering blends neighbouring texels across the middle.
    sprite.colour = {1, 1, 1, 1};
    sprite.linearFilter = true;
    render();
    // x = 16 lies on the border between red and green, so linear filtering mixes both.
    const Pixel middle = at(16, 4);
    EXPECT_GT(middle.r, 60);
    EXPECT_GT(middle.g, 60);
}

// Filters are set on the texture when it is drawn, and the mipmap filter is chosen only when the
// texture has mipmaps and the sprite asks for linear filtering.
TEST_F(RendererTest, FilterChoiceFollowsTheSpriteAndTheMipmaps) {
    const struct {
        bool mipmapped, linear;
        GLint minify, magnify;
    } cases[] = {
        {false, false, GL_NEAREST, GL_NEAREST},
        {false, true, GL_LINEAR, GL_LINEAR},
        {true, false, GL_NEAREST, GL_NEAREST},
        {true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    };
    for (const auto path : {Renderer::DrawPath::Batched, Renderer::DrawPath::Immediate}) {
        renderer.setDrawPath(path);
        for (const auto& c : cases) {
            canvas.clear();
            const Texture texture = checker(c.mipmapped);
            Sprite sprite = plain({0, 0}, {1, 1}, {1, 1, 1, 1});
            sprite.texture = &texture;
            sprite.linearFilter = c.linear;
            canvas.addSprite(&sprite);
            render();
            GLint minify = 0;
            GLint magnify = 0;
            glBindTexture(GL_TEXTURE_2D, texture.getId());
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minify);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnify);
            glBindTexture(GL_TEXTURE_2D, 0);
            EXPECT_EQ(minify, c.minify) << c.mipmapped << c.linear;
            EXPECT_EQ(magnify, c.magnify) << c.mipmapped << c.linear;
            // Drawn to one pixel, the mipmapped linear texture shows the average of its four texels.
            if (c.mipmapped && c.linear) {
                const Pixel p = at(0, 0);
                // The four texels average to r = (255 + 0 + 0 + 255) / 4 = 127.5, and likewise for
                // g and b.
                EXPECT_NEAR(p.r, 128, 2);
                EXPECT_NEAR(p.g, 128, 2);
                EXPECT_NEAR(p.b, 128, 2);
            }
        }
    }
}

// The alpha-0 sprite leaves no trace. The half-alpha red over black at (20, 2), where nothing else
// reaches, gives r = 0.5 × 255, about 128. The later copies of under and top decide the pixels
// they cover.
TEST_F(RendererTest, AlphaSkipsOrBlendsAndLaterItemsDrawOnTop) {
    Sprite under = plain({0, 0}, {16, 16}, {0, 0, 1, 1});
    Sprite invisible = plain({0, 0}, {16, 16}, {1, 0, 0, 0});
    Sprite half = plain({8, 0}, {16, 16}, {1, 0, 0, 0.5f});
    Sprite top = plain({0, 8}, {4, 4}, {0, 1, 0, 1});
    canvas.addSprite(&under);
    canvas.addSprite(&invisible);
    canvas.addSprite(&half);
    canvas.addSprite(&top);
    canvas.addSprite(&under); // the same sprite again covers everything before it
    canvas.addSprite(&top);
    render();
    EXPECT_EQ(at(2, 2), blue);
    EXPECT_EQ(at(12, 2), blue);
    EXPECT_EQ(at(2, 9), green);
    const Pixel blended = at(20, 2);
    EXPECT_NEAR(blended.r, 128, 1);
    EXPECT_EQ(blended.g, 0);
    EXPECT_EQ(blended.b, 0);
}

// A sprite whose texture a loader thread has not yet filled would show as a white box; one without a
// texture at all is a plain quad by design.
TEST_F(RendererTest, ASpriteWaitsForItsTextureWhileAPlainOneDrawsItsColour) {
    // Default-constructed, with no image data.
    const Texture loading;
    const Texture loaded = checker(false);
    for (const auto path : {Renderer::DrawPath::Batched, Renderer::DrawPath::Immediate}) {
        renderer.setDrawPath(path);
        canvas.clear();
        Sprite waiting = plain({0, 0}, {16, 16}, {1, 1, 1, 1});
        waiting.texture = &loading;
        Sprite bare = plain({32, 32}, {16, 16}, {1, 1, 1, 1});
        canvas.addSprite(&waiting);
        canvas.addSprite(&bare);
        render();
        const auto name = path == Renderer::DrawPath::Batched ? "batched" : "immediate";
        // The waiting sprite draws nothing, while the texture-less one draws plain white.
        EXPECT_EQ(at(8, 8), black) << name;
        EXPECT_EQ(at(40, 40), white) << name;
        // The same sprite draws once its texture is there.
        canvas.clear();
        waiting.texture = &loaded;
        waiting.linearFilter = false;
        canvas.addSprite(&waiting);
        render();
        EXPECT_EQ(at(2, 2), red) << name;
    }
}

// The view maps a canvas point p to p × scale + offset, so a 4 × 4 sprite at the origin becomes 8
// × 8 at (10, 5), covering 10..17 and 5..12.
TEST_F(RendererTest, CameraOffsetAndScaleMoveEverythingOnTheCanvas) {
    Sprite sprite = plain({0, 0}, {4, 4}, {1, 1, 1, 1});
    canvas.view.offset = {10, 5};
    canvas.view.scale = {2, 2};
    canvas.addSprite(&sprite);
    render();
    EXPECT_EQ(box(), (std::array<int, 4>{10, 5, 17, 12}));
}

TEST_F(RendererTest, TextGlyphsFollowTheTextPositionAtDrawTime) {
    Font font;
    font.loadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20, false);
    Text text;
    text.font = &font;
    text.text = "I I";
    text.colour = {1, 0, 0, 1};
    text.position = {0, 30};
    canvas.addText(&text);
    text.position = {10, 40}; // moved after it was added
    render();
    const auto b = box();
    const auto first = font.getMetric('I');
    // The left edge is the text's x plus the first 'I's bearing in whole pixels.
    EXPECT_EQ(b[0], 10 + (first.horiBearingX >> 6));
    // The baseline at y 40 means the stems end on row 39.
    EXPECT_EQ(b[3], 39); // the baseline
    EXPECT_EQ(b[1], 40 - (first.horiBearingY >> 6));
    // The right edge is the text width minus the last 'I's advance, plus its bearing and width;
    // the tolerance of 1 allows for rounding.
    EXPECT_NEAR(static_cast<float>(b[2] + 1),
                10 + text.width - static_cast<float>(first.horiAdvance >> 6) +
                    static_cast<float>((first.horiBearingX + first.width) >> 6),
                1.0f);
    // Glyphs take their colour from the text: alpha coverage tinted red, full inside the stems.
    const auto pixels = test::readPixels(canvas.getFrameBuffer(), side, side);
    int fullyCovered = 0;
    for (const Pixel& p : pixels) {
        // Only red appears, so glyph coverage carries no other colour.
        EXPECT_EQ(p.g + p.b, 0);
        fullyCovered += p == red ? 1 : 0;
    }
    EXPECT_GT(fullyCovered, 20);
}

TEST_F(RendererTest, ShapesFillOrOutline) {
    Shape filled;
    filled.first = {4, 4};
    filled.second = {10, 6};
    filled.colour = {1, 0, 0, 1};
    // The outline copies the filled rectangle's size and colour.
    Shape outline = filled;
    outline.first = {30.5f, 4.5f}; // pixel centres, so the one-pixel outline is not split between two
    // A line width makes the rectangle an outline; the filled one keeps its default and is filled.
    outline.lineWidth = 1;
    Shape line;
    line.first = {2, 30};
    line.second = {20, 30};
    line.scale = {1, 1};
    line.colour = {0, 1, 0, 1};
    Triangle triangle;
    triangle.points[0] = {4, 40};
    triangle.points[1] = {20, 40};
    triangle.points[2] = {4, 56};
    triangle.colour = {0, 0, 1, 1};
    Ellipse ellipse;
    ellipse.position = {44, 44};
    ellipse.radii = {12, 6};
    ellipse.colour = {1, 1, 1, 1};
    Ellipse ring = ellipse;
    ring.position = {44, 56};
    ring.radii = {6, 6};
    ring.lineWidth = 1;
    for (const auto path : {Renderer::DrawPath::Batched, Renderer::DrawPath::Immediate}) {
        renderer.setDrawPath(path);
        canvas.clear();
        canvas.addRectangle(&filled);
        canvas.addRectangle(&outline);
        canvas.addLine(&line);
        canvas.addTriangle(&triangle);
        canvas.addEllipse(&ellipse);
        canvas.addEllipse(&ring);
        render();
        EXPECT_EQ(at(8, 7), red);
        EXPECT_EQ(at(35, 7), black); // inside the outline
        EXPECT_EQ(at(30, 7), red);
        EXPECT_EQ(at(10, 30), green);
        EXPECT_EQ(at(6, 42), blue);
        // Inside the triangle means x + y ≤ 60 here; (6, 42) gives 48 and is blue, while (18, 54)
        // gives 72 and lies outside.
        EXPECT_EQ(at(18, 54), black); // beyond the hypotenuse
        EXPECT_EQ(at(44, 44), white);
        // 10 pixels right of the centre, within the horizontal radius of 12; the point below is 8
        // pixels down, beyond the vertical radius of 6.
        EXPECT_EQ(at(54, 44), white);
        EXPECT_EQ(at(44, 52), black); // above the ellipse's short radius
        EXPECT_EQ(at(44, 56), black); // the ring's centre stays empty
        // 6 pixels left of the ring's centre, on its radius.
        EXPECT_EQ(at(38, 56), white);
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        // After rendering, the GL line width reads back as 1.
        EXPECT_EQ(width, 1.0f);
    }
}

TEST_F(RendererTest, TriangleAndEllipseTurnAboutTheirCentre) {
    Triangle triangle;
    triangle.points[0] = {10, 10};
    triangle.points[1] = {40, 10};
    triangle.points[2] = {10, 40};
    triangle.rotation = 180;
    triangle.colour = {1, 0, 0, 1};
    canvas.addTriangle(&triangle);
    render();
    // Centroid (20, 20): the right angle moves from (10, 10) to (30, 30).
    EXPECT_EQ(at(28, 28), red);
    EXPECT_EQ(at(12, 12), black);

    canvas.clear();
    Ellipse ellipse;
    ellipse.position = {32, 32};
    ellipse.radii = {20, 4};
    ellipse.rotation = 90;
    ellipse.colour = {1, 0, 0, 1};
    canvas.addEllipse(&ellipse);
    render();
    // Radii (20, 4) turned 90 degrees become tall and narrow: 16 pixels below the centre is
    // covered, 16 to the right is not.
    EXPECT_EQ(at(32, 48), red);
    EXPECT_EQ(at(48, 32), black);
}

TEST_F(RendererTest, CanvasesCompositeInOrderAndSkippedOnesAreLeftOut) {
    Canvas second;
    Canvas third;
    prepare(second);
    prepare(third);
    renderer.addCanvas(&second);
    renderer.addCanvas(&third);
    Sprite background = plain({0, 0}, {64, 64}, {1, 0, 0, 1});
    Sprite middle = plain({0, 0}, {16, 16}, {0, 1, 0, 1});
    Sprite corner = plain({48, 48}, {16, 16}, {0, 0, 1, 1});
    canvas.addSprite(&background);
    second.addSprite(&middle);
    third.addSprite(&corner);

    render();
    // Each canvas receives the composite of those below it: second shows canvas's red, third shows
    // both.
    EXPECT_EQ(test::readPixel(second.getFrameBuffer(), 32, 32, side), red);
    EXPECT_EQ(test::readPixel(third.getFrameBuffer(), 4, 4, side), green);
    EXPECT_EQ(test::readPixel(third.getFrameBuffer(), 32, 32, side), red);
    EXPECT_EQ(test::readPixel(third.getFrameBuffer(), 56, 56, side), blue);

    const struct {
        const char* name;
        Vec2 scale;
        float alpha;
    } skips[] = {{"alpha 0", {1, 1}, 0.0f}, {"alpha below 0", {1, 1}, -1.0f}, {"scale (0, 0)", {0, 0}, 1.0f}};
    Sprite marker = plain({0, 0}, {64, 64}, {1, 1, 1, 1});
    second.clear();
    second.addSprite(&marker);
    for (const auto& skip : skips) {
        second.view.scale = skip.scale;
        second.view.colour = {1, 1, 1, skip.alpha};
        render();
        EXPECT_EQ(test::readPixel(third.getFrameBuffer(), 4, 4, side), red) << skip.name;
        // A skipped canvas is not drawn into its own framebuffer either.
        EXPECT_NE(test::readPixel(second.getFrameBuffer(), 32, 32, side), white) << skip.name;
    }
}

TEST_F(RendererTest, CompositeUsesTargetSizeOriginAndTint) {
    Canvas top;
    prepare(top);
    renderer.addCanvas(&top);
    Sprite quarter = plain({0, 0}, {32, 32}, {1, 1, 1, 1});
    canvas.addSprite(&quarter);
    // The image lands at x 16..47 and y 8..39; the 32-pixel sprite, halved, covers x 16..31 and y
    // 8..23, which the four reads check on each side.
    canvas.view.origin = {16, 8};
    canvas.view.targetSize = {32, 32}; // drawn at half size
    canvas.view.colour = {0, 1, 0, 1};
    // Nearest filtering for the composite keeps the image edges exact.
    canvas.linearFilter = false;
    render();
    const auto image = test::readPixels(top.getFrameBuffer(), side, side);
    EXPECT_EQ(image[8 * side + 16], green);
    EXPECT_EQ(image[23 * side + 31], green);
    EXPECT_EQ(image[24 * side + 32], black);
    EXPECT_EQ(image[7 * side + 16], black);
}

TEST_F(RendererTest, FinalCompositeReachesTheWindow) {
    Sprite sprite = plain({0, 0}, {32, 64}, {0, 0, 1, 1});
    canvas.addSprite(&sprite);
    // The 32-pixel-wide sprite becomes 64 wide in the 128-pixel window, so x 60 is blue and x 68
    // is black.
    canvas.view.targetSize = {128, 64}; // stretched to twice the width
    render({128, 64});
    GLint previous = 0;
    // The read buffer is saved here and restored at the end of the test.
    glGetIntegerv(GL_READ_BUFFER, &previous);
    // Mesa's software swap copies the image out and keeps the back buffer, so it can be read after the swap.
    glReadBuffer(GL_BACK);
    EXPECT_EQ(test::readPixel(0, 60, 10, 64), blue);
    EXPECT_EQ(test::readPixel(0, 68, 10, 64), black);
    glReadBuffer(static_cast<GLenum>(previous));
}

TEST_F(RendererTest, ChecksAndMessages) {
    // A canvas whose resolution was never set makes render throw.
    Canvas unset;
    renderer.addCanvas(&unset);
    try {
        render();
        FAIL() << "no exception";
    } catch (const dun::Util::Exception& e) {
        EXPECT_EQ(firstLine(e), "Canvas resolution needs to be set!");
        EXPECT_NE(std::string(e.what()).find("[File=src/Graphics/Renderer.cpp]"), std::string::npos);
    }

    // A window without OpenGL cannot take the context.
    SDL_Window* plainWindow = SDL_CreateWindow("plain", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plainWindow, nullptr);
    try {
        renderer.render(plainWindow, gl.context(), {8, 8});
        ADD_FAILURE() << "no exception";
    } catch (const dun::Util::Exception& e) {
        // rfind with position 0 checks that the message starts with this prefix.
        EXPECT_EQ(firstLine(e).rfind("Failed to switch render context! [error=", 0), 0u) << firstLine(e);
    }
    SDL_DestroyWindow(plainWindow);
    // The fixture's context is made current again, because the failed switch may have left it
    // current on no window.
    gl.makeCurrent();
}

TEST_F(RendererTest, RestoresTheContextThatWasCurrent) {
    Sprite sprite = plain({0, 0}, {8, 8}, {1, 0, 0, 1});
    canvas.addSprite(&sprite);
    // Releases the current context, so render starts with none.
    SDL_GL_MakeCurrent(gl.window(), nullptr);
    ASSERT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    render();
    // render puts back the previous state, here no context at all.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    // The context must be current again before any pixels can be read.
    gl.makeCurrent();
    EXPECT_EQ(at(4, 4), red);
}

TEST_F(RendererTest, BatchedAndImmediatePathsGiveIdenticalPixels) {
    Canvas world;
    Canvas overlay;
    // The world canvas differs in size and view from the others, and is rotated and tinted, so the
    // composite exercises every view parameter.
    prepare(world, {96, 80});
    prepare(overlay);
    renderer.addCanvas(&world);
    renderer.addCanvas(&overlay);
    world.view.offset = {-3.5f, 2.25f};
    world.view.scale = {1.5f, 0.75f};
    world.view.origin = {2, 3};
    world.view.targetSize = {60, 50};
    world.rotation = 10;
    world.view.colour = {1, 0.8f, 0.9f, 0.95f};

    std::vector<std::unique_ptr<Texture>> textures;
    for (int t = 0; t < 4; ++t) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 8 * 8; ++i) {
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(40 * t + 3 * i), static_cast<std::uint8_t>(7 * i),
                           static_cast<std::uint8_t>(255 - 4 * i), static_cast<std::uint8_t>(100 + 2 * i)});
        }
        textures.push_back(std::make_unique<Texture>());
        // Even-numbered textures are mipmapped.
        textures.back()->loadRGBA(pixels, {8, 8}, t % 2 == 0);
    }
    // Runs of textures with changing filters, plain quads, invisible, turned, scaled and tinted sprites.
    std::vector<Sprite> sprites(300);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        Sprite& sprite = sprites[i];
        const float f = static_cast<float>(i);
        // Positions spread across and partly off the canvases.
        sprite.position = {static_cast<float>((i * 37) % 90) - 4.0f + f / 7.0f,
                           static_cast<float>((i * 53) % 75) - 2.0f};
        sprite.size = {8.0f + static_cast<float>(i % 5), 8.0f - static_cast<float>(i % 3)};
        // The texture changes every 16 sprites, giving runs, and every 11th sprite from index 3 is
        // a plain quad.
        sprite.texture = i % 11 == 3 ? nullptr : textures[(i / 16) % 4].get();
        // The filter flips every 5 sprites, including within a run of one texture.
        sprite.linearFilter = (i / 5) % 3 != 0;
        sprite.rotation = i % 7 == 0 ? f * 3.3f : 0.0f;
        sprite.scale = i % 9 == 0 ? Vec2{1.5f, 0.5f} : Vec2{1, 1};
        // Every 13th sprite is fully transparent.
        sprite.colour = {1.0f - f / 600.0f, 0.5f + f / 900.0f, 1.0f, i % 13 == 0 ? 0.0f : 0.6f + f / 1000.0f};
        if (i % 17 == 0) {
            sprite.textureCoordinates[0] = {0.25f, 0.0f};
            // Texture coordinates outside 0..1 on every 17th sprite.
            sprite.textureCoordinates[2] = {1.5f, 2.0f};
        }
        (i % 2 == 0 ? canvas : world).addSprite(&sprite);
    }
    Font font;
    font.loadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, true);
    Text text;
    text.font = &font;
    text.text = "Dunmoor \xe9t\xe9 42";
    text.position = {4, 30};
    text.rotation = 5;
    text.scale = {1.25f, 1};
    text.colour = {1, 1, 0, 0.9f};
    Shape rectangle;
    rectangle.first = {20, 20};
    rectangle.second = {17, 9};
    rectangle.rotation = 30;
    rectangle.colour = {0, 1, 1, 0.7f};
    Shape outline = rectangle;
    outline.lineWidth = 2;
    outline.first = {40, 10};
    Shape line;
    line.first = {1, 60};
    line.second = {63, 33};
    line.lineWidth = 3;
    line.scale = {0.9f, 1.1f};
    line.colour = {1, 0, 1, 1};
    Triangle triangle;
    triangle.points[0] = {10, 50};
    triangle.points[1] = {30, 45};
    triangle.points[2] = {22, 63};
    triangle.rotation = 20;
    triangle.colour = {0.2f, 0.9f, 0.3f, 0.8f};
    Ellipse ellipse;
    ellipse.position = {48, 48};
    ellipse.radii = {10, 5};
    ellipse.rotation = 33;
    ellipse.segments = 19;
    ellipse.lineWidth = 1.5f;
    ellipse.colour = {1, 1, 1, 1};
    overlay.addText(&text);
    overlay.addRectangle(&rectangle);
    // Sprites already on the bottom canvas are drawn again on the overlay, through the
    // const-pointer overload.
    overlay.addSprites(std::vector<const Sprite*>{&sprites[1], &sprites[2]});
    overlay.addRectangle(&outline);
    overlay.addLine(&line);
    overlay.addTriangle(&triangle);
    overlay.addEllipse(&ellipse);
    // The same Text is laid out on two canvases.
    world.addText(&text);

    // Returns four images: the three canvases and the window's 100 × 90 back buffer.
    auto frame = [&](Renderer::DrawPath path) {
        renderer.setDrawPath(path);
        render({100, 90});
        std::vector<std::vector<Pixel>> images{test::readPixels(canvas.getFrameBuffer(), side, side),
                                               test::readPixels(world.getFrameBuffer(), 96, 80),
                                               test::readPixels(overlay.getFrameBuffer(), side, side)};
        glReadBuffer(GL_BACK);
        images.push_back(test::readPixels(0, 100, 90));
        return images;
    };
    const auto batched = frame(Renderer::DrawPath::Batched);
    const auto immediate = frame(Renderer::DrawPath::Immediate);
    for (std::size_t i = 0; i < batched.size(); ++i) {
        std::size_t differing = 0;
        for (std::size_t p = 0; p < batched[i].size(); ++p) {
            differing += batched[i][p] == immediate[i][p] ? 0 : 1;
        }
        // Identical means exactly equal bytes, with no tolerance.
        EXPECT_EQ(differing, 0u) << "image " << i;
    }
    // The scene is not empty: the overlay shows more than the background.
    std::size_t coloured = 0;
    for (const Pixel& p : batched[2]) {
        coloured += p == black ? 0 : 1;
    }
    EXPECT_GT(coloured, 1000u);
}

TEST_F(RendererTest, AnEmptiedCanvasIsClearedOnceThenLeftAloneWithTheSamePixels) {
    Canvas middle;
    Canvas top;
    prepare(middle);
    prepare(top);
    renderer.addCanvas(&middle);
    renderer.addCanvas(&top);
    Sprite square = plain({8, 8}, {16, 16}, {1, 0, 0, 1});
    Sprite corner = plain({48, 48}, {8, 8}, {0, 0, 1, 1});
    top.addSprite(&corner);
    // Paints a canvas's framebuffer behind the renderer's back: a canvas it leaves alone keeps this.
    const auto paint = [](const Canvas& target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.getFrameBuffer());
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    const auto windowAt = [](int x, int y) {
        glReadBuffer(GL_BACK);
        return test::readPixel(0, x, y, side);
    };

    middle.addSprite(&square);
    render();
    // The top canvas shows the square through middle.
    EXPECT_EQ(test::readPixel(top.getFrameBuffer(), 12, 12, side), red);

    // Emptied: cleared once, so the square is gone everywhere.
    middle.clear();
    // This render draws the emptied middle as cleared.
    render();
    EXPECT_EQ(test::readPixel(middle.getFrameBuffer(), 12, 12, side), black);
    EXPECT_EQ(test::readPixel(top.getFrameBuffer(), 12, 12, side), black);

    // Empty again with nothing under it: neither cleared nor composited, yet the frame is unchanged.
    paint(canvas);
    paint(middle);
    render();
    // The untouched middle keeps the paint.
    EXPECT_EQ(test::readPixel(middle.getFrameBuffer(), 12, 12, side), green);
    EXPECT_EQ(test::readPixel(top.getFrameBuffer(), 12, 12, side), black);
    EXPECT_EQ(test::readPixel(top.getFrameBuffer(), 50, 50, side), blue);
    // The top and the window keep the last frame: no green from below reaches them.
    EXPECT_EQ(windowAt(12, 12), black);
    EXPECT_EQ(windowAt(50, 50), blue);

    // Something drawn underneath reaches the empty canvas again, and through it the top.
    canvas.addSprite(&square);
    render();
    EXPECT_EQ(test::readPixel(middle.getFrameBuffer(), 12, 12, side), red);
    // Middle is redrawn from black, not from the earlier paint, before the red arrives.
    EXPECT_EQ(test::readPixel(middle.getFrameBuffer(), 40, 40, side), black);
    EXPECT_EQ(windowAt(12, 12), red);

    // A new framebuffer holds nothing yet: an empty canvas given a new size is cleared.
    canvas.clear();
    render();
    middle.setResolution({side / 2, side / 2});
    // Resizing twice leaves middle with a framebuffer that has never been drawn.
    middle.setResolution({side, side});
    paint(canvas);
    render();
    // The new framebuffer is expected black rather than undefined.
    EXPECT_EQ(test::readPixel(middle.getFrameBuffer(), 40, 40, side), black);
    EXPECT_EQ(windowAt(12, 12), black);
}

TEST_F(RendererTest, InterleavedTexturesBatchWithTheSamePixelsAsImmediate) {
    // Many textures, each coming back often, some with both filters, mipmapped or not, with a glyph
    // (a coverage-only texture), plain quads and an empty texture mixed in.
    std::vector<std::unique_ptr<Texture>> textures;
    for (int t = 0; t < 19; ++t) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 4 * 4; ++i) {
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(13 * t + 9 * i), static_cast<std::uint8_t>(200 - 11 * i),
                           static_cast<std::uint8_t>(7 * t * i), static_cast<std::uint8_t>(120 + 8 * i)});
        }
        textures.push_back(std::make_unique<Texture>());
        textures.back()->loadRGBA(pixels, {4, 4}, t % 3 == 0);
    }
    const Texture empty;
    Font font;
    font.loadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11, false);
    const Texture& glyph = font.getGlyph('g');

    std::vector<Sprite> sprites(700);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        Sprite& sprite = sprites[i];
        const float f = static_cast<float>(i);
        sprite.position = {static_cast<float>((i * 29) % 60) - 2.0f + f / 11.0f,
                           static_cast<float>((i * 41) % 58) - 1.5f};
        sprite.size = {5.0f + static_cast<float>(i % 4), 6.0f - static_cast<float>(i % 3)};
        // Interleaved one by one, in a pattern that keeps more textures in play than there are units.
        const std::size_t pick = (i * 7 + i / 30) % 23;
        sprite.texture = pick < 19    ? textures[pick].get()
                         : pick == 19 ? &glyph
                         : pick == 20 ? &empty
                                      : nullptr;
        sprite.linearFilter = (i / 3) % 4 != 0;
        sprite.rotation = i % 5 == 0 ? f * 1.7f : 0.0f;
        sprite.scale = i % 6 == 0 ? Vec2{1.5f, 0.75f} : Vec2{1, 1};
        sprite.colour = {0.9f - f / 2000.0f, 0.4f + f / 1500.0f, 0.8f,
                         i % 19 == 0 ? 0.0f : 0.5f + f / 1600.0f};
        canvas.addSprite(&sprite);
    }
    Text text;
    text.font = &font;
    text.text = "batch 7";
    text.position = {3, 50};
    text.colour = {0.2f, 1, 0.6f, 0.85f};
    canvas.addText(&text);
    // Adding sprite 5 again after the text returns to a texture that is already in use.
    canvas.addSprite(&sprites[5]);

    auto frame = [&](Renderer::DrawPath path) {
        renderer.setDrawPath(path);
        render();
        return test::readPixels(canvas.getFrameBuffer(), side, side);
    };
    const auto batched = frame(Renderer::DrawPath::Batched);
    const auto immediate = frame(Renderer::DrawPath::Immediate);
    std::size_t differing = 0;
    std::size_t coloured = 0;
    for (std::size_t p = 0; p < batched.size(); ++p) {
        differing += batched[p] == immediate[p] ? 0 : 1;
        coloured += batched[p] == black ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u);
    // The comparison is not between two blank images.
    EXPECT_GT(coloured, 3000u);
}

TEST_F(RendererTest, AnUnchangedCanvasKeepsItsImageAndAnyChangeDrawsItAgain) {
    Canvas top;
    prepare(top);
    renderer.addCanvas(&top);
    Texture texture = checker(false);
    Sprite square = plain({8, 8}, {24, 24}, {1, 1, 1, 1});
    square.texture = &texture;
    square.linearFilter = false;
    Sprite corner = plain({40, 40}, {16, 16}, {0, 0, 1, 0.75f});
    Font font;
    font.loadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, false);
    Text label;
    label.font = &font;
    label.text = "idle";
    label.position = {4, 60};
    // Every pass adds its items anew, as the game does.
    const auto fill = [&] {
        canvas.clear();
        top.clear();
        canvas.addSprite(&square);
        top.addSprite(&corner);
        top.addText(&label);
    };
    // Paints a framebuffer behind the renderer's back: whatever the renderer leaves alone keeps it.
    const auto paint = [](const Canvas& target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.getFrameBuffer());
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    const auto images = [&] {
        return std::vector<std::vector<Pixel>>{test::readPixels(canvas.getFrameBuffer(), side, side),
                                               test::readPixels(top.getFrameBuffer(), side, side)};
    };
    // The same scene drawn by a renderer that remembers nothing.
    const auto fresh = [&] {
        Renderer reference;
        reference.addCanvas(&canvas);
        reference.addCanvas(&top);
        reference.render(gl.window(), gl.context(), {side, side});
        return images();
    };

    // Each change but the last alters the pixels of what it reaches, so an image wrongly kept shows; a new
    // framebuffer holds nothing drawn yet.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a sprite moved below",
         [&] {
             square.position = {10, 8};
         }},
        {"a glyph's colour on top",
         [&] {
             label.colour = {1, 0, 0, 1};
         }},
        {"the camera below",
         [&] {
             canvas.view.offset = {3, 1};
         }},
        {"the tint of the image below",
         [&] {
             canvas.view.colour = {1, 0.5f, 1, 1};
         }},
        {"where the image below lands",
         [&] {
             canvas.view.origin = {5, 0};
         }},
        {"the pixels of a texture",
         [&] {
             texture.loadRGBA(std::vector<std::uint8_t>(16, 200), {2, 2}, false);
         }},
        {"the bottom hidden",
         [&] {
             canvas.view.colour = {1, 1, 1, 0};
         }},
        {"the bottom shown again",
         [&] {
             canvas.view.colour = {1, 1, 1, 1};
         }},
        {"a new framebuffer below",
         [&] {
             canvas.setResolution({side / 2, side});
             prepare(canvas);
         }},
    };
    for (const auto& c : changes) {
        fill();
        render();
        const auto before = images();
        c.change();
        fill();
        render();
        const auto after = images();
        if (&c != &changes[std::size(changes) - 1]) {
            EXPECT_NE(after[1], before[1]) << c.name;
        }
        // The remembering renderer must match a full redraw after each change.
        EXPECT_EQ(after, fresh()) << c.name;
    }

    // Nothing changed: neither canvas is cleared or drawn, and the window, which shows that frame already,
    // is not given it again; when the window may have lost it, it gets the whole image.
    fill();
    render();
    paint(canvas);
    paint(top);
    fill();
    render();
    // With nothing changed, the window is not given the frame.
    EXPECT_FALSE(renderer.presentedLastFrame());
    EXPECT_EQ(test::readPixel(canvas.getFrameBuffer(), 20, 20, side), green);
    EXPECT_EQ(test::readPixel(top.getFrameBuffer(), 20, 20, side), green);
    fill();
    // The extra true argument makes render present the frame; the window then shows the painted
    // green, because the canvases were not redrawn.
    renderer.render(gl.window(), gl.context(), {side, side}, true);
    EXPECT_TRUE(renderer.presentedLastFrame());
    glReadBuffer(GL_BACK);
    EXPECT_EQ(test::readPixel(0, 20, 20, side), green);

    // A change on top only leaves the image below alone.
    label.colour = {0, 1, 1, 1};
    fill();
    render();
    // The bottom keeps its paint, while the top was redrawn.
    EXPECT_EQ(test::readPixel(canvas.getFrameBuffer(), 20, 20, side), green);
    EXPECT_NE(images()[1], std::vector<Pixel>(side * side, green));
}

TEST_F(RendererTest, AChangeDrawsAgainOnlyWhatItCoversWithTheWholeDrawingsPixels) {
    Texture texture = checker(false);
    Sprite backdrop = plain({0, 0}, {side, side}, {1, 1, 1, 1});
    backdrop.texture = &texture;
    Sprite mover = plain({8, 8}, {12, 12}, {1, 0, 0, 0.5f});
    Shape line;
    line.first = {4, 50};
    line.second = {30, 58};
    line.colour = {0, 0, 1, 1};
    line.lineWidth = 3;
    // Every pass adds its items anew, as the game does.
    const auto fill = [&] {
        canvas.clear();
        canvas.addSprite(&backdrop);
        canvas.addSprite(&mover);
        canvas.addLine(&line);
    };
    const auto whole = [&] {
        Renderer reference;
        reference.addCanvas(&canvas);
        reference.render(gl.window(), gl.context(), {side, side});
        return test::readPixels(canvas.getFrameBuffer(), side, side);
    };
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a sprite moved",
         [&] {
             mover.position = {30, 20};
         }},
        {"a sprite's colour",
         [&] {
             mover.colour = {0, 1, 0, 0.75f};
         }},
        {"a sprite's part of its texture",
         [&] {
             mover.textureCoordinates[1] = {0.5f, 0.0f};
         }},
        {"a wide line moved",
         [&] {
             line.first = {40, 10};
         }},
    };
    for (const auto& c : changes) {
        fill();
        render();
        c.change();
        fill();
        render();
        // After a partial redraw, the canvas matches a full redraw by a new Renderer exactly.
        EXPECT_EQ(test::readPixels(canvas.getFrameBuffer(), side, side), whole()) << c.name;
    }

    // What a change does not reach is not drawn again: paint behind the renderer's back stays there.
    fill();
    render();
    glBindFramebuffer(GL_FRAMEBUFFER, canvas.getFrameBuffer());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mover.position = {10, 10};
    fill();
    render();
    // The corner lies outside both the mover's old area, at (30, 20), and its new one, at (10,
    // 10), so it keeps the paint; (16, 16) falls inside the new area and is redrawn, backdrop
    // included.
    EXPECT_EQ(at(side - 2, side - 2), green);
    EXPECT_NE(at(16, 16), green);
}

TEST_F(RendererTest, AnImageCompositedAtItsOwnSizeArrivesPixelForPixel) {
    Canvas top;
    prepare(top);
    renderer.addCanvas(&top);
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i) {
        pixels.insert(pixels.end(),
                      {static_cast<std::uint8_t>(17 * i), static_cast<std::uint8_t>(255 - 5 * i),
                       static_cast<std::uint8_t>(90 + 3 * i), static_cast<std::uint8_t>(60 + i % 190)});
    }
    Texture texture;
    texture.loadRGBA(pixels, {16, 16}, true);
    // Fractional placement, a rotation and a mipmapped texture, so the image below has many
    // distinct pixels to carry over.
    Sprite sprite = plain({3.3f, 5.7f}, {50.5f, 41.25f}, {0.9f, 1, 0.7f, 0.8f});
    sprite.texture = &texture;
    sprite.rotation = 17;
    canvas.addSprite(&sprite);
    render();
    const auto below = test::readPixels(canvas.getFrameBuffer(), side, side);
    // With one-to-one composites, the top canvas and the window receive exactly the image below.
    EXPECT_EQ(test::readPixels(top.getFrameBuffer(), side, side), below);
    glReadBuffer(GL_BACK);
    EXPECT_EQ(test::readPixels(0, side, side), below);
    std::size_t coloured = 0;
    for (const Pixel& p : below) {
        coloured += p == black ? 0 : 1;
    }
    EXPECT_GT(coloured, 1500u);
}
