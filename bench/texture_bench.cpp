// 200 PNG images of 256 × 256 decoded and uploaded with mipmaps: through the texture manager's two loader
// threads (requests return at once; timed until the last texture has arrived), and one after another on
// the main thread. Run under Xvfb.
#include "Managers/TextureManager.h"
#include "Media/ImageFactory.h"
#include "Pipeline.h"
#include "System/Window.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int imageCount = 200;
constexpr int side = 256;

// Smooth shapes with some grain, so the files compress like drawn art rather than like noise.
const std::vector<std::string>& imagePaths() {
    // Function statics keep the temporary folder and its files alive for every benchmark in the
    // run, and the empty check means the images are written only once.
    static test::TempDir dir;
    static std::vector<std::string> paths;
    if (paths.empty()) {
        // A fixed seed makes each run write the same files, so figures from different runs
        // compare.
        std::mt19937 random(11);
        std::uniform_int_distribution<int> grain(0, 7);
        for (int n = 0; n < imageCount; ++n) {
            std::vector<std::uint8_t> pixels;
            pixels.reserve(side * side * 4);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    // d is the squared distance from the centre (128, 128), so alpha is 255 inside
                    // a disc of radius 120 and 0 outside it.
                    const int d = (x - 128) * (x - 128) + (y - 128) * (y - 128);
                    pixels.push_back(static_cast<std::uint8_t>((x + n * 7) % 256));
                    // y plus grain can pass 255, and the cast wraps it modulo 256: y = 252 with
                    // grain 7 gives 3.
                    pixels.push_back(static_cast<std::uint8_t>(y + grain(random)));
                    pixels.push_back(static_cast<std::uint8_t>((x ^ y) + n));
                    pixels.push_back(d < 120 * 120 ? 255 : 0);
                }
            }
            paths.push_back(
                dir.write("image" + std::to_string(n) + ".png", test::pngText(side, side, 4, pixels))
                    .string());
        }
    }
    return paths;
}

dun::System::Window& benchWindow() {
    static dun::System::Window window("texture_bench", {256, 256});
    return window;
}

void textureManagerTwoLoaders(benchmark::State& state) {
    const auto& paths = imagePaths();
    auto& window = benchWindow();
    running = true;
    TextureManager manager{setPendingWorkerException};
    manager.createContexts(window);
    // Each iteration requests all 200 textures first and only then waits, so both loader threads
    // stay busy.
    for (auto _ : state) {
        std::vector<TextureManager::TextureAsset*> assets;
        for (const auto& path : paths) {
            assets.push_back(&manager[path.c_str()]);
        }
        for (auto* asset : assets) {
            // Polling every 200 µs adds at most that much to the wall time of the last texture.
            while (!asset->isLoaded()) {
                // A loader's failure shows up only through this check, and it ends the benchmark
                // with an error.
                if (takePendingWorkerException()) {
                    state.SkipWithError("a loader failed");
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        // Clearing is left out of the timing, so the next iteration starts with nothing loaded.
        state.PauseTiming();
        manager.clear();
        state.ResumeTiming();
    }
    // Counting images as items makes the report show images per second.
    state.SetItemsProcessed(state.iterations() * imageCount);
}

void oneThreadDecodeAndUpload(benchmark::State& state) {
    const auto& paths = imagePaths();
    // Only called so that the window exists before the first upload.
    benchWindow();
    for (auto _ : state) {
        std::vector<dun::Graphics::Texture> textures;
        textures.reserve(paths.size());
        for (const auto& path : paths) {
            textures.push_back(dun::Media::imageFileToTexture(path.c_str(), true));
        }
        state.PauseTiming();
        textures.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * imageCount);
}

} // namespace

// Real time is needed because the work runs on loader threads that the main thread's CPU time
// would miss; each case runs for at least 3 s.
BENCHMARK(textureManagerTwoLoaders)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(oneThreadDecodeAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
