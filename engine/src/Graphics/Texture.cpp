#include "Graphics/Texture.h"

#include "utilities/Throw.h"

#include <GL/glew.h>

namespace dun::Graphics {

Texture::Texture() : shareCount(new std::atomic<std::uint32_t>(1)) {}

Texture::Texture(const Texture& other)
    : id(other.id), size(other.size), mipmapped(other.mipmapped), shareCount(other.shareCount) {
    shareCount->fetch_add(1, std::memory_order_relaxed);
}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other || shareCount == other.shareCount) {
        return *this;
    }
    other.shareCount->fetch_add(1, std::memory_order_relaxed);
    release();
    id = other.id;
    size = other.size;
    mipmapped = other.mipmapped;
    shareCount = other.shareCount;
    return *this;
}

Texture::~Texture() {
    release();
}

void Texture::release() {
    if (shareCount->fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (id != 0) {
            const GLuint name = id;
            glDeleteTextures(1, &name);
        }
        delete shareCount;
    }
    shareCount = nullptr;
}

void Texture::startFresh() {
    release();
    shareCount = new std::atomic<std::uint32_t>(1);
    id = 0;
}

void Texture::loadRGBA(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& newSize,
                       bool withMipmaps) {
    if (pixels.empty()) {
        DUN_THROW("Failed to load RGBA, empty vector!");
    }
    upload(pixels, newSize, withMipmaps, GL_RGBA, GL_REPEAT);
    glFinish();
}

void Texture::loadAlpha(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& newSize,
                        bool withMipmaps) {
    upload(pixels, newSize, withMipmaps, GL_ALPHA, GL_CLAMP_TO_EDGE);
}

void Texture::upload(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& newSize,
                     bool withMipmaps, int format, int wrap) {
    const std::size_t channels = format == GL_RGBA ? 4 : 1;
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

    GLuint name = 0;
    glGenTextures(1, &name);
    id = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint alignment = 4;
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
}

void Texture::bind(bool linearFilter) const {
    glBindTexture(GL_TEXTURE_2D, id);
    const GLint magnify = linearFilter ? GL_LINEAR : GL_NEAREST;
    const GLint minify = mipmapped && linearFilter ? GL_LINEAR_MIPMAP_LINEAR : magnify;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
}

} // namespace dun::Graphics
