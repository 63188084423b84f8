// Writes the seed corpus of every fuzz target from code: a few small, valid inputs of each kind.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "audio/ToneMp3.h"
#include "support/ZipWriter.h"

#include <stb_image_write.h>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const char* const mapText = "[Settings]\nname = Seed\nchecksum = 0\nfogOfWar = 1\ntileDimension = 64\n"
                            "[Tiles]\nfloor = Ground\n[Floors]\nFloor0 = floor0.txt\n";

void writeConfigs(const fs::path& dir) {
    writeFile(dir / "example.txt",
              "; colours\ntop = 1\n[Skins]\nwalk = { 0, 1 }  ; not a comment\n[Skins] note = ignored\n");
    writeFile(dir / "settings.txt",
              "resolution = { 800, 600 }\r\nwindowDimensions = {1024,768}\r\nupdateRate = 60\r\n"
              "mapsPath = maps/\r\n");
    writeFile(dir / "map.txt", mapText);
    writeFile(dir / "skins.txt",
              "[idle]\nimage = sheet.png\nframes = 4\nfps = 8\nloop = 1\nsize = { 64, 64 }\n"
              "sheetSize = { 256, 64 }\nnextSkin = walk\n");
    static const char withNul[] = "a=1\0b=2\rc=-1.5e3\n[x]y]\n= z";
    writeFile(dir / "nul.txt", std::string(withNul, sizeof withNul - 1));
}

void writePackages(const fs::path& dir) {
    fs::create_directories(dir);
    test::writeZip(dir / "map.dmap", {{"Map.txt", mapText},
                                      {"floor0.txt", "1 1 1\n1 0 1\n1 1 1\n"},
                                      {"images/", ""},
                                      {"images/a.txt", "x"}});
    test::writeZip(dir / "stored.dmap", {{"Map.txt", mapText}, {"a/b/c.txt", "deep"}}, true);
    test::writeZip(dir / "empty.dmap", {});
}

void writeImages(const fs::path& dir) {
    fs::create_directories(dir);
    for (int components = 1; components <= 4; ++components) {
        std::vector<unsigned char> pixels(5 * 3 * components);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<unsigned char>(i * 37);
        }
        const std::string name = (dir / ("c" + std::to_string(components))).string();
        stbi_write_png((name + ".png").c_str(), 5, 3, components, pixels.data(), 5 * components);
        stbi_write_bmp((name + ".bmp").c_str(), 5, 3, components, pixels.data());
        stbi_write_tga((name + ".tga").c_str(), 5, 3, components, pixels.data());
    }
}

void writeSounds(const fs::path& dir) {
    const auto toBytes = [](const std::vector<std::uint8_t>& mp3) {
        return std::string(mp3.begin(), mp3.end());
    };
    writeFile(dir / "tone-mono.mp3", toBytes(dun::Tools::makeToneMp3(440.0, 0.1, 44100, 1)));
    writeFile(dir / "tone-stereo.mp3", toBytes(dun::Tools::makeToneMp3(660.0, 0.1, 22050, 2)));
    writeFile(dir / "silence.mp3",
              toBytes(dun::Tools::encodeMp3(dun::Tools::synthesiseSilence(0.05, 8000), 8000, 1, 32)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds <folder>\n";
        return 2;
    }
    const fs::path root = argv[1];
    writeConfigs(root / "config");
    writePackages(root / "zip");
    writeImages(root / "image");
    writeSounds(root / "mp3");
    return 0;
}
