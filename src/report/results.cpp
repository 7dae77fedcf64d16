#include "report/results.h"

#include <algorithm>

namespace zembrat {

namespace {

constexpr double kNanosecondsPerMillisecond = 1e6;

Result summarise(const Row& row, double traditionalMedianMs) {
    const RunPlan plan = runPlan(row.method, row.shortLines);
    const std::int32_t pixels = pixelsPerRepetition(row.method, plan.segment);
    const double medianMs = median(row.samples);
    const double nsPerLine = medianMs * kNanosecondsPerMillisecond / plan.repetitions;
    const auto [minMs, maxMs] = std::minmax_element(row.samples.begin(), row.samples.end());
    return {.method = row.method,
            .shortLines = row.shortLines,
            .repetitions = plan.repetitions,
            .pixelsPerRepetition = pixels,
            .samples = row.samples,
            .medianMs = medianMs,
            .ci95Ms = medianInterval95(row.samples),
            .meanMs = mean(row.samples),
            .stddevMs = standardDeviation(row.samples),
            .minMs = *minMs,
            .maxMs = *maxMs,
            .outliers = outlierCount(row.samples),
            .nsPerPixel = nsPerLine / pixels,
            .nsPerLine = nsPerLine,
            .ratio = traditionalMedianMs / medianMs};
}

}  // namespace

std::vector<Result> summarise(const Measurements& measurements) {
    std::vector<Result> results;
    for (const Row& row : measurements.rows) {
        const Row* traditional = traditionalRow(measurements, row.shortLines);
        results.push_back(summarise(row, median(traditional->samples)));
    }
    return results;
}

std::vector<CountResult> summariseCounts(const Measurements& measurements) {
    std::vector<CountResult> counts;
    for (const Row& row : measurements.rows) {
        const RunPlan plan = runPlan(row.method, row.shortLines);
        const std::int32_t pixels = pixelsPerRepetition(row.method, plan.segment);
        const double perRun = row.samples.front();
        const double perLine = perRun / plan.repetitions;
        counts.push_back({row.method, row.shortLines, plan.repetitions, pixels, perRun, perLine,
                          perLine / pixels});
    }
    return counts;
}

std::optional<bool> targetMet(const RunReport& report) {
    if (!report.settings.precisionPct) {
        return std::nullopt;
    }
    return report.precisionReachedPct &&
           *report.precisionReachedPct <= *report.settings.precisionPct;
}

}  // namespace zembrat
