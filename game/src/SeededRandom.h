#pragma once

#include <cstdint>
#include <random>

// A random generator that remembers the seed it last took. A checkpoint seeds every generator of the map
// afresh and a save keeps the seeds, one number each, so a game continued from the save draws the same
// numbers as the one played on without quitting. Usable wherever a standard generator is.
class SeededRandom {
public:
    using result_type = std::mt19937::result_type;

    explicit SeededRandom(std::uint32_t value = 0);

    void seed(std::uint32_t value);
    std::uint32_t getSeed() const { return lastSeed; }
    // A seed for another generator, in the range a save writes whole numbers in.
    std::uint32_t drawSeed();

    result_type operator()() { return engine(); }
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }

private:
    std::mt19937 engine;
    std::uint32_t lastSeed = 0;
};
