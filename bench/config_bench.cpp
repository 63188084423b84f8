/*
 * Times the configuration parser on one generated text of about 10,000 keys, parsed once from
 * bytes in memory and once from a temporary file, so the gap between them shows the cost of
 * reading the file.
 */
#include "Media/Config.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// About 10,000 keys in 500 sections, with the comments and vectors a map's files carry.
std::string largeConfiguration() {
    std::string text = "; generated for the parser benchmark\n";
    for (int s = 0; s < 500; ++s) {
        text += "[Section" + std::to_string(s) + "]\n";
        for (int k = 0; k < 20; ++k) {
            // Each key holds a braced vector and a trailing comment, e.g. section 3, key 5 gives
            // "key5 = { 3, 5 }  ; value 5".
            text += "key" + std::to_string(k) + " = { " + std::to_string(s) + ", " + std::to_string(k) +
                    " }  ; value " + std::to_string(k) + "\n";
        }
    }
    return text;
}

void BM_ConfigFromMemory(benchmark::State& state) {
    const std::string text = largeConfiguration();
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    for (auto _ : state) {
        // A fresh Config on every pass, so each parse starts empty.
        dun::Media::Config config;
        config.dataToConfig(bytes);
        benchmark::DoNotOptimize(config);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ConfigFromMemory)->Unit(benchmark::kMillisecond);

void BM_ConfigFromFile(benchmark::State& state) {
    const std::string text = largeConfiguration();
    const auto path =
        std::filesystem::temp_directory_path() / ("dunmoor-bench-" + std::to_string(getpid()) + ".txt");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loop reads it.
    std::ofstream(path, std::ios::binary) << text;
    const dun::Util::BasicString<char> name(path.c_str());
    for (auto _ : state) {
        dun::Media::Config config;
        config.fileToConfig(name);
        benchmark::DoNotOptimize(config);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ConfigFromFile)->Unit(benchmark::kMillisecond);

} // namespace
