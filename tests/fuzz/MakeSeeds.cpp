// Writes the seed corpus of every fuzz target from code: a few small, valid inputs of each kind.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "audio/ToneMp3.h"
#include "support/ZipWriter.h"

#include <stb_image_write.h>
#include <zip.h>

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

// A whole save and the same save cut off halfway. The map name and checksum are the ones FuzzSave.cpp reads
// for, so the whole one reaches past every check.
void writeSaves(const fs::path& dir) {
    const std::string save = "[Save]\nversion = 1\nmap = Fuzz\nchecksum = 9e107d9d372bb6826bd81d3542a419d6\n"
                             "[Player]\nhealth = 7\nposition = { 3.5, 4 }\nfloor = 0\n"
                             "[Inventory]\nitem0 = Sword\n[End]\n";
    writeFile(dir / "whole.save", save);
    writeFile(dir / "cut-short.save", save.substr(0, save.size() / 2));
}

// The files of a packed map's root folder, by name.
std::vector<std::pair<std::string, std::string>> rootFiles(const fs::path& package) {
    std::vector<std::pair<std::string, std::string>> files;
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        std::cerr << "make_fuzz_seeds: cannot open " << package << "\n";
        return files;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            std::string(stat.name).find('/') != std::string::npos) {
            continue;
        }
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr) {
            continue;
        }
        const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        if (got == static_cast<zip_int64_t>(bytes.size())) {
            files.emplace_back(stat.name, std::move(bytes));
        }
    }
    zip_close(archive);
    return files;
}

// The "Settings" section of a map's text and the lines before it: the settings target reads no other
// section, and every byte past it would only slow each execution down.
std::string settingsSection(const std::string& text) {
    const std::size_t start = text.find("[Settings]");
    if (start == std::string::npos) {
        return text;
    }
    const std::size_t next = text.find("\n[", start);
    return next == std::string::npos ? text : text.substr(0, next + 1);
}

// Seeds of the map targets from every shipped map: its Map.txt for the map target and its settings for
// the settings target, its layouts (led by their columns and rows, as the layout target reads them) and
// its skin configurations.
void writeMapSeeds(const fs::path& maps, const fs::path& root) {
    for (const auto& entry : fs::directory_iterator(maps)) {
        if (entry.path().extension() != ".dmap") {
            continue;
        }
        const std::string stem = entry.path().stem().string();
        for (const auto& [name, bytes] : rootFiles(entry.path())) {
            if (fs::path(name).extension() != ".txt") {
                continue;
            }
            const std::string seed = stem + "-" + name;
            if (name == "Map.txt") {
                writeFile(root / "map" / seed, bytes);
                writeFile(root / "settings" / seed, settingsSection(bytes));
            } else if (bytes.find('[') == std::string::npos) {
                std::size_t rows = 0;
                std::size_t columns = 0;
                std::istringstream lines(bytes);
                for (std::string line; std::getline(lines, line); ++rows) {
                    if (rows == 0) {
                        columns = static_cast<std::size_t>(std::count(line.begin(), line.end(), ' ')) + 1;
                    }
                }
                // The target adds one to each byte it reads.
                const std::string size{static_cast<char>((columns + 63) % 64),
                                       static_cast<char>((rows + 63) % 64)};
                writeFile(root / "layout" / seed, size + bytes);
            } else {
                writeFile(root / "skin" / seed, bytes);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_fuzz_seeds <folder> <packed maps folder>\n";
        return 2;
    }
    const fs::path root = argv[1];
    writeConfigs(root / "config");
    writePackages(root / "zip");
    writeImages(root / "image");
    writeSounds(root / "mp3");
    writeSaves(root / "save");
    writeMapSeeds(argv[2], root);
    // The saved-game target makes its seed itself, the Cellar's own save, from the map it loads.
    fs::create_directories(root / "mapsave");
    return 0;
}
