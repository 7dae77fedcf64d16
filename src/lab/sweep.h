#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/accuracy.h"
#include "lab/ranking.h"
#include "lab/sweep_result.h"
#include "lab/workload.h"
#include "measure/engine.h"
#include "measure/meter.h"
#include "measure/preemption.h"
#include "measure/rounds.h"
#include "primitives/line_primitive.h"

namespace zembrat {

struct SweepSettings {
    std::vector<int> lengths{1, 2, 5, 10, 20, 50, 100, 200, 400, 800};
    std::vector<std::string> primitives;  // names; all this build has when empty
    Workload workload = Workload::Varied;
    int rounds =
        workloadSpec(workload).rounds.rounds;  // enough for a 95% interval with room to spare
    int warmup = 1;
    // Processes run one after another, each with its own calibration, warm-up and rounds.
    int processes = workloadSpec(workload).rounds.processes;
    // In pixels: the wide workload's (kWideWidths where none are asked), or those of a
    // workload whose stroke is asked; each a family of its own.
    std::vector<int> widths;
    AskedStroke stroke;
    // The geometry workload's lines, and the file they came from.
    GivenLines given;
    std::string givenFrom;
    // For the random segments, the order of the batches and the bootstrap.
    std::uint32_t seed = 20261214;
    // Where the entries are ranked, by the measured lengths nearest these: a short, a middling
    // and a long line.
    std::vector<int> rankAt{10, 100, 800};
    RowPitch pitch;
    // The whole sweep's seconds, shared by its processes: as many rounds as fit, never fewer
    // than the intervals need. None: the rounds asked.
    std::optional<double> timeLimitS;
    // When the time limit runs out, where the command has set it: what its processes have not
    // used is shared by those still to come. None: each takes its share of the limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// Along which the settings' lines fall into families: the workload's axis, or width where its
// stroke is asked with widths.
FamilyAxis familyAxisOf(const SweepSettings& settings);
// The widths that are families, in pixels; none where width is no axis.
std::vector<int> familyWidths(const SweepSettings& settings);

// Lines a counted batch draws: enough to spread the batch's own cost thin.
inline constexpr int kCountedLines = 16;

inline constexpr int kMaxSweepLength = 1000;
inline constexpr std::size_t kBootstrapResamples = 1000;
// Above this the machine changed speed under the sweep enough to say so.
inline constexpr double kDriftWarningPct = 10;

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
    std::vector<Ranking> rankings;  // family by family, length by length
    // Timed sweeps only: counts do not drift.
    std::optional<SpeedReference> reference;
    // Primitives left out of a workload they cannot draw, with why.
    std::vector<std::string> leftOut;
    std::vector<std::size_t> roundsByProcess;  // measured rounds of each process
    BatchTally batches;
};

// A sweep with nothing to measure: no primitive asked for can draw this workload.
class NothingToSweep : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sweep is planned, measured, then summarised; sweep() does the three in turn.

// One primitive in one family of segments (a slope, a width, or the whole workload), with its
// stroke and each length's segments: a set drawn a line a call, or a path drawn whole.
struct PlannedPoint {
    int length;
    std::vector<Segment> segments;
    bool connected = false;
    // Where the segments are connected, the paths, drawn whole: a call draws them all.
    Paths paths{};

    int linesPerCall() const { return connected ? static_cast<int>(segments.size()) : 1; }
};
struct PlannedEntry {
    std::size_t primitive;  // among the primitives the sweep was given
    std::optional<std::string> family;
    std::string label;  // "cairo", "cairo 1/8": what the progress bar shows
    Stroke stroke;
    std::vector<PlannedPoint> points;  // the settings' lengths, in order
};
struct SweepPlan {
    std::vector<PlannedEntry> entries;
    std::vector<std::string> leftOut;  // as SweepOutcome's
};

// Which primitive draws which segments: once a family (a slope, a width) where the workload has
// families, else once, wherever its capabilities allow. Throws NothingToSweep.
SweepPlan planSweep(const SweepSettings& settings, const std::vector<PrimitiveInfo>& primitives);

// Every planned batch round after round: each primitive warmed up first, then each point a
// batch of lines long enough to last about 2 ms, all batches in a shuffled order each round
// so that the machine's drift spreads over them, the upper vector registers cleared before
// each, and the speed reference timed next to each. Counted, each point one batch of
// kCountedLines lines (kRandomSegments with a set of segments), drawn once uncounted first. The
// lines are the primitives made, by the plan's index. A timed batch that was pre-empted is run
// again. The process, from 0, varies the order of the batches from one process to the next.
// Progress is told after every batch. The engine's tasks are the plan's points, entry by
// entry, each a sample per line.
RoundSamples measureSweep(const SweepPlan& plan, std::span<LinePrimitive* const> lines,
                          const SweepSettings& settings, const Meter& meter,
                          const Progress& progress, std::size_t process);

// The engine's tasks: the plan's points, entry by entry.
std::size_t taskCount(const SweepPlan& plan);
// Where each primitive is measured in a process of its own: each primitive the plan draws
// with, in turn, and how many of the tasks are its.
struct PrimitiveShare {
    std::size_t primitive;
    std::size_t tasks;
};
std::vector<PrimitiveShare> sharesByPrimitive(const SweepPlan& plan);

// Medians, fits with their bootstrap, crossings with digital, and each primitive's accuracy
// (by the plan's index) on its results.
SweepOutcome summariseSweep(const SweepPlan& plan, RoundSamples samples,
                            const std::vector<PrimitiveInfo>& primitives,
                            const std::vector<std::optional<Accuracy>>& accuracies,
                            const SweepSettings& settings, const Meter& meter);

// How a plan's batches are measured, on the primitives made for it: here (measureSweep), or in
// other processes.
using MeasureStep =
    std::function<RoundSamples(const SweepPlan& plan, std::span<LinePrimitive* const> lines)>;

// The three steps for every primitive asked for. Throws NothingToSweep.
SweepOutcome sweep(const SweepSettings& settings, const Meter& meter,
                   const std::vector<PrimitiveEntry>& primitives, const MeasureStep& measureStep);

// The primitives the plan draws with, made on rasters of the settings' pitch, and the plan's
// lines by the primitives' index: null for one the plan left out, which might not be made on
// such a raster at all.
struct MadePrimitives {
    std::vector<std::unique_ptr<LinePrimitive>> made;
    std::vector<LinePrimitive*> lines;
};
MadePrimitives makePrimitives(const std::vector<PrimitiveEntry>& primitives, const SweepPlan& plan,
                              const RowPitch& pitch);
std::vector<PrimitiveInfo> infosOf(const std::vector<PrimitiveEntry>& primitives);

// Calls (of a line, or of the whole path) a batch of the point takes to last about the target
// time, measured after its first calls; at least 100, unless one call takes longer than the
// target.
int calibratedBatch(LinePrimitive& primitive, const PlannedPoint& point, const Stroke& stroke);
inline constexpr double kBatchTargetNs = 2e6;
inline constexpr int kMinimumBatch = 100;

// The spread of a reference's round medians: (max - min) / median.
SpeedReference speedReference(const std::vector<std::vector<double>>& samplesByRound);

}  // namespace zembrat
