#include "report/results.h"

#include <algorithm>

namespace zembrat {

namespace {

constexpr double kNanosecondsPerMillisecond = 1e6;

Result summarise(const Row& row, double traditionalMedianMs) {
    const RunPlan plan = runPlan(row.method, row.shortLines);
    const std::int32_t pixels = pixelsPerRepetition(row.method, plan.segment);
    const double medianMs = median(row.samplesMs);
    const double nsPerLine = medianMs * kNanosecondsPerMillisecond / plan.repetitions;
    const auto [minMs, maxMs] = std::minmax_element(row.samplesMs.begin(), row.samplesMs.end());
    return {row.method,
            row.shortLines,
            plan.repetitions,
            pixels,
            row.samplesMs,
            medianMs,
            medianInterval95(row.samplesMs),
            mean(row.samplesMs),
            standardDeviation(row.samplesMs),
            *minMs,
            *maxMs,
            outlierCount(row.samplesMs),
            nsPerLine / pixels,
            nsPerLine,
            traditionalMedianMs / medianMs};
}

}  // namespace

std::vector<Result> summarise(const Measurements& measurements) {
    std::vector<Result> results;
    for (const Row& row : measurements.rows) {
        const Row* traditional = traditionalRow(measurements, row.shortLines);
        results.push_back(summarise(row, median(traditional->samplesMs)));
    }
    return results;
}

}  // namespace zembrat
