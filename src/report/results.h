#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measure/context.h"
#include "measure/statistics.h"
#include "report/measurement.h"

namespace zembrat {

// What the report says of one method in one mode.
struct Result {
    Method method;
    bool shortLines;
    std::int32_t repetitions;
    std::int32_t pixelsPerRepetition;
    std::vector<double> samples;
    double medianMs;
    std::optional<Interval> ci95Ms;  // none below 6 samples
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

// What the report says of one method in one mode when it counts instructions.
struct CountResult {
    Method method;
    bool shortLines;
    std::int32_t repetitions;
    std::int32_t pixelsPerRepetition;
    double instructionsPerRun;
    double instructionsPerLine;
    double instructionsPerPixel;
};

struct RunReport {
    Context context;
    MeasureSettings settings;
    Meter meter;
    int rounds;  // measured rounds run
    std::optional<double> precisionReachedPct;
    std::vector<Result> results;      // timed
    std::vector<CountResult> counts;  // counted
};

std::vector<Result> summarise(const Measurements& measurements);
std::vector<CountResult> summariseCounts(const Measurements& measurements);

// Whether every median's interval came within the precision asked for; none when none was.
std::optional<bool> targetMet(const RunReport& report);

}  // namespace zembrat
