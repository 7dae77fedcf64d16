#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/benchmark.h"

namespace zembrat {

const char* methodName(Method method);
const char* modeName(bool shortLines);
// The method of that name; none for any other name.
std::optional<Method> methodNamed(const std::string& name);

// What to measure and for how long.
struct MeasureSettings {
    int rounds = 5;
    int warmup = 1;
    std::vector<Method> methods{Method::Traditional, Method::Real, Method::Digital};
    std::vector<bool> modes{false, true};  // short lines?
    // Rounds are added until every median's 95% interval lies within this many per cent of
    // it, or the time limit is reached.
    std::optional<double> precisionPct;
    double timeLimitS = 30;
};

inline constexpr int kMaxRounds = 10000;

// The timed runs of one method in one mode.
struct Row {
    Method method;
    bool shortLines;
    std::vector<double> samplesMs;
};

struct Measurements {
    std::vector<Row> rows;                 // in the order of the settings' methods within each mode
    std::vector<Row> unlistedTraditional;  // measured for the ratios alone
    int rounds = 0;                        // measured rounds run
    std::optional<double> precisionReachedPct;  // the widest interval's half-width, if any
};

// Where the measurement stands, after each run.
struct ProgressState {
    int round;          // from 1; warm-up rounds come first
    int warmup;         // how many of the rounds are warm-up
    int plannedRounds;  // warm-up and measured; in precision mode, as many as the time allows
    std::string row;    // "real short"
    double fractionDone;
    double secondsLeft;
};
using Progress = std::function<void(const ProgressState&)>;

// Runs the methods round after round, each round every method in every mode, so that drift in
// the machine's speed spreads over all of them. Each run is timed with a monotonic clock.
Measurements measure(Benchmark& benchmark, const MeasureSettings& settings,
                     const Progress& progress);

// The traditional runs in that mode, listed or not; none if that mode was not measured.
const Row* traditionalRow(const Measurements& measurements, bool shortLines);

// The widest half-width of the rows' 95% median intervals, in per cent of the median; none
// while any row has too few samples for one.
std::optional<double> widestIntervalPct(const std::vector<Row>& rows);

}  // namespace zembrat
