// A campaign's saved game, on Moor Keep (three floors, 68 entities) as its load leaves it with every cell of
// every floor explored in a checkerboard, the fog's worst case for the run-length text. Run under Xvfb.
//   saveText    the main thread's share of a save: the text made from the last checkpoint (what
//               Map::storeSave does before handing it to the writer's thread). Counter: bytes.
//   saveWrite   the writer thread's share: the file written beside the old one, synced and renamed.
//   saveRead    "Continue": the file read and checked, then put into a freshly loaded map.
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "SaveFile.h"
#include "System/Window.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dunmoor_save_bench";

std::unique_ptr<Map> loadMoorKeep() {
    running = true;
    dataPackage = DUN_RUNTIME_DIR "/dunmoor.dp:";
    if (window == nullptr) {
        window = std::make_unique<dun::System::Window>("save_bench", dun::Util::Vec2i(256, 256));
        textureManager.createContexts(*window);
    }
    auto map = std::make_unique<Map>(setPendingWorkerException);
    map->load(DUN_RUNTIME_DIR "/maps/MoorKeep.dmap:");
    while (map->getState() != Map::Playing) {
        if (auto failure = takePendingWorkerException()) {
            std::rethrow_exception(failure);
        }
        std::this_thread::yield();
    }
    map->update(16.0f);
    for (const std::int32_t id : map->getFloorIds()) {
        MapFloor& floor = map->getFloor(id);
        const auto size = floor.getDimensions();
        for (std::int32_t row = 0; row < size[1]; ++row) {
            for (std::int32_t column = 0; column < size[0]; ++column) {
                floor.getCell(column, row).explored = (row + column) % 2 == 0;
            }
        }
    }
    map->saveCheckpoint();
    return map;
}

// Loaded once, and gone before the window whose contexts its textures were made in.
std::unique_ptr<Map> kept;

Map& moorKeep() {
    if (kept == nullptr) {
        kept = loadMoorKeep();
    }
    return *kept;
}

dun::Util::BasicString<char> saveOf(Map& map) {
    return SaveFile::header(map.getName(), map.getSettings().checksum) + map.writeSave() + "\n" +
           SaveFile::footer();
}

void saveText(benchmark::State& state) {
    Map& map = moorKeep();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto text = saveOf(map);
        bytes = text.getLength();
        benchmark::DoNotOptimize(text.c_str());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(saveText)->Unit(benchmark::kMillisecond);

void saveWrite(benchmark::State& state) {
    const auto text = saveOf(moorKeep());
    const auto file = (folder / "MoorKeep.save").string();
    for (auto _ : state) {
        SaveFile::write(file.c_str(), text);
    }
}
BENCHMARK(saveWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void saveRead(benchmark::State& state) {
    Map& map = moorKeep();
    const auto file = (folder / "MoorKeep.save").string();
    SaveFile::write(file.c_str(), saveOf(map));
    auto fresh = loadMoorKeep();
    for (auto _ : state) {
        dun::Util::BasicString<char> why;
        auto save = SaveFile::read(file.c_str(), map.getName(), map.getSettings().checksum, why);
        if (!save) {
            state.SkipWithError(why.c_str());
            return;
        }
        fresh->readSave(*save);
    }
}
BENCHMARK(saveRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kept.reset();
    packageManager.clear();
    textureManager.clear();
    textureManager.deleteContexts();
    window.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
