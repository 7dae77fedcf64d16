#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/accuracy.h"
#include "lab/crossover.h"
#include "lab/workload.h"
#include "measure/fit.h"
#include "measure/instruction_counter.h"
#include "measure/rounds.h"
#include "measure/statistics.h"
#include "primitives/line_primitive.h"

namespace zembrat {

struct SweepSettings {
    std::vector<int> lengths{1, 2, 5, 10, 20, 50, 100, 200, 400, 800};
    std::vector<std::string> primitives;  // names; all this build has when empty
    int rounds = 15;                      // enough for a 95% interval with room to spare
    int warmup = 1;
    Workload workload = Workload::Gentle;
    // Each batch's time over the speed reference's next to it, so that sweeps from different
    // phases of the machine's speed, or different machines, compare.
    bool normalise = false;
    // For the random segments, the order of the batches and the bootstrap.
    std::uint32_t seed = 20261214;
    // With instructions, each point one counted batch: no rounds, no reference, no bootstrap.
    Counter counter = Counter::Time;
};

// Lines a counted batch draws: enough to spread the batch's own cost thin.
inline constexpr int kCountedLines = 16;

inline constexpr int kMaxSweepLength = 1000;
inline constexpr std::size_t kBootstrapResamples = 1000;
// Above this the machine changed speed under the sweep enough to say so.
inline constexpr double kDriftWarningPct = 10;

// One primitive at one length.
struct SweepPoint {
    int length;
    int pixels;  // of the ideal line
    int linesPerBatch;
    std::vector<double> samples;  // per line, one batch a round: ns, or reference units
    double median;
    std::optional<Interval> ci95;
};

struct FitSummary {
    CostFit fit;
    std::optional<Interval> fixedCi95;  // none for counts, which do not vary
    std::optional<Interval> perPixelCi95;
};

struct SweepResult {
    PrimitiveInfo info;
    std::optional<std::string> slope;  // the slopes workload's, by name
    std::vector<SweepPoint> points;
    std::optional<FitSummary> fit;            // none below kFitMinimumPoints lengths
    std::optional<Crossover> againstDigital;  // none for the digital method, or without fits
    Accuracy accuracy;
};

// The small fixed workload timed beside every batch, to see the machine's speed change.
struct SpeedReference {
    double medianNs;  // of every timing
    double minNs;     // of the rounds' medians
    double maxNs;
    double driftPct;  // (max - min) / median of the rounds' medians

    bool drifted() const { return driftPct > kDriftWarningPct; }
};

struct SweepOutcome {
    std::vector<SweepResult> results;
    SpeedReference reference;
    // Primitives left out of a workload they cannot draw, with why.
    std::vector<std::string> leftOut;
};

// A sweep with nothing to measure: every primitive asked for draws gentle segments only, and
// the workload has others.
class NothingToSweep : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Measures every primitive at every length of the workload: each primitive warmed up first,
// then each point a batch of lines long enough to last about 2 ms, all batches in a shuffled
// order each round so that the machine's drift spreads over them, the upper vector registers
// cleared before each, and the speed reference timed next to each. Progress is told after
// every batch. Throws NothingToSweep.
SweepOutcome sweep(const SweepSettings& settings, const std::vector<PrimitiveEntry>& primitives,
                   const Progress& progress);

// Lines a batch of the primitive's segments takes to last about the target time, measured
// after its first calls; at least 100, unless one line takes longer than the target.
int calibratedBatch(LinePrimitive& primitive, std::span<const Segment> segments);
inline constexpr double kBatchTargetNs = 2e6;
inline constexpr int kMinimumBatch = 100;

// The spread of a reference's round medians: (max - min) / median.
SpeedReference speedReference(const std::vector<std::vector<double>>& samplesByRound);

}  // namespace zembrat
