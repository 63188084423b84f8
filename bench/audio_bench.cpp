#include "Audio/DeviceContext.h"
#include "Audio/Source.h"
#include "Media/AudioFactory.h"
#include "audio/ToneMp3.h"
#include "support/ProcessCpu.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using bench::processCpuSeconds;

namespace {

// Runs `streams` looping MP3 streams (44.1 kHz stereo, 128 kbit/s) on their own threads for a few
// seconds and reports the whole process's CPU time per second of wall time (1.0 = one core busy),
// OpenAL's mixer thread included. With 0 streams it measures the open device alone.
void BM_LoopingStreams(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    const auto seconds = std::chrono::seconds(4);
    dun::Audio::DeviceContext device("");
    std::vector<std::vector<std::uint8_t>> sounds;
    for (int i = 0; i < 8; ++i) {
        sounds.push_back(dun::Tools::makeToneMp3(220.0 + 55.0 * i, 1.5, 44100, 2));
    }
    double cpuShare = 0.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<dun::Audio::Source>> sources;
        for (int i = 0; i < streams; ++i) {
            sources.push_back(std::make_unique<dun::Audio::Source>());
        }
        std::atomic<bool> stopFlag{false};
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < streams; ++i) {
            threads.emplace_back([&, i] {
                while (!stopFlag) {
                    dun::Media::mp3DataStream(sounds[static_cast<std::size_t>(i) % sounds.size()],
                                              *sources[i], stopFlag);
                }
            });
        }
        std::this_thread::sleep_for(seconds);
        stopFlag = true;
        for (auto& thread : threads) {
            thread.join();
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpuShare = (processCpuSeconds() - cpuBefore) / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_cores"] = cpuShare;
    state.counters["cpu_percent_of_one_core"] = cpuShare * 100.0;
}
BENCHMARK(BM_LoopingStreams)
    ->Arg(0)
    ->Arg(1)
    ->Arg(32)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Decoding alone: ten seconds of stereo MP3 fed in 1024-byte pieces.
void BM_DecodeInPieces(benchmark::State& state) {
    const auto mp3 = dun::Tools::makeToneMp3(440.0, 10.0, 44100, 2);
    for (auto _ : state) {
        dun::Media::mp3Instance instance;
        dun::Audio::Format format = dun::Audio::Format::STEREO_16;
        std::uint32_t frequency = 0;
        std::size_t pcmBytes = 0;
        for (std::size_t at = 0; at < mp3.size(); at += 1024) {
            const std::size_t count = std::min<std::size_t>(1024, mp3.size() - at);
            pcmBytes += dun::Media::mp3BufferPCM(instance, mp3.data() + at, count, format, frequency).size();
        }
        benchmark::DoNotOptimize(pcmBytes);
    }
    // Seconds of sound decoded per second of CPU.
    state.counters["realtime_factor"] =
        benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeInPieces)->Unit(benchmark::kMillisecond);

} // namespace
