#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/accuracy.h"
#include "lab/crossover.h"
#include "measure/fit.h"
#include "measure/preemption.h"
#include "measure/processes.h"
#include "measure/statistics.h"
#include "primitives/line_primitive.h"

namespace zembrat {

// What a sweep found of each entry: the types the sweep makes and the ranking, the output and
// the pictures read, apart from the sweep that makes them so that none of those includes it.

// One primitive at one length.
struct SweepPoint {
    int length;
    int pixels;  // of the ideal line
    int linesPerBatch;
    std::vector<double> samples;  // per line, one batch a round, process after process
    // The speed reference's ns timed beside each of those batches; empty for counts.
    std::vector<double> referenceNs;
    double median;
    std::optional<Interval> ci95;  // none for samples that do not vary
    std::vector<double> processMedians;
    std::optional<SpreadComponents> spread;  // none from one process
    // Of an entry whose lines another process draws (an X server): the CPU time a line took,
    // in ns, in the lab's thread and in that process, over every batch timed.
    std::optional<double> clientCpuNs{};
    std::optional<double> serverCpuNs{};
};

struct FitSummary {
    CostFit fit;
    std::optional<Interval> fixedCi95;  // none for samples that do not vary
    std::optional<Interval> perPixelCi95;
    // The spread of each round's own fit, between and within processes; none from one.
    std::optional<SpreadComponents> fixedSpread;
    std::optional<SpreadComponents> perPixelSpread;
};

struct SweepResult {
    PrimitiveInfo info;
    // Its family of the workload, a slope ("1/8") or a width ("3 px"); none where the workload
    // has one family.
    std::optional<std::string> family;
    Stroke stroke;
    std::vector<SweepPoint> points;
    std::optional<FitSummary> fit;            // none below kFitMinimumPoints lengths
    std::optional<Crossover> againstDigital;  // none for the digital method, or without fits
    // Of its one-pixel line; none for an entry that draws wide lines only.
    std::optional<Accuracy> accuracy;
    std::optional<StrokePixels> strokePixels;  // of its wide or dashed line
    // How far apart in bytes its raster's rows lay; none where the lab cannot see them.
    std::optional<int> pitchBytes;
    // Its timed batches, over every point and process.
    BatchTally batches{};
};

}  // namespace zembrat
