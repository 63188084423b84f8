#pragma once

#include <filesystem>

namespace test {

// The WAV file OpenAL Soft's wave writer records into for this process (set up in main).
const std::filesystem::path& waveOutputPath();

} // namespace test
