#pragma once

#include <optional>
#include <vector>

#include "bench/benchmark.h"
#include "measure/meter.h"
#include "measure/rounds.h"

namespace zembrat {

// What to measure and for how long.
struct MeasureSettings {
    int rounds = 9;  // enough for a 95% interval of every median
    int warmup = 1;
    std::vector<Method> methods{kMethods.begin(), kMethods.end()};
    std::vector<bool> modes{false, true};  // short lines?
    // Rounds are added until every median's 95% interval lies within this many per cent of
    // it, or the time limit is reached.
    std::optional<double> precisionPct;
    double timeLimitS = 30;
};

// The runs of one method in one mode: their milliseconds, or their instructions.
struct Row {
    Method method;
    bool shortLines;
    std::vector<double> samples;
};

struct Measurements {
    std::vector<Row> rows;                 // in the order of the settings' methods within each mode
    std::vector<Row> unlistedTraditional;  // measured for the ratios alone
    int rounds = 0;                        // measured rounds run
    // The widest interval's wider side, in per cent of its median; none while a row has none.
    std::optional<double> precisionReachedPct;
};

// Runs the methods round after round, each round every method in every mode. Each run is taken
// by the meter, around the run alone: timed with a monotonic clock, or its instructions counted
// in one round without warm-up, since counts do not vary.
Measurements measure(Benchmark& benchmark, const MeasureSettings& settings, const Meter& meter,
                     const Progress& progress);

// The traditional runs in that mode, listed or not; none if that mode was not measured.
const Row* traditionalRow(const Measurements& measurements, bool shortLines);

// The widest half-width of the rows' 95% median intervals, in per cent of the median; none
// while any row has too few samples for one.
std::optional<double> widestIntervalPct(const std::vector<Row>& rows);

}  // namespace zembrat
