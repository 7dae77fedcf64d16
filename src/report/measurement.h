#pragma once

#include <optional>
#include <vector>

#include "bench/benchmark.h"
#include "measure/engine.h"
#include "measure/meter.h"
#include "measure/preemption.h"
#include "measure/rounds.h"

namespace zembrat {

// What to measure and for how long.
struct MeasureSettings {
    // Of each process: with three, 15 in all; one process needs 6 for an interval.
    int rounds = 5;
    int warmup = 1;
    // Processes run one after another, each with its own warm-up and rounds: the unit that is
    // replicated, since what differs from process to process no single one can show.
    int processes = 3;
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
    // The measured rounds of each process that ran, in turn: a row's samples are theirs,
    // process after process.
    std::vector<std::size_t> roundsByProcess;
    BatchTally batches;

    // The rows a round runs: the engine's tasks.
    std::size_t taskCount() const { return rows.size() + unlistedTraditional.size(); }
};

// Every row a round runs, without samples: the listed methods, and the traditional method in
// every mode where it is not listed, since the ratios need it.
Measurements measurementPlan(const MeasureSettings& settings);

// Runs the methods round after round, each round every method in every mode: the plan's rows,
// the unlisted traditional ones first, as the engine's tasks. Each run is taken by the meter,
// around the run alone: timed with a monotonic clock (and run again where it was pre-empted),
// or its instructions counted in one round without warm-up, since counts do not vary. With a
// precision asked, rounds go on until every interval of one process's rounds meets it, or the
// time limit.
RoundSamples measure(Benchmark& benchmark, const MeasureSettings& settings, const Meter& meter,
                     const Progress& progress);

// The plan's rows with the samples of its tasks, in the order measure() gives them.
Measurements withSamples(Measurements plan, RoundSamples samples);

// The traditional runs in that mode, listed or not; none if that mode was not measured.
const Row* traditionalRow(const Measurements& measurements, bool shortLines);

}  // namespace zembrat
