// The Cellar map package loaded through Map::load on its loader thread, timed from the request to the
// first playing update (registration, settings with the checksum, tile skins, the floor). The package is
// read from disk again each time. Run under Xvfb.
#include "Map.h"
#include "Pipeline.h"
#include "System/Window.h"

#include <benchmark/benchmark.h>
#include <thread>

namespace {

void cellarLoad(benchmark::State& state) {
    running = true;
    if (window == nullptr) {
        window = std::make_unique<dun::System::Window>("map_load_bench", dun::Util::Vec2i(256, 256));
    }
    const dun::Util::BasicString<char> address = std::string(DUN_RUNTIME_DIR "/maps/Cellar.dmap:").c_str();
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
BENCHMARK(cellarLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    packageManager.clear();
    textureManager.clear();
    window.reset();
    return 0;
}
