#include "MapChecksum.h"
#include "Media/Config.h"
#include "Media/ImageFactory.h"
#include "Media/Zip.h"
#include "utilities/BasicVector.h"
#include "utilities/StringConvert.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using dun::Media::Config;
using dun::Util::Vec2i;
using String = dun::Util::BasicString<char>;

namespace {

// A package the build made, loaded whole as the game loads it.
class Package {
public:
    explicit Package(const std::string& name) {
        zip.fileToZip(String(std::string(DUN_RUNTIME_DIR) + "/" + name));
    }

    bool has(const std::string& path) {
        const auto cut = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
        const String directory(path.substr(0, cut));
        return zip.hasDirectory(directory) && zip[directory].hasFile(String(path.substr(cut)));
    }
    const std::vector<std::uint8_t>& bytes(const std::string& path) {
        EXPECT_TRUE(has(path)) << path;
        const auto cut = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
        return zip[String(path.substr(0, cut))][String(path.substr(cut))];
    }
    Config config(const std::string& path) {
        Config config;
        config.dataToConfig(bytes(path));
        return config;
    }
    dun::Media::DecodedImage image(const std::string& path) {
        return dun::Media::decodeImageData(bytes(path));
    }

private:
    dun::Media::Zip zip;
};

std::string value(Config& config, const std::string& section, const std::string& key) {
    EXPECT_TRUE(config.hasKey(String(section), String(key))) << section << "/" << key;
    return config[String(section)][String(key)].toStdString();
}

Vec2i vec2i(Config& config, const std::string& section, const std::string& key) {
    return Vec2i(String(value(config, section, key)));
}

int integer(Config& config, const std::string& section, const std::string& key) {
    return dun::Util::toIntegral<int>(String(value(config, section, key)));
}

// Checks that a skin exists with its frame count and rate, and that every frame lies on its sheet image
// (taken from the same package). Returns the decoded sheet.
dun::Media::DecodedImage checkSkin(Package& package, Config& skins, const std::string& skin) {
    EXPECT_TRUE(skins.hasKey(String("Skins"), String(skin))) << skin;
    EXPECT_TRUE(skins.hasSection(String(skin))) << skin;
    const int frames = integer(skins, skin, "frames");
    EXPECT_GE(frames, 1) << skin;
    EXPECT_GE(dun::Util::toDecimal<float>(String(value(skins, skin, "fps"))), 0.f) << skin;
    const auto sheet = package.image(value(skins, skin, "sheetImage"));
    const Vec2i frame = skins.hasKey(String(skin), String("frameDimensions"))
                            ? vec2i(skins, skin, "frameDimensions")
                            : sheet.size;
    const Vec2i grid = skins.hasKey(String(skin), String("sheetDimensions"))
                           ? vec2i(skins, skin, "sheetDimensions")
                           : Vec2i(1, 1);
    const Vec2i origin = skins.hasKey(String(skin), String("sheetPosition"))
                             ? vec2i(skins, skin, "sheetPosition")
                             : Vec2i(0, 0);
    EXPECT_GE(grid.x() * grid.y(), frames) << skin;
    const int lastRow = (frames - 1) / grid.x();
    EXPECT_LE(origin.x() + grid.x() * frame.x(), sheet.size.x()) << skin;
    EXPECT_LE(origin.y() + (lastRow + 1) * frame.y(), sheet.size.y()) << skin;
    return sheet;
}

// Mean brightness of the red channel over the visible pixels of a region, weighted by their alpha.
double brightness(const dun::Media::DecodedImage& image, int left, int top, int width, int height) {
    double sum = 0, weight = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.size.x() + x) * 4];
            sum += p[0] * p[3];
            weight += p[3];
        }
    }
    return weight > 0 ? sum / weight : 0;
}

} // namespace

TEST(DataPackage, HoldsEveryFileTheProgramAsksFor) {
    Package data("dunmoor.dp");
    for (const char* path :
         {"fonts/lucon.ttf", "images/loading.png", "images/resumeGame.png", "images/backToMenu.png",
          "images/options.png", "images/titleBackdrop.png", "MenuSkins.txt"}) {
        EXPECT_TRUE(data.has(path)) << path;
    }
    // The font is DejaVu Sans Mono as installed, under the name the program asks for.
    std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    const std::vector<std::uint8_t> installed((std::istreambuf_iterator<char>(font)),
                                              std::istreambuf_iterator<char>());
    ASSERT_FALSE(installed.empty());
    EXPECT_TRUE(data.bytes("fonts/lucon.ttf") == installed);
}

TEST(DataPackage, ImagesDecodeAtTheSizesTheScreensExpect) {
    Package data("dunmoor.dp");
    // The logo sits in the main menu's top-right corner, 20 pixels in, clear of the title buttons, which
    // reach x = 450 in the 800 × 600 window; the loading screen centres it.
    const auto logo = data.image("images/loading.png");
    EXPECT_GT(logo.size.x(), 0);
    EXPECT_GE(800 - 20 - logo.size.x(), 450);
    EXPECT_LE(logo.size.y(), 600 / 3);
    EXPECT_GT(brightness(logo, 0, 0, logo.size.x(), logo.size.y()), 0);

    // The pause buttons are stacked around the window's centre, one button height plus 20 apart.
    const auto resume = data.image("images/resumeGame.png");
    const auto back = data.image("images/backToMenu.png");
    EXPECT_EQ(resume.size, back.size);
    EXPECT_GT(resume.size.y(), 0);
    EXPECT_LE(resume.size.x(), 800);
    EXPECT_LE(2 * resume.size.y() + 20, 600);

    // "Options" joins them: the same plate, its own label, and room for all three in the stack.
    const auto options = data.image("images/options.png");
    EXPECT_EQ(options.size, resume.size);
    EXPECT_NE(options.pixels, resume.pixels);
    EXPECT_NE(options.pixels, back.pixels);
    EXPECT_LE(3 * options.size.y() + 2 * 20, 600);
}

TEST(DataPackage, TitleBackdropCoversTheScreenAndStaysDarkUnderTheButtons) {
    Package data("dunmoor.dp");
    const auto backdrop = data.image("images/titleBackdrop.png");
    ASSERT_EQ(backdrop.size, Vec2i(1024, 768));
    // Drawn over the whole window, so nothing behind it may show through.
    bool opaque = true;
    for (std::size_t i = 3; i < backdrop.pixels.size(); i += 4) {
        opaque = opaque && backdrop.pixels[i] == 255;
    }
    EXPECT_TRUE(opaque);
    // The lower-left third is kept darker than the picture as a whole, so that what the menu draws there
    // reads (a flat picture fails this too).
    const double whole = brightness(backdrop, 0, 0, 1024, 768);
    EXPECT_LT(brightness(backdrop, 0, 512, 341, 256), whole);
}

TEST(DataPackage, TitleButtonSkinFitsTheMenu) {
    Package data("dunmoor.dp");
    Config skins = data.config("MenuSkins.txt");
    const auto sheet = checkSkin(data, skins, "titleButton");

    // The menu sets frame 20 and draws every button at 375 × 210.9.
    EXPECT_GE(integer(skins, "titleButton", "frames"), 24);
    const Vec2i frame = vec2i(skins, "titleButton", "frameDimensions");
    EXPECT_EQ(frame, Vec2i(375, 211));
    EXPECT_EQ(vec2i(skins, "titleButton", "dimensions"), frame);

    // A plate that flashes white and settles by frame 20, then holds its resting look to the last frame.
    const Vec2i grid = vec2i(skins, "titleButton", "sheetDimensions");
    auto frameBrightness = [&](int i) {
        return brightness(sheet, (i % grid.x()) * frame.x(), (i / grid.x()) * frame.y(), frame.x(),
                          frame.y());
    };
    const double first = frameBrightness(0), rest = frameBrightness(20);
    EXPECT_GT(first, 200);
    EXPECT_LT(rest, first - 50);
    for (int i = 21; i < integer(skins, "titleButton", "frames"); ++i) {
        EXPECT_DOUBLE_EQ(frameBrightness(i), rest) << i;
    }
}

TEST(CellarMap, PackedWithItsChecksumAndEveryFileItNames) {
    Package map("maps/Cellar.dmap");
    Config config = map.config("Map.txt");
    const String name(value(config, "Settings", "name"));
    EXPECT_NO_THROW(MapChecksum::verify(config, name));
    EXPECT_TRUE(MapChecksum::matches(config));

    const auto icon = map.image(value(config, "Settings", "iconImage"));
    EXPECT_GT(icon.size.x(), 0);

    Config overlay = map.config(value(config, "Settings", "overlaySkinConfig"));
    checkSkin(map, overlay, value(config, "Settings", "gameOverSkin"));
    checkSkin(map, overlay, value(config, "Settings", "lifeSkin"));

    std::set<int> tileIds;
    for (const String& tile : config.getKeyNames(String("Tiles"))) {
        tileIds.insert(integer(config, "Tiles", tile.toStdString()));
        const std::string section = tile.toStdString();
        if (value(config, section, "type") != "void") {
            Config tileSkins = map.config(value(config, section, "skinConfig"));
            checkSkin(map, tileSkins, value(config, section, "skin"));
        }
    }

    for (const String& floor : config.getKeyNames(String("Floors"))) {
        const std::string section = floor.toStdString();
        const Vec2i size = vec2i(config, section, "dimensions");
        const auto& layout = map.bytes(value(config, section, "floorBinary"));
        std::vector<std::vector<int>> rows(1);
        std::string cell;
        for (std::uint8_t byte : layout) {
            if (byte == ' ' || byte == '\n') {
                rows.back().push_back(std::stoi(cell));
                cell.clear();
                if (byte == '\n') {
                    rows.emplace_back();
                }
            } else {
                cell += static_cast<char>(byte);
            }
        }
        ASSERT_TRUE(cell.empty() && rows.back().empty()) << "layout ends with one line feed";
        rows.pop_back();
        ASSERT_EQ(static_cast<int>(rows.size()), size.y());
        for (const auto& row : rows) {
            ASSERT_EQ(static_cast<int>(row.size()), size.x());
            for (int id : row) {
                EXPECT_TRUE(tileIds.contains(id)) << id;
            }
        }
    }

    int players = 0;
    for (const String& entity : config.getKeyNames(String("Entities"))) {
        const std::string section = entity.toStdString();
        if (value(config, section, "type") != "player") {
            continue;
        }
        ++players;
        const int directions = integer(config, section, "directions");
        EXPECT_TRUE(directions == 1 || directions == 4 || directions == 8) << directions;
        Config skins = map.config(value(config, section, "skinConfig"));
        for (const char* key : {"skinIdle", "skinMove", "skinDying", "skinDead"}) {
            for (int facing = 0; facing < directions; ++facing) {
                checkSkin(map, skins, value(config, section, key) + std::to_string(facing));
            }
        }
    }
    EXPECT_EQ(players, 1);
}
