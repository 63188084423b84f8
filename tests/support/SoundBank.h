#pragma once

#include "Managers/AudioManager.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

// MP3 files written to a temporary folder and loaded through an audio manager, the way the game gets its
// sounds.
class SoundBank {
public:
    explicit SoundBank(AudioManager& manager) : manager(manager) {}

    AudioManager::AudioAsset& sound(const std::string& name, const std::vector<std::uint8_t>& mp3);
    // A sine tone of the given length.
    AudioManager::AudioAsset& tone(const std::string& name, double frequency, double seconds);
    const TempDir& folder() const { return dir; }

private:
    AudioManager& manager;
    TempDir dir;
};

// Polls the condition every millisecond until it holds or the time is up; returns whether it held.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// Threads of this process right now (Linux).
std::size_t threadCount();

} // namespace test
