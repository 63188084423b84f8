// Map loads through Map::load on the loader thread, timed from the request to the first playing update
// (registration, settings with the checksum, tiles with their skins, floors, items and entities, the
// checkpoint at the end of the load, the first floor switch). Each map is read from disk again each time.
// Run under Xvfb.
//   cellarLoad     the packed Cellar.
//   moorKeepLoad   the packed Moor Keep: three floors, 68 entities, eight-way sheets of the wanderer and
//                  its foes, and its sounds and music.
//   generatedLoad  a folder map made here: one 256 x 256 floor of the Cellar's tiles inside walls, and
//                  2,000 entities (barrels and heaps of coins on the floor, and the player) using the
//                  Cellar's art.
#include "Map.h"
#include "MapChecksum.h"
#include "Pipeline.h"
#include "System/Window.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int generatedSide = 256;
constexpr int generatedEntities = 2000;

void ensureWindow() {
    running = true;
    // The screens and the banner take their images and font from the data package.
    dataPackage = DUN_RUNTIME_DIR "/dunmoor.dp:";
    if (window == nullptr) {
        window = std::make_unique<dun::System::Window>("map_load_bench", dun::Util::Vec2i(256, 256));
        // The screen images load through the process-wide manager, in the window's shared contexts.
        textureManager.createContexts(*window);
    }
}

void timeLoads(benchmark::State& state, const dun::Util::BasicString<char>& address) {
    ensureWindow();
    for (auto _ : state) {
        auto map = std::make_unique<Map>(setPendingWorkerException);
        map->load(address);
        while (map->getState() != Map::Playing) {
            if (auto failure = takePendingWorkerException()) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& e) {
                    state.SkipWithError(e.what());
                }
                return;
            }
            std::this_thread::yield();
        }
        map->update(16.0f);
        state.PauseTiming();
        map.reset();
        packageManager.clear();
        state.ResumeTiming();
    }
}

void cellarLoad(benchmark::State& state) {
    timeLoads(state, std::string(DUN_RUNTIME_DIR "/maps/Cellar.dmap:").c_str());
}
BENCHMARK(cellarLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void moorKeepLoad(benchmark::State& state) {
    timeLoads(state, std::string(DUN_RUNTIME_DIR "/maps/MoorKeep.dmap:").c_str());
}
BENCHMARK(moorKeepLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string entitySection(const std::string& name, const std::string& type, float x, float y) {
    std::string text =
        "[" + name + "]\ntype = " + type + "\nfloor = 0\nposition = { " + std::to_string(x) + ", " +
        std::to_string(y) +
        " }\ndimensions = { 0.5, 0.5 }\ndirection = 0\ngroup = 0\nseeInFog = 1\ndirections = 1\n"
        "skinConfig = PropSkins.txt\n";
    if (type == "item") {
        text += "targetGroups = 0\nskinIdle = coins\nitem = 0\n";
    } else {
        text += "skinIdle = barrel\n";
    }
    return text;
}

// The generated map in a folder beside the staged Cellar's art, written once.
std::filesystem::path generatedMap() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dunmoor_map_load_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::copy(DUN_CELLAR_STAGE, folder, std::filesystem::copy_options::recursive);

    std::string layout;
    for (int row = 0; row < generatedSide; ++row) {
        for (int column = 0; column < generatedSide; ++column) {
            const bool edge =
                row == 0 || column == 0 || row == generatedSide - 1 || column == generatedSide - 1;
            const int tile = edge ? 3 : ((row * 7 + column * 3) % 11 == 0 ? 2 : 1);
            layout += (column > 0 ? " " : "") + std::to_string(tile);
        }
        layout += "\n";
    }
    std::ofstream(folder / "big.txt", std::ios::binary) << layout;

    // The Cellar's settings, tiles and player; one big floor, one item and the entities.
    std::ifstream cellar(folder / "Map.txt", std::ios::binary);
    std::string cellarText((std::istreambuf_iterator<char>(cellar)), std::istreambuf_iterator<char>());
    const auto player = cellarText.find("[Wanderer]");
    std::string text = cellarText.substr(0, cellarText.find("[Floors]"));
    text += "[Floors]\nBig = 0\n[Big]\ndimensions = { " + std::to_string(generatedSide) + ", " +
            std::to_string(generatedSide) + " }\nfloorBinary = big.txt\n";
    text += "[Items]\nCoins = 0\n[Coins]\ntype = loot\ninventoryName = Coins\nshowInInventory = 1\n";
    std::string keys = "[Entities]\nWanderer = 0\n";
    std::string sections = cellarText.substr(player);
    // The wanderer sets out with the Cellar's weapons, which this map does not define.
    const auto inventory = sections.find("\ninventory = ");
    if (inventory != std::string::npos) {
        sections.replace(inventory, sections.find('\n', inventory + 1) - inventory, "\ninventory =");
    }
    for (int i = 1; i < generatedEntities; ++i) {
        const std::string name = "Prop" + std::to_string(i);
        keys += name + " = " + std::to_string(i) + "\n";
        const float x = 1.5f + static_cast<float>((i * 37) % (generatedSide - 3));
        const float y = 1.5f + static_cast<float>((i * 91) % (generatedSide - 3));
        sections += "\n" + entitySection(name, i % 2 == 0 ? "item" : "static", x, y);
    }
    text += keys + sections;
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    const std::string checksum = MapChecksum::compute(config).toStdString();
    const auto line = text.find("checksum = ");
    text.replace(line, text.find('\n', line) - line, "checksum = " + checksum);
    std::ofstream(folder / "Map.txt", std::ios::binary) << text;
    return folder;
}

void generatedLoad(benchmark::State& state) {
    static const std::filesystem::path folder = generatedMap();
    timeLoads(state, folder.string().c_str());
}
BENCHMARK(generatedLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    packageManager.clear();
    textureManager.clear();
    textureManager.deleteContexts();
    window.reset();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "dunmoor_map_load_bench");
    return 0;
}
