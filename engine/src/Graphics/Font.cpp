#include "Graphics/Font.h"

#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <memory>

namespace dun::Graphics {

namespace {

// The one library handle, created on demand and released with the last font.
std::recursive_mutex libraryMutex;
FT_Library library = nullptr;
std::size_t liveFonts = 0;

struct ErrorText {
    int code;
    const char* text;
};

#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST                                                                                    \
    { 0, nullptr }                                                                                           \
    }                                                                                                        \
    ;
const ErrorText errorTable[] =
#include FT_ERRORS_H

    Util::BasicString<char> errorText(FT_Error error) {
    for (const ErrorText* entry = errorTable; entry->text != nullptr; ++entry) {
        if (entry->code == error) {
            return Util::BasicString<char>(entry->text);
        }
    }
    return "unknown error " + Util::toString(static_cast<int>(error));
}

struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceCloser>;

// Releases a bitmap that FreeType allocated for a conversion.
struct ConvertedBitmap {
    ConvertedBitmap() { FT_Bitmap_Init(&bitmap); }
    ~ConvertedBitmap() { FT_Bitmap_Done(library, &bitmap); }
    ConvertedBitmap(const ConvertedBitmap&) = delete;
    ConvertedBitmap& operator=(const ConvertedBitmap&) = delete;
    FT_Bitmap bitmap;
};

// The glyph's coverage as one byte per pixel from 0 (none) to 255 (full), rows from the top without
// padding. Bitmap fonts and the embedded strikes of outline fonts come as 1, 2 or 4 bits per pixel (or
// colour); FreeType widens those to a byte per pixel holding a level below num_grays, which is then
// stretched to the full byte. False when the bitmap cannot be read as coverage.
bool coverageOf(const FT_Bitmap& glyph, std::vector<std::uint8_t>& pixels) {
    const unsigned width = glyph.width;
    const unsigned rows = glyph.rows;
    pixels.assign(static_cast<std::size_t>(width) * rows, 0);
    if (width == 0 || rows == 0) {
        return true;
    }
    ConvertedBitmap converted;
    const FT_Bitmap* bitmap = &glyph;
    if (glyph.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(library, &glyph, &converted.bitmap, 1) != 0 ||
            converted.bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || converted.bitmap.width != width ||
            converted.bitmap.rows != rows) {
            return false;
        }
        bitmap = &converted.bitmap;
    }
    const unsigned pitch = static_cast<unsigned>(bitmap->pitch < 0 ? -bitmap->pitch : bitmap->pitch);
    // Tightly packed rows from the top, whichever way FreeType stored them.
    for (unsigned row = 0; row < rows; ++row) {
        const unsigned source = bitmap->pitch < 0 ? rows - 1 - row : row;
        const std::uint8_t* from = bitmap->buffer + static_cast<std::size_t>(source) * pitch;
        std::copy(from, from + width, pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    const unsigned levels = bitmap->num_grays;
    if (levels > 1 && levels != 256) {
        for (auto& pixel : pixels) {
            pixel = static_cast<std::uint8_t>(std::min(255U, pixel * 255U / (levels - 1)));
        }
    }
    return true;
}

} // namespace

Font::Font() {
    std::lock_guard libraryLock(libraryMutex);
    init();
    ++liveFonts;
}

Font::~Font() {
    std::lock_guard libraryLock(libraryMutex);
    // Released only when no font is left, so no other font's face is freed under it.
    if (--liveFonts == 0 && library != nullptr) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

void Font::init() {
    std::lock_guard libraryLock(libraryMutex);
    if (library != nullptr) {
        return;
    }
    const FT_Error error = FT_Init_FreeType(&library);
    if (error != 0) {
        library = nullptr;
        DUN_THROW("Failed to initalise TrueType2! [error=" + errorText(error) + "]");
    }
}

void Font::loadFontFile(const Util::BasicString<char>& path, unsigned size, bool mipmapped) {
    std::lock_guard libraryLock(libraryMutex);
    std::lock_guard lock(mutex);
    init();
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(library, path.c_str(), 0, &face);
    if (error == FT_Err_Unknown_File_Format) {
        DUN_THROW("TrueType2 error, failed to open or read the font file! [file=" + path + "]");
    }
    if (error != 0) {
        DUN_THROW("Failed to initalise TrueType2 face! [error=" + errorText(error) + "]");
    }
    rasterise(face, size, mipmapped);
}

void Font::loadFontData(const std::vector<std::uint8_t>& bytes, unsigned size, bool mipmapped) {
    std::lock_guard libraryLock(libraryMutex);
    std::lock_guard lock(mutex);
    init();
    FT_Face face = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
    if (error != 0) {
        DUN_THROW("Failed to initalise TrueType2 memory face! [error=" + errorText(error) + "]");
    }
    rasterise(face, size, mipmapped);
}

void Font::rasterise(FT_Face rawFace, unsigned size, bool mipmapped) {
    // The face is only needed while loading; it goes when this returns or throws.
    const FaceHandle face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, size) != 0) {
        DUN_THROW("Failed setting face size! [size=" + Util::toString(size) + "]");
    }
    glyphs.clear();
    metrics.clear();
    std::vector<std::uint8_t> pixels;
    for (unsigned code = 0; code < 255; ++code) {
        const FT_UInt index = FT_Get_Char_Index(face.get(), code);
        if (FT_Load_Glyph(face.get(), index, FT_LOAD_DEFAULT) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            continue;
        }
        // A glyph that comes as a bitmap is left as it is by the render call, whatever its depth.
        if (!coverageOf(slot->bitmap, pixels)) {
            continue;
        }
        const char key = static_cast<char>(code);
        Texture texture;
        texture.loadAlpha(pixels, {static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows)},
                          mipmapped);
        glyphs[key] = texture;
        const FT_Glyph_Metrics& m = slot->metrics;
        metrics[key] =
            Metrics{static_cast<std::int32_t>(m.width),        static_cast<std::int32_t>(m.height),
                    static_cast<std::int32_t>(m.horiBearingX), static_cast<std::int32_t>(m.horiBearingY),
                    static_cast<std::int32_t>(m.horiAdvance),  static_cast<std::int32_t>(m.vertBearingX),
                    static_cast<std::int32_t>(m.vertBearingY), static_cast<std::int32_t>(m.vertAdvance)};
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glFinish();
}

Texture& Font::getGlyph(char c) {
    std::lock_guard lock(mutex);
    const auto found = glyphs.find(c);
    if (found == glyphs.end()) {
        DUN_THROW("Could not find glyph! [Glyph=" + Util::BasicString<char>() + c + "]");
    }
    return found->second;
}

Font::Metrics Font::getMetric(char c) {
    std::lock_guard lock(mutex);
    const auto found = metrics.find(c);
    if (found == metrics.end()) {
        DUN_THROW("Could not find glyph metric! [Glyph=" + Util::BasicString<char>() + c + "]");
    }
    return found->second;
}

} // namespace dun::Graphics
