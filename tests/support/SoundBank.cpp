/*
 * Gives an AudioManager MP3 data through files in a temporary folder, and adds polling and
 * thread-counting helpers for the tests.
 */
#include "support/SoundBank.h"

#include "audio/ToneMp3.h"

#include <filesystem>
#include <thread>

namespace test {

AudioManager::AudioAsset& SoundBank::sound(const std::string& name, const std::vector<std::uint8_t>& mp3) {
    // The file is written before the manager is asked for its path, so the bytes are on disk when
    // the manager looks for them.
    const auto path = dir.write(name, std::string(mp3.begin(), mp3.end()));
    return manager[path.string().c_str()];
}

AudioManager::AudioAsset& SoundBank::tone(const std::string& name, double frequency, double seconds) {
    return sound(name, dun::Tools::makeToneMp3(frequency, seconds));
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is checked before the deadline, so one that already holds gives true even with
    // a zero limit.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::size_t threadCount() {
    std::size_t count = 0;
    // /proc/self/task has one entry per thread of this process.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

} // namespace test
