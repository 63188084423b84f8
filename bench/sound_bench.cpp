/*
 * Measures the CPU cost of looping sound playback. Eight generated MP3 tones are written to a
 * temporary folder and registered with an AudioManager, which needs the process-wide device
 * context installed first. Each iteration starts `count` SoundEmitters, runs the manager's pass
 * until four seconds have passed, then stops them. The wall time is the iteration time, and CPU
 * time over it gives the counters.
 */
#include "Audio/DeviceContext.h"
#include "Managers/AudioManager.h"
#include "SoundEmitter.h"
#include "audio/ToneMp3.h"
#include "support/ProcessCpu.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using bench::processCpuSeconds;

namespace {

// `emitters` emitters looping MP3 sounds (44.1 kHz stereo, 128 kbit/s) through the audio manager's pool
// for a few seconds, with the manager's pass run at 60 per second as the main loop does. Reports the
// whole process's CPU time per second of wall time (1.0 = one core busy), OpenAL's mixer included.
void BM_LoopingEmitters(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto seconds = std::chrono::seconds(4);
    dun::Audio::DeviceContext::setProcessContext(std::make_unique<dun::Audio::DeviceContext>(""));
    // The process id in the name keeps two runs at once from writing into, or removing, the same
    // folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("dunmoor-sound-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    AudioManager manager;
    manager.init();
    std::vector<AudioManager::AudioAsset*> sounds;
    for (int i = 0; i < 8; ++i) {
        const auto mp3 = dun::Tools::makeToneMp3(220.0 + 55.0 * i, 1.5, 44100, 2);
        const auto path = folder / ("tone" + std::to_string(i) + ".mp3");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
        sounds.push_back(&manager[path.string().c_str()]);
    }
    double cpuShare = 0.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<SoundEmitter>> emitters;
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            emitters.push_back(std::make_unique<SoundEmitter>(manager));
            // Emitter i takes tone i % 8, so with 32 emitters each tone is looped by four
            // emitters.
            emitters.back()->playLooped(sounds[static_cast<std::size_t>(i) % sounds.size()]);
        }
        while (std::chrono::steady_clock::now() - wallBefore < seconds) {
            manager.update({});
            // 16667 µs is one sixtieth of a second; the pass's own time comes on top, so the real
            // rate is a little under 60.
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        for (auto& emitter : emitters) {
            emitter->stop();
        }
        // Measured after the stops, so the span includes them and any overshoot past four seconds.
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        // For example, 0.4 CPU seconds over 4.02 wall seconds gives about 0.0995 cores.
        cpuShare = (processCpuSeconds() - cpuBefore) / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_cores"] = cpuShare;
    state.counters["cpu_percent_of_one_core"] = cpuShare * 100.0;
    manager.clear();
    dun::Audio::DeviceContext::setProcessContext(nullptr);
    std::filesystem::remove_all(folder);
}
// Arg(0) is the baseline: the manager's pass and the sleeps with no sound playing.
BENCHMARK(BM_LoopingEmitters)
    ->Arg(0)
    ->Arg(1)
    ->Arg(32)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
