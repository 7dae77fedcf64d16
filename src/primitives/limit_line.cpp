// The floor of the lab: a segment's pixels written as precomputed runs, with the same stores as
// the run-slice line and no decision left to make. What any exact line must at least do.
#include <cstring>

#include "primitives/entry_files.h"
#include "primitives/grey_raster.h"
#include "primitives/run_slice.h"

namespace zembrat {

namespace {

struct Run {
    std::uint8_t* first;
    int length;
    std::ptrdiff_t step;
};

class LimitPrimitive : public GreyRasterPrimitive {
public:
    void draw(const Segment& segment, const Stroke& /*one pixel*/) override {
        fill(runsOf(segment));
    }

    void drawRepeatedly(const Segment& segment, const Stroke& /*one pixel*/,
                        int repetitions) override {
        const std::vector<Run>& runs = runsOf(segment);
        for (int i = 0; i < repetitions; ++i) {
            fill(runs);
        }
    }

    // A set of segments is known by where it lies: comparing a thousand segments at every batch
    // would put that work inside the timed batch, and the lab keeps each set where it is for the
    // whole sweep.
    void drawCycling(std::span<const Segment> segments, const Stroke& /*one pixel*/,
                     int lines) override {
        if (segments.data() != cycled_.data() || segments.size() != cycled_.size()) {
            cycled_ = segments;
            cycledRuns_.clear();
            for (const Segment& segment : segments) {
                cycledRuns_.push_back(computed(segment));
            }
        }
        for (int i = 0; i < lines; ++i) {
            fill(cycledRuns_[static_cast<std::size_t>(i) % cycledRuns_.size()]);
        }
    }

private:
    static constexpr std::uint8_t kInk = 255;

    std::vector<Run> computed(const Segment& segment) {
        std::vector<Run> runs;
        forEachRun(raster(), segment, [&runs](std::uint8_t* first, int length, auto step) {
            runs.push_back({first, length, step});
        });
        return runs;
    }

    // Worked out when the segment changes, before a batch's lines: not part of what is timed
    // line by line.
    const std::vector<Run>& runsOf(const Segment& segment) {
        if (!(segment == segment_) || !known_) {
            segment_ = segment;
            known_ = true;
            runs_ = computed(segment);
        }
        return runs_;
    }

    static void fill(const std::vector<Run>& runs) {
        for (const Run& run : runs) {
            if (run.step == 1) {
                fillRun(run.first, run.length, kInk);
                continue;
            }
            std::uint8_t* pixel = run.first;
            for (int i = 0; i < run.length; ++i, pixel += run.step) {
                *pixel = kInk;
            }
        }
    }

    Segment segment_{};
    bool known_ = false;
    std::vector<Run> runs_;
    std::span<const Segment> cycled_;
    std::vector<std::vector<Run>> cycledRuns_;
};

}  // namespace

std::vector<PrimitiveEntry> limitEntries() {
    return {{{"limit", PrimitiveKind::Yardstick, "", {}},
             [] { return std::make_unique<LimitPrimitive>(); }}};
}

}  // namespace zembrat
