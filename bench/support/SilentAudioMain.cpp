// The entry point of the audio benchmarks. Silent output unless the caller chose a driver: a machine
// without a sound card has no default device, and the figures are the decoding and streaming cost.
#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
