/*
 * Tests the Texture wrapper: it starts empty, rejects empty or short pixel data with an exception,
 * and lets copies share one GL texture name that is deleted only when the last holder goes.
 * Loading into a shared texture takes a new name and leaves the copies on the old one, and the
 * mipmap chain is built down from the exact base size. Tests that touch GL first call
 * test::GlContext::get() so a context is current, then read the texture's state back through
 * glIsTexture and levelWidth.
 */
#include "Graphics/Texture.h"

#include "Utilities/Exception.h"
#include "support/FirstLine.h"
#include "support/GlContext.h"

#include <GL/glew.h>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using dun::Graphics::Texture;

using test::firstLine;

namespace {

// Four bytes per RGBA pixel, so solid(2, 2) gives 16 bytes. That is the bytes=16 the short-data
// test expects when a 4x4 size needs 64.
std::vector<std::uint8_t> solid(int width, int height, std::uint8_t value = 200) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), value);
}

// Width starts at -1 so a query that writes nothing is told apart from 0, which GL reports for a
// level that does not exist. The binding is reset to 0 so no later test sees this texture bound.
GLint levelWidth(GLuint id, int level) {
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

} // namespace

// Makes no GL context, so only the default state is checked.
TEST(Texture, NewTextureIsEmpty) {
    const Texture texture;
    EXPECT_EQ(texture.getId(), 0u);
    EXPECT_EQ(texture.getSize(), (dun::Util::Vector<int, 2>{0, 0}));
    EXPECT_FALSE(texture.isMipmapped());
}

TEST(Texture, EmptyPixelVectorThrows) {
    test::GlContext::get();
    Texture texture;
    try {
        texture.loadRGBA({}, {1, 1}, false);
        FAIL() << "no exception";
    } catch (const dun::Util::Exception& e) {
        EXPECT_EQ(firstLine(e), "Failed to load RGBA, empty vector!");
        EXPECT_NE(std::string(e.what()).find("[File=src/Graphics/Texture.cpp]"), std::string::npos);
    }
    // A failed load must leave the texture empty rather than holding a half-made name.
    EXPECT_EQ(texture.getId(), 0u);
}

TEST(Texture, TooFewPixelsForTheSizeThrows) {
    test::GlContext::get();
    Texture texture;
    try {
        texture.loadRGBA(solid(2, 2), {4, 4}, false);
        FAIL() << "no exception";
    } catch (const dun::Util::Exception& e) {
        EXPECT_EQ(firstLine(e), "Failed to load texture, too few pixels! [size=4x4][bytes=16]");
    }
}

TEST(Texture, CopiesDeleteTheGlTextureOnceAtTheLastDestruction) {
    test::GlContext::get();
    // next_permutation walks all six orders in which the original, the copy-constructed and the
    // copy-assigned value can be destroyed.
    std::array<int, 3> order{0, 1, 2};
    do {
        std::array<std::optional<Texture>, 3> values;
        values[0].emplace();
        values[0]->loadRGBA(solid(2, 2), {2, 2}, false);
        values[1].emplace(*values[0]);
        values[2].emplace();
        *values[2] = *values[1];
        const GLuint id = values[0]->getId();
        ASSERT_NE(id, 0u);
        EXPECT_EQ(values[2]->getId(), id);
        for (int step = 0; step < 3; ++step) {
            values[static_cast<std::size_t>(order[static_cast<std::size_t>(step)])].reset();
            // The name must survive the first two resets, whatever the order, and be gone after
            // the third.
            EXPECT_EQ(glIsTexture(id) == GL_TRUE, step < 2) << "after destroying " << step + 1 << " values";
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Texture, SelfAssignmentChangesNothing) {
    test::GlContext::get();
    Texture texture;
    texture.loadRGBA(solid(2, 2), {2, 2}, true);
    const GLuint id = texture.getId();
    Texture& alias = texture;
    // Assigning through a reference performs a self-assignment without a direct x = x.
    texture = alias;
    EXPECT_EQ(texture.getId(), id);
    EXPECT_TRUE(texture.isMipmapped());
    EXPECT_EQ(glIsTexture(id), GL_TRUE);
}

TEST(Texture, AssignmentReleasesTheTargetsOwnTexture) {
    test::GlContext::get();
    Texture a;
    Texture b;
    a.loadRGBA(solid(2, 2), {2, 2}, false);
    b.loadRGBA(solid(1, 1), {1, 1}, false);
    const GLuint old = b.getId();
    b = a;
    // b was the only holder of its old name, so taking a's texture must delete it.
    EXPECT_EQ(glIsTexture(old), GL_FALSE);
    EXPECT_EQ(b.getId(), a.getId());
    EXPECT_EQ(b.getSize(), a.getSize());
}

TEST(Texture, LoadingIntoASharedTextureLeavesTheCopyIntact) {
    test::GlContext::get();
    Texture original;
    original.loadRGBA(solid(2, 2), {2, 2}, false);
    std::optional<Texture> copy(original);
    const GLuint shared = original.getId();
    // The copy still holds the 2x2 name, so this load must go to a fresh name instead of resizing
    // the shared one.
    original.loadRGBA(solid(4, 2), {4, 2}, false);
    EXPECT_NE(original.getId(), shared);
    EXPECT_EQ(copy->getId(), shared);
    EXPECT_EQ(glIsTexture(shared), GL_TRUE);
    EXPECT_EQ(levelWidth(shared, 0), 2);
    EXPECT_EQ(levelWidth(original.getId(), 0), 4);
    copy.reset();
    EXPECT_EQ(glIsTexture(shared), GL_FALSE);
    EXPECT_EQ(glIsTexture(original.getId()), GL_TRUE);
}

TEST(Texture, LoadingIntoACopyOfAnEmptyTextureDoesNotShareTheNewName) {
    test::GlContext::get();
    std::optional<Texture> empty(std::in_place);
    // Both start with id 0. The load must not hand its new name to the empty value, or resetting
    // that value would delete it.
    Texture loaded(*empty);
    loaded.loadRGBA(solid(1, 1), {1, 1}, false);
    const GLuint id = loaded.getId();
    empty.reset();
    EXPECT_EQ(glIsTexture(id), GL_TRUE);
}

TEST(Texture, MipmapsFormACompleteChainFromTheExactBaseSize) {
    test::GlContext::get();
    const struct {
        int width, height;
        bool mipmapped;
        std::vector<GLint> widths; // levels 0.. and then one past the last
    } cases[] = {
        {6, 3, true, {6, 3, 1, 0}},
        {1, 1, true, {1, 0}},
        {6, 3, false, {6, 0}},
    };
    // For 6x3 the levels halve with floor, 6x3 then 3x1 then 1x1, so level 3 reads 0. Without
    // mipmaps, level 1 already reads 0.
    for (const auto& c : cases) {
        Texture texture;
        texture.loadRGBA(solid(c.width, c.height), {c.width, c.height}, c.mipmapped);
        EXPECT_EQ(texture.isMipmapped(), c.mipmapped);
        EXPECT_EQ(texture.getSize(), (dun::Util::Vector<int, 2>{c.width, c.height}));
        for (std::size_t level = 0; level < c.widths.size(); ++level) {
            EXPECT_EQ(levelWidth(texture.getId(), static_cast<int>(level)), c.widths[level])
                << c.width << "x" << c.height << " level " << level;
        }
    }
}
