#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/fit.h"
#include "measure/statistics.h"

namespace zembrat {

// Samples from several processes of the same program, each process's rounds in turn: one
// process cannot show what differs between processes (where the loader and the caches put
// things, the CPU it lands on), so an interval over rounds of one process is too narrow.

// The rounds of every process together.
std::size_t totalRounds(const std::vector<std::size_t>& roundsByProcess);

// How the rounds ran, for a note under a table: "1 warm-up round, then 9 measured rounds", or
// "3 processes one after another, each 1 warm-up round then its measured rounds: 27 measured
// rounds in all".
std::string roundsDescription(const std::vector<std::size_t>& roundsByProcess, int warmup);

// Each process's median, in turn.
std::vector<double> processMedians(std::span<const double> samples,
                                   const std::vector<std::size_t>& roundsByProcess);

// The two sources of spread as relative standard deviations, in per cent of the mean: between
// processes, and between rounds within one (one-way random effects, estimated by the method
// of moments; the between part is nil where the processes' means differ no more than their
// rounds would make them). None with fewer than two processes or two rounds in each.
struct SpreadComponents {
    double betweenProcessPct;
    double withinProcessPct;
};
std::optional<SpreadComponents> spreadComponents(std::span<const double> samples,
                                                 const std::vector<std::size_t>& roundsByProcess);

// The median of the rounds each resample drew, resample by resample.
std::vector<double> resampledMedians(std::span<const double> samples, const Resamples& resamples);

// The middle 95% of the medians of the resampled rounds.
Interval resampledMedianInterval95(std::span<const double> samples, const Resamples& resamples);

// A median's 95% interval: over one process's rounds by their order statistics, over several
// by the two-level bootstrap, over resamples drawn for these processes.
std::optional<Interval> pooledMedianInterval95(std::span<const double> samples,
                                               const std::vector<std::size_t>& roundsByProcess,
                                               const Resamples& resamples);

// How many times the first set of process medians the second is: Welch's t-test on their
// logarithms, since timings vary in proportion to their size. The ratio is that of their
// geometric means, with its 95% interval; the p-value is two-sided. None with fewer than two
// processes a side, or where neither side varies at all.
struct ProcessComparison {
    double ratio;
    Interval ratio95;
    double pValue;
};
std::optional<ProcessComparison> compareProcesses(std::span<const double> before,
                                                  std::span<const double> after);

}  // namespace zembrat
