#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measure/fit.h"
#include "measure/statistics.h"

namespace zembrat {

struct SweepResult;

// One entry's place at one length: its median, and how many times the fastest's it is.
struct RankedEntry {
    std::string primitive;
    double perLine;
    double timesFastest;
    // The middle 95% of that ratio over the bootstrap's resamples, each entry's median and the
    // fastest's taken from the same rounds, widened for an entry that moves with the machine's
    // speed (below) to the ratios it gives over the references the sweep timed; none where the
    // counts do not vary.
    std::optional<Interval> timesFastestCi95;
    // Its interval overlaps the one before it (counted: the same count), so the order between
    // them is not shown.
    bool tiedWithPrevious;
    // Its interval spans more than kUnsettledSpan times from end to end: its place says little.
    bool unsettled = false;
    // How its ratio to the fastest moves with the speed reference timed beside it, round by
    // round (by how many per cent for one per cent of the reference: 0 where the machine's
    // speed cancels), with its 95% interval over the resamples; none for the fastest, counts,
    // and too few rounds.
    std::optional<double> referenceElasticity = std::nullopt;
    std::optional<Interval> referenceElasticityCi95 = std::nullopt;
    // The elasticity's interval leaves out 0, and the ratio it gives at the slowest and the
    // quickest reference the sweep timed leaves the rounds' interval: the place depends on the
    // machine's speed, or its phase, beyond what the rounds alone say.
    bool movesWithSpeed = false;
};

inline constexpr double kUnsettledSpan = 10;

// The entries of one family of segments (a slope, a width, or the whole workload) at one length,
// fastest first.
struct Ranking {
    std::optional<std::string> family;
    int length;
    std::vector<RankedEntry> entries;
};

// The measured lengths nearest those asked for, in order, each once.
std::vector<int> rankingLengths(const std::vector<int>& asked, const std::vector<int>& measured);

// A ranking for every family and each of the lengths (measured ones), with the resamples the
// sweep's intervals were drawn with (none for counts).
std::vector<Ranking> rankResults(const std::vector<SweepResult>& results,
                                 const std::vector<int>& lengths, const Resamples& resamples);

}  // namespace zembrat
