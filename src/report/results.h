#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measure/context.h"
#include "measure/processes.h"
#include "measure/statistics.h"
#include "report/measurement.h"

namespace zembrat {

// What the report says of one method in one mode.
struct Result {
    Method method;
    bool shortLines;
    std::int32_t repetitions;
    std::int32_t pixelsPerRepetition;
    std::vector<double> samples;  // process after process
    double medianMs;
    // From one process's rounds, none below 6 of them; from several, the two-level bootstrap.
    std::optional<Interval> ci95Ms;
    std::vector<double> processMedians;
    std::optional<SpreadComponents> spread;  // none from one process
    double meanMs;
    std::optional<double> stddevMs;  // none for one sample
    double minMs;
    double maxMs;
    int outliers;
    double nsPerPixel;
    double nsPerLine;
    // The traditional method's median in the same mode over this one's: above 1 is faster.
    double ratio;
};

// What the report says of one method in one mode when it counts (instructions, or estimated
// cycles).
struct CountResult {
    Method method;
    bool shortLines;
    std::int32_t repetitions;
    std::int32_t pixelsPerRepetition;
    double perRun;
    double perLine;
    double perPixel;
};

struct RunReport {
    Context context;
    MeasureSettings settings;
    Meter meter;
    std::vector<std::size_t> roundsByProcess;  // measured rounds of each process
    BatchTally batches;
    // The widest interval's wider side, in per cent of its median; none while a row has none.
    std::optional<double> precisionReachedPct;
    std::vector<Result> results;      // timed
    std::vector<CountResult> counts;  // counted
};

std::vector<Result> summarise(const Measurements& measurements);
std::optional<double> widestIntervalPct(const std::vector<Result>& results);
std::vector<CountResult> summariseCounts(const Measurements& measurements);

// Whether every median's interval came within the precision asked for; none when none was.
std::optional<bool> targetMet(const RunReport& report);
// What a missed target reached: "the precision asked, ±1%, was not reached: ±5.12% after 45
// measured rounds", or "no interval" where too few rounds ran for one.
std::string missedTarget(const RunReport& report);

}  // namespace zembrat
