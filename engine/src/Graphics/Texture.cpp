/*
 * Implements the shared GL texture handle. Copies share the GL name and a heap-allocated atomic
 * count; the last holder to release deletes the GL object and advances a process-wide generation
 * counter. Uploads go through upload, which checks the byte count, detaches from earlier sharers
 * with startFresh, records size and flags, and creates the GL object. The load functions then
 * publish the name with release order, so a reader that acquires it also sees the size and flags.
 * A texture whose name still reads zero is never shared: copying or assigning from it gives a
 * fresh count.
 */
#include "Graphics/Texture.h"

#include "utilities/Throw.h"

#include <GL/glew.h>

namespace dun::Graphics {

// A new texture holds its own count of one and no GL name.
Texture::Texture() : shareCount(new std::atomic<std::uint32_t>(1)) {}

namespace {

const Util::Vector<int, 2> emptySize{0, 0};

// Advanced by every upload and by every deletion of a GL name; getGeneration reads it with acquire
// order.
std::atomic<std::uint64_t> generation{0};

} // namespace

Texture::Texture(const Texture& other) {
    // An empty texture may be filled by another thread right now: copy nothing of it.
    const std::uint32_t name = other.getId();
    // Only the fresh count is set, so size and flags stay at their empty defaults.
    if (name == 0) {
        shareCount = new std::atomic<std::uint32_t>(1);
        return;
    }
    size = other.size;
    mipmapped = other.mipmapped;
    alphaOnly = other.alphaOnly;
    shareCount = other.shareCount;
    shareCount->fetch_add(1, std::memory_order_relaxed);
    id.store(name, std::memory_order_release);
}

Texture& Texture::operator=(const Texture& other) {
    // A shared count means both already hold the same name, so there is nothing to change.
    if (this == &other || shareCount == other.shareCount) {
        return *this;
    }
    const std::uint32_t name = other.getId();
    if (name == 0) {
        startFresh();
        size = emptySize;
        mipmapped = false;
        alphaOnly = false;
        return *this;
    }
    other.shareCount->fetch_add(1, std::memory_order_relaxed);
    release();
    size = other.size;
    mipmapped = other.mipmapped;
    alphaOnly = other.alphaOnly;
    shareCount = other.shareCount;
    // Last, so a reader that sees the name sees the size and flags with it.
    id.store(name, std::memory_order_release);
    return *this;
}

Texture::~Texture() {
    release();
}

const Util::Vector<int, 2>& Texture::getSize() const {
    return getId() != 0 ? size : emptySize;
}

void Texture::release() {
    const GLuint name = id.load(std::memory_order_relaxed);
    // fetch_sub returns the value before the decrement. With two copies, the first release takes 2
    // to 1 and keeps the name; the second takes 1 to 0, deletes the name and frees the count.
    if (shareCount->fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (name != 0) {
            glDeleteTextures(1, &name);
            generation.fetch_add(1, std::memory_order_release);
        }
        delete shareCount;
    }
    // A null count must be replaced before the next release, as startFresh and the assignment
    // operator do.
    shareCount = nullptr;
}

void Texture::startFresh() {
    release();
    // The name reads zero before the new count exists, so getSize and the flag getters report an
    // empty texture in between.
    id.store(0, std::memory_order_release);
    shareCount = new std::atomic<std::uint32_t>(1);
}

void Texture::loadRGBA(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& newSize,
                       bool withMipmaps) {
    if (pixels.empty()) {
        DUN_THROW("Failed to load RGBA, empty vector!");
    }
    const std::uint32_t name = upload(pixels, newSize, withMipmaps, GL_RGBA, GL_REPEAT);
    glFinish();
    id.store(name, std::memory_order_release);
}

void Texture::loadAlpha(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& newSize,
                        bool withMipmaps) {
    id.store(upload(pixels, newSize, withMipmaps, GL_ALPHA, GL_CLAMP_TO_EDGE), std::memory_order_release);
}

std::uint32_t Texture::upload(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& newSize,
                              bool withMipmaps, int format, int wrap) {
    const std::size_t channels = format == GL_RGBA ? 4 : 1;
    // A negative dimension counts as zero, so a -3×5 size needs no bytes and uploads an empty
    // level 0.
    const std::size_t width = newSize.x() > 0 ? static_cast<std::size_t>(newSize.x()) : 0;
    const std::size_t height = newSize.y() > 0 ? static_cast<std::size_t>(newSize.y()) : 0;
    // GL would read past the end of a short vector.
    if (pixels.size() < width * height * channels) {
        DUN_THROW("Failed to load texture, too few pixels! [size=" + Util::toString(newSize.x()) + "x" +
                  Util::toString(newSize.y()) + "][bytes=" + Util::toString(pixels.size()) + "]");
    }
    // A fresh count even for an empty texture: its copies must not end up sharing the new name.
    startFresh();
    size = newSize;
    mipmapped = withMipmaps;
    alphaOnly = format == GL_ALPHA;
    generation.fetch_add(1, std::memory_order_release);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint alignment = 4;
    // The current unpack alignment is restored below. An alignment of 1 matters here: a
    // 3-pixel-wide alpha row is 3 bytes, and GL would otherwise expect it padded to 4.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 static_cast<GLenum>(format), GL_UNSIGNED_BYTE, pixels.empty() ? nullptr : pixels.data());
    // Generated from level 0 so the base image keeps its exact size (GLU would rescale it to a power of two).
    if (withMipmaps && width > 0 && height > 0) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

std::uint64_t Texture::getGeneration() {
    return generation.load(std::memory_order_acquire);
}

void Texture::bind(bool linearFilter) const {
    glBindTexture(GL_TEXTURE_2D, getId());
    const GLint magnify = linearFilter ? GL_LINEAR : GL_NEAREST;
    // A mipmapped texture drawn with nearest filtering uses plain nearest minification and never
    // samples its mipmap levels.
    const GLint minify = isMipmapped() && linearFilter ? GL_LINEAR_MIPMAP_LINEAR : magnify;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
}

} // namespace dun::Graphics
