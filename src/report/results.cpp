/*
 * Turns measured rows into the figures a report prints, and judges them against the precision
 * asked. Timed rows go through summarise, whose intervals widestIntervalPct reduces to one
 * percentage; counted rows go through summariseCounts, which needs no statistics. targetMet and
 * missedTarget read that percentage from the report's precisionReachedPct, so it has to be filled
 * in before either is called.
 */
#include "report/results.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace zembrat {

namespace {

constexpr double kNanosecondsPerMillisecond = 1e6;
constexpr std::size_t kResamples = 1000;
constexpr std::uint32_t kResampleSeed = 1;

Result summarise(const Row& row, const Measurements& measurements, const Resamples& resamples,
                 double traditionalMedianMs) {
    const RunPlan plan = runPlan(row.method, row.shortLines);
    const std::int32_t pixels = pixelsPerRepetition(row.method, plan.segment);
    // Needs at least one sample: the minimum and maximum below are read through iterators into the
    // same list.
    const double medianMs = median(row.samples);
    // A median of 2 ms over 1000 repetitions is 2 * 1e6 / 1000 = 2000 ns a line; at 100 pixels a
    // repetition, 20 ns a pixel.
    const double nsPerLine = medianMs * kNanosecondsPerMillisecond / plan.repetitions;
    const auto [minMs, maxMs] = std::minmax_element(row.samples.begin(), row.samples.end());
    return {.method = row.method,
            .shortLines = row.shortLines,
            .repetitions = plan.repetitions,
            .pixelsPerRepetition = pixels,
            .samples = row.samples,
            .medianMs = medianMs,
            .ci95Ms = pooledMedianInterval95(row.samples, measurements.roundsByProcess, resamples),
            .processMedians = processMedians(row.samples, measurements.roundsByProcess),
            .spread = spreadComponents(row.samples, measurements.roundsByProcess),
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
    // Drawn once and shared, so every row's interval rests on the same resamples.
    const Resamples resamples =
        drawResamples(measurements.roundsByProcess, kResamples, kResampleSeed);
    std::vector<Result> results;
    for (const Row& row : measurements.rows) {
        // The baseline is looked up by mode, so short lines are never compared with long ones; the
        // traditional row itself gets a ratio of 1.
        const Row* traditional = traditionalRow(measurements, row.shortLines);
        results.push_back(summarise(row, measurements, resamples, median(traditional->samples)));
    }
    return results;
}

std::vector<CountResult> summariseCounts(const Measurements& measurements) {
    std::vector<CountResult> counts;
    for (const Row& row : measurements.rows) {
        const RunPlan plan = runPlan(row.method, row.shortLines);
        const std::int32_t pixels = pixelsPerRepetition(row.method, plan.segment);
        // Only the first sample is read; any later ones do not affect the count.
        const double perRun = row.samples.front();
        const double perLine = perRun / plan.repetitions;
        counts.push_back({row.method, row.shortLines, plan.repetitions, pixels, perRun, perLine,
                          perLine / pixels});
    }
    return counts;
}

std::optional<double> widestIntervalPct(const std::vector<Result>& results) {
    double widest = 0;
    for (const Result& result : results) {
        // One row without an interval leaves the whole report without a figure, rather than one
        // that ignores that row. An empty list gives 0.
        if (!result.ci95Ms) {
            return std::nullopt;
        }
        widest = std::max(widest, halfWidthPct(*result.ci95Ms, result.medianMs));
    }
    return widest;
}

std::optional<bool> targetMet(const RunReport& report) {
    if (!report.settings.precisionPct) {
        return std::nullopt;
    }
    // A target with no interval reached counts as missed, not as unknown; reaching it exactly
    // counts as met.
    return report.precisionReachedPct &&
           *report.precisionReachedPct <= *report.settings.precisionPct;
}

std::string missedTarget(const RunReport& report) {
    std::ostringstream text;
    // Call only where a precision was asked. The target is written before fixed and setprecision
    // take effect, so 1 stays "1" while a reached 5.1234 becomes "5.12".
    text << "the precision asked, ±" << *report.settings.precisionPct << "%, was not reached: ";
    if (report.precisionReachedPct) {
        text << std::fixed << std::setprecision(2) << "±" << *report.precisionReachedPct << "%";
    } else {
        text << "no interval";
    }
    text << " after " << totalRounds(report.roundsByProcess)
         << " measured rounds (more time, or more processes, would narrow it)";
    return text.str();
}

}  // namespace zembrat
