#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/accuracy.h"
#include "lab/faster_above.h"
#include "measure/fit.h"
#include "measure/rounds.h"
#include "measure/statistics.h"
#include "primitives/line_primitive.h"

namespace zembrat {

struct SweepSettings {
    std::vector<int> lengths{1, 2, 5, 10, 20, 50, 100, 200, 400, 800};
    std::vector<std::string> primitives;  // names; all this build has when empty
    int rounds = 5;
    int warmup = 1;
};

inline constexpr int kMaxSweepLength = 1000;

// The sweep's gentle segment of this length: from (16, 100), rising one row in forty.
Segment sweepSegment(int length);
// The pixels of the ideal line of a segment this long: its length and its end point.
template <typename Number>
constexpr Number pixelsOfLength(Number length) {
    return length + 1;
}
// The segment whose pixels are held against the ideal line: the digital method's long one.
Segment accuracySegment();

// One primitive at one length.
struct SweepPoint {
    int length;
    int pixels;                     // of the ideal line
    std::vector<double> samplesNs;  // ns per line, one batch a round
    double medianNs;
    std::optional<Interval> ci95Ns;
};

struct SweepResult {
    PrimitiveInfo info;
    std::vector<SweepPoint> points;
    CostFit fit;
    std::optional<FasterAbove> digitalFasterAbove;  // none for the digital method itself
    Accuracy accuracy;
};

// Measures every primitive at every length: each point a batch of repetitions long enough to
// last about 2 ms, all batches in a shuffled order each round so that the machine's drift
// spreads over them. Progress is told after every batch.
std::vector<SweepResult> sweep(const SweepSettings& settings,
                               const std::vector<PrimitiveEntry>& primitives,
                               const Progress& progress);

}  // namespace zembrat
