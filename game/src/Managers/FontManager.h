#pragma once

#include "Graphics/Font.h"
#include "Managers/IAsset.h"
#include "utilities/BasicString.h"

#include <map>
#include <mutex>

// Fonts by address and pixel size. A font file is rasterised once per size asked for.
class FontManager {
public:
    using String = dun::Util::BasicString<char>;

    class FontAsset : public IAsset {
    public:
        FontAsset(const String& address, int size, bool flag) : IAsset(address), size(size), flag(flag) {}

        // Needs a current GL context: the glyph textures are made here.
        void load() override;
        void unload() override;

        dun::Graphics::Font& getFont() { return font; }
        int getSize() const { return size; }

    private:
        dun::Graphics::Font font;
        const int size;
        const bool flag;
    };

    // Every size of one font file.
    class FontSet {
    public:
        explicit FontSet(const String& address) : address(address) {}
        FontSet(const FontSet&) = delete;
        FontSet& operator=(const FontSet&) = delete;

        // The font at that size, loaded before return. The flag (mipmapped glyphs) counts only on the
        // first request for a size. A size that failed to load stays in the set, empty.
        FontAsset& operator()(int size, bool flag);
        void clear();
        const String& getAddress() const { return address; }

    private:
        const String address;
        std::recursive_mutex mutex;
        std::map<int, FontAsset> sizes;
    };

    FontManager() = default;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // The set for the address, created empty; loads nothing.
    FontSet& operator[](const String& address);
    // Unloads and destroys every font; references handed out before become invalid.
    void clear();

private:
    std::recursive_mutex mutex;
    std::map<String, FontSet> sets;
};
