#include "wave/WaveOutput.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path outputPath;

} // namespace

namespace test {

const std::filesystem::path& waveOutputPath() {
    return outputPath;
}

} // namespace test

// OpenAL Soft reads its configuration once, at its first call, so the wave writer is chosen here before
// any test opens a device. Each process records into a folder of its own, so test runs can overlap.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "dunmoor-wave-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return 2;
    }
    const std::filesystem::path folder = pattern;
    outputPath = folder / "out.wav";
    const std::filesystem::path config = folder / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
                          << "[wave]\nfile=" << outputPath.string() << "\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
