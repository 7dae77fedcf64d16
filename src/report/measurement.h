#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "bench/benchmark.h"

namespace zembrat {

// The runs of one method in one mode, timed with a monotonic clock.
struct Measurement {
    Method method;
    bool shortLines;
    std::int32_t repetitions;
    std::int32_t pixelsPerRepetition;
    double medianMs;
    double minMs;
    double maxMs;
    double nsPerPixel;
    // The traditional method's median in the same mode over this one's: above 1 is faster.
    double ratio;
};

// Told before each run: the round (from 1), the method and the mode.
using Progress = std::function<void(int round, Method method, bool shortLines)>;

// Runs every method in both modes, round after round so that drift in the machine's speed
// spreads over all of them. Results come traditional, real, digital; long before short.
std::vector<Measurement> measure(Benchmark& benchmark, int rounds, const Progress& progress);

const char* methodName(Method method);
const char* modeName(bool shortLines);

}  // namespace zembrat
