#pragma once

#include "utilities/BasicVector.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace dun::Graphics {

// Handle to one OpenGL texture. Copies share the GL object, which is deleted once, with the last copy.
// The share count is atomic: textures are made on loader threads and copied on the main thread.
// A loader thread may fill a texture that the main thread already draws: the GL name is published last,
// with release order, and size and flags read as empty until it is set. So readers on another thread see
// either an empty texture or a complete one, never a mix. A texture is filled this way once; reloading
// one that another thread reads is not safe.
// Every GL call needs a current context with GLEW initialised.
class Texture {
public:
    Texture();
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    ~Texture();

    // Uploads width × height × 4 bytes of RGBA, rows from the top, as level 0 or with a complete
    // mipmap chain. Wraps repeat. Finishes the GL pipeline so other contexts see a complete texture.
    void loadRGBA(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& size, bool mipmapped);
    // One byte of coverage per pixel (a glyph bitmap), wraps clamped; an empty size is allowed.
    // Does not finish the pipeline: the font does that once after all its glyphs.
    void loadAlpha(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& size, bool mipmapped);

    // Binds the texture to the 2D target and sets the filters a draw asks for: linear or nearest, and
    // linear-mipmap-linear minification for a mipmapped texture drawn linear.
    void bind(bool linearFilter) const;

    std::uint32_t getId() const { return id.load(std::memory_order_acquire); }
    // Both read as those of an empty texture until the GL name is set.
    const Util::Vector<int, 2>& getSize() const;
    bool isMipmapped() const { return getId() != 0 && mipmapped; }
    // Only coverage (loadAlpha): drawn, it keeps the tint's colour and scales its alpha.
    bool isAlphaOnly() const { return getId() != 0 && alphaOnly; }

    // Counts every upload and every deletion of a GL texture in the process. While it stands still, a
    // texture name still holds the pixels it held, so whoever kept an image drawn from names can reuse it.
    static std::uint64_t getGeneration();

private:
    void release();
    void startFresh();
    // Returns the new GL name; the caller publishes it once the pipeline is where it wants it.
    std::uint32_t upload(const std::vector<std::uint8_t>& pixels, const Util::Vector<int, 2>& size,
                         bool mipmapped, int format, int wrap);

    std::atomic<std::uint32_t> id{0};
    Util::Vector<int, 2> size{0, 0};
    bool mipmapped = false;
    bool alphaOnly = false;
    std::atomic<std::uint32_t>* shareCount;
};

} // namespace dun::Graphics
