/*
 * Remembers the last seed given, reseeds the engine and draws fresh seeds.
 */
#include "SeededRandom.h"

SeededRandom::SeededRandom(std::uint32_t value) {
    seed(value);
}

void SeededRandom::seed(std::uint32_t value) {
    lastSeed = value;
    engine.seed(value);
}

std::uint32_t SeededRandom::drawSeed() {
    // Dropping the top bit keeps every drawn seed at or below 2147483647, so it also fits a signed
    // 32-bit integer.
    return engine() >> 1;
}
