#pragma once

#include "Graphics/Texture.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

struct FT_FaceRec_;

namespace dun::Graphics {

// A TrueType face rasterised once, at one pixel height, into one alpha texture per character 0 to 254.
// FreeType is one process-wide library behind one mutex shared by every font.
class Font {
public:
    // A glyph's metrics in 26.6 fixed point, as FreeType gives them.
    struct Metrics {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t horiBearingX = 0;
        std::int32_t horiBearingY = 0;
        std::int32_t horiAdvance = 0;
        std::int32_t vertBearingX = 0;
        std::int32_t vertBearingY = 0;
        std::int32_t vertAdvance = 0;
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Creates the FreeType library unless it exists.
    static void init();

    // Both need a current GL context: the glyph textures are made here.
    void loadFontFile(const Util::BasicString<char>& path, unsigned size, bool mipmapped);
    void loadFontData(const std::vector<std::uint8_t>& bytes, unsigned size, bool mipmapped);

    Texture& getGlyph(char c);
    Metrics getMetric(char c);

private:
    void rasterise(FT_FaceRec_* face, unsigned size, bool mipmapped);

    std::map<char, Texture> glyphs;
    std::map<char, Metrics> metrics;
    std::recursive_mutex mutex;
};

} // namespace dun::Graphics
