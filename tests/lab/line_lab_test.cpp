#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "lab/accuracy.h"
#include "lab/crossover.h"
#include "lab/ideal_line.h"
#include "lab/sweep.h"
#include "lab/sweep_output.h"
#include "primitives/every_entry.h"
#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

// Resamples a hair either side of the fit, as a bootstrap of steady timings gives.
std::vector<CostFit> resampledAs(const CostFit& fit) {
    std::vector<CostFit> resamples;
    for (int i = 0; i < 51; ++i) {
        const double nudge = 1 + 0.001 * (i % 3 - 1);
        resamples.push_back({fit.fixedNs * nudge, fit.perPixelNs, 0});
    }
    return resamples;
}

TEST(Crossover, SaysWhatTheFitsShow) {
    struct Case {
        CostFit digital;
        CostFit other;
        std::string text;
    };
    // Measured from 10 to 800 px; a CostFit is {fixed, per pixel, residual}.
    const Case cases[] = {
        {{10, 0.8, 0}, {2, 1.0, 0}, "faster than digital below 39 px (95%: 39-39)"},
        {{10, 1.2, 0}, {20, 1.0, 0}, "faster than digital above 49 px (95%: 49-49)"},
        {{1, 0.8, 0}, {2, 1.0, 0}, "slower than digital at every length"},
        {{3, 1.0, 0}, {2, 1.2, 0}, "slower than digital above 4 px (every measured length)"},
        {{900, 0.2, 0},
         {2, 0.5, 0},
         "faster than digital below 2,992 px (beyond the measured range)"},
        {{8, 0.75, 0},
         {1000, 0.5, 0},
         "faster than digital above 3,967 px (beyond the measured range)"},
        {{5, 1.0, 0}, {2, 1.0, 0}, "faster than digital at every length"},
        {{3, 1.2, 0}, {4, 1.0, 0}, "faster than digital above 4 px (every measured length)"},
        {{2, 1.0, 0}, {2, 1.0, 0}, "as fast as digital"},
    };
    for (const Case& c : cases) {
        const Crossover crossing = crossover(c.digital, c.other, resampledAs(c.digital),
                                             resampledAs(c.other), {}, 10, 800);
        EXPECT_EQ(crossing.text(), c.text)
            << c.digital.fixedNs << " + " << c.digital.perPixelNs << "/px against "
            << c.other.fixedNs << " + " << c.other.perPixelNs << "/px";
    }
}

TEST(Crossover, ShowsNoIntervalWhereCountsDoNotVary) {
    const CostFit digital{10, 0.8, 0};
    const CostFit other{2, 1.0, 0};
    EXPECT_EQ(crossover(digital, other, {digital}, {other}, {}, 10, 800).text(),
              "faster than digital below 39 px");
}

TEST(Crossover, IsUndecidedWhereTheResamplesDoNotAllCross) {
    const CostFit digital{10, 0.8, 0};
    const CostFit other{2, 1.0, 0};
    std::vector<CostFit> unsure = resampledAs(other);
    unsure[7] = {2, 0.7, 0};  // one resample where the digital method never gets ahead
    const Crossover crossing = crossover(digital, other, resampledAs(digital), unsure, {}, 1, 800);
    EXPECT_TRUE(crossing.undecided());
    EXPECT_EQ(crossing.text(), "undecided (the fits cross near 39 px)");
    EXPECT_EQ(crossing.aboveLength, 39);
    EXPECT_TRUE(crossing.inMeasuredRange());
}

// A blank coverage of the primitives' raster, with these pixels set.
Coverage coverageWith(const std::vector<std::pair<int, int>>& pixels) {
    Coverage coverage{LinePrimitive::kWidth, LinePrimitive::kHeight,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(LinePrimitive::kWidth) *
                                                LinePrimitive::kHeight)};
    for (const auto& [x, y] : pixels) {
        coverage.values[static_cast<std::size_t>(y * coverage.width + x)] = 255;
    }
    return coverage;
}

TEST(Accuracy, IdealPixelsAreTheNearestOrBothAtATieInEveryOctant) {
    using Step = std::vector<Pixel>;
    // Half a row a column: ties in every other column.
    EXPECT_EQ(idealPixels({10, 10, 14, 12}),
              (std::vector<Step>{
                  {{10, 10}}, {{11, 10}, {11, 11}}, {{12, 11}}, {{13, 11}, {13, 12}}, {{14, 12}}}));
    // The same line from its other end, and steep: a step a row.
    EXPECT_EQ(idealPixels({14, 12, 10, 10}),
              (std::vector<Step>{
                  {{14, 12}}, {{13, 11}, {13, 12}}, {{12, 11}}, {{11, 10}, {11, 11}}, {{10, 10}}}));
    EXPECT_EQ(idealPixels({5, 5, 6, 2}),
              (std::vector<Step>{{{5, 5}}, {{5, 4}}, {{6, 3}}, {{6, 2}}}));
    EXPECT_EQ(idealPixels({0, 0, 40, 1})[19], (Step{{19, 0}}));
    EXPECT_EQ(idealPixels({0, 0, 40, 1})[21], (Step{{21, 1}}));
    EXPECT_EQ(idealPixels({3, 3, 3, 3}), (std::vector<Step>{{{3, 3}}}));
}

TEST(Accuracy, CountsHandMadePixelSets) {
    const Segment segment{10, 10, 14, 12};
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        int missing;
        int extra;
        bool endPointDrawn;
    };
    const Case cases[] = {
        {"ideal, lower at ties", {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, 0, 0, true},
        {"ideal, upper at ties", {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}, 0, 0, true},
        {"end point left out", {{10, 10}, {11, 10}, {12, 11}, {13, 11}}, 1, 0, false},
        {"both rows at a tie",
         {{10, 10}, {11, 10}, {11, 11}, {12, 11}, {13, 11}, {14, 12}},
         0,
         1,
         true},
        {"a stray pixel", {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {40, 40}}, 0, 1, true},
        {"a row off", {{10, 11}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, 1, 1, true},
        {"nothing", {}, 5, 0, false},
    };
    for (const Case& c : cases) {
        const Accuracy accuracy = accuracyOf(coverageWith(c.pixels), segment);
        EXPECT_EQ(accuracy.missing, c.missing) << c.what;
        EXPECT_EQ(accuracy.extra, c.extra) << c.what;
        EXPECT_EQ(accuracy.endPointDrawn, c.endPointDrawn) << c.what;
        EXPECT_EQ(accuracy.touched, static_cast<int>(c.pixels.size())) << c.what;
    }
}

PrimitiveEntry entryNamed(const std::string& name) {
    for (const PrimitiveEntry& entry : everyEntry()) {
        if (entry.info.name == name) {
            return entry;
        }
    }
    ADD_FAILURE() << "no primitive " << name;
    return {};
}

// An antialiased line's coverage is judged at its steps between the ends apart from its two end
// pixels, which a butt end at a pixel's centre covers by half: a line good all along but for
// those reads so, and one off in the middle is found there.
TEST(Accuracy, CoverageOfTheLineIsJudgedApartFromItsEndPixels) {
    const Segment s{10, 20, 30, 20};
    Coverage coverage{64, 64, std::vector<std::uint8_t>(64 * 64)};
    const auto set = [&coverage](int x, int y, std::uint8_t value) {
        coverage.values[static_cast<std::size_t>(y * coverage.width + x)] = value;
    };
    for (int x = s.x1; x <= s.x2; ++x) {
        set(x, 20, x == s.x1 || x == s.x2 ? 128 : 255);
    }
    CoverageQuality quality = coverageQualityOf(coverage, s);
    EXPECT_EQ(quality.interior.worstSumDeviation, 0);
    EXPECT_EQ(quality.ends.worstSumDeviation, 127);
    EXPECT_FALSE(quality.withinPromise());

    set(20, 20, 155);
    set(20, 21, 100);
    quality = coverageQualityOf(coverage, s);
    EXPECT_EQ(quality.interior.worstSumDeviation, 0) << "the sum across still 255";
    EXPECT_NEAR(quality.interior.worstCentreError, 100.0 / 255, 1e-9);
    EXPECT_EQ(quality.ends.worstCentreError, 0);
}

TEST(Accuracy, OfOurMethodsAndOfQtGivenPixelCentres) {
    struct Case {
        const char* name;
        int segments;  // drawn: gentle-only entries one, the others every octant both ways
    };
    for (const Case& c : {Case{"digital", 1}, Case{"real", 1}, Case{"plain", 1}, Case{"qt", 16}}) {
        const PrimitiveEntry entry = entryNamed(c.name);
        const auto line = entry.make({});
        const Accuracy accuracy = measureAccuracy(*line, entry.info);
        EXPECT_EQ(accuracy.missing, 0) << c.name;
        EXPECT_EQ(accuracy.extra, 0) << c.name;
        EXPECT_TRUE(accuracy.endPointDrawn) << c.name;
        EXPECT_EQ(accuracy.segments, c.segments) << c.name;
    }
    // The canvas over AGG leaves each end point out, in every octant and either way.
    const PrimitiveEntry traditional = entryNamed("traditional");
    const Accuracy agg = measureAccuracy(*traditional.make({}), traditional.info);
    EXPECT_EQ(agg.missing, 16);
    EXPECT_EQ(agg.extra, 0);
    EXPECT_FALSE(agg.endPointDrawn);
}

TEST(Accuracy, TheSurveyFindsQtsBiasWhereDxDyIsNegativeAndNoneInOurLines) {
    for (const char* name : {"digital", "plain", "runs", "limit"}) {
        const PrimitiveEntry entry = entryNamed(name);
        const Accuracy accuracy = measureAccuracy(*entry.make({}), entry.info);
        for (std::size_t o = 0; o < kOctantNames.size(); ++o) {
            EXPECT_EQ(accuracy.octants[o].wrongPixels, 0) << name << " " << kOctantNames[o];
            EXPECT_EQ(accuracy.octants[o].nearTiesOtherWay, 0) << name << " " << kOctantNames[o];
            EXPECT_EQ(accuracy.octants[o].tiesTowardEnd, 0) << name << " " << kOctantNames[o];
        }
    }
    const PrimitiveEntry qt = entryNamed("qt");
    const Accuracy accuracy = measureAccuracy(*qt.make({}), qt.info);
    for (std::size_t o = 0; o < kOctantNames.size(); ++o) {
        const bool opposite = o % 2 != (o / 2) % 2;  // "+x-y", "-x+y", "+y-x", "-y+x"
        // Hundreds of pixels where it is biased; none elsewhere.
        EXPECT_EQ(accuracy.octants[o].wrongPixels > 100, opposite) << kOctantNames[o];
        EXPECT_EQ(accuracy.octants[o].wrongPixels == 0, !opposite) << kOctantNames[o];
    }
}

TEST(Workloads, SegmentsLieInsideTheRasterAtTheirLengthAndSlope) {
    const auto inside = [](const Segment& s) {
        return std::min({s.x1, s.x2, s.y1, s.y2}) >= 0 &&
               std::max(s.x1, s.x2) < LinePrimitive::kWidth &&
               std::max(s.y1, s.y2) < LinePrimitive::kHeight;
    };
    const auto major = [](const Segment& s) {
        return std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
    };
    for (const int length : {1, 2, 100, 800, kMaxSweepLength}) {
        EXPECT_TRUE(inside(gentleSegment(length))) << length;
        EXPECT_TRUE(isGentle(gentleSegment(length))) << length;
        for (const Slope& slope : kSlopes) {
            const Segment s = slopeSegment(slope, length);
            EXPECT_TRUE(inside(s)) << slope.name << " at " << length;
            EXPECT_EQ(major(s), length) << slope.name;
            // At length 1 every slope is a step of one pixel each way.
            EXPECT_EQ(isGentle(s), slope.gentle() || length == 1) << slope.name;
        }
        std::set<int> octants;
        const std::vector<Segment> random = randomSegments(length, 9);
        ASSERT_EQ(random.size(), static_cast<std::size_t>(kRandomSegments));
        for (const Segment& s : random) {
            ASSERT_TRUE(inside(s)) << length;
            ASSERT_EQ(major(s), length);
            const int dx = s.x2 - s.x1;
            const int dy = s.y2 - s.y1;
            octants.insert((dx < 0 ? 1 : 0) + (dy < 0 ? 2 : 0) +
                           (std::abs(dy) > std::abs(dx) ? 4 : 0));
        }
        if (length > 1) {
            EXPECT_EQ(octants.size(), 8U) << length;
        }
        EXPECT_EQ(random.front().x1, randomSegments(length, 9).front().x1) << "seeded";

        // Varied: gentle, left to right, falling at most a quarter, spread over those slopes.
        const std::vector<Segment> varied = variedSegments(length, 9);
        ASSERT_EQ(varied.size(), static_cast<std::size_t>(kRandomSegments));
        std::set<int> rises;
        for (const Segment& s : varied) {
            ASSERT_TRUE(inside(s)) << length;
            ASSERT_TRUE(isGentle(s)) << length;
            ASSERT_EQ(s.x2 - s.x1, length);
            ASSERT_LE(s.y2 - s.y1, std::lround(kVariedSteepest * length)) << length;
            rises.insert(s.y2 - s.y1);
        }
        if (length >= 100) {
            // Every whole rise from nearly flat to a quarter, not one a predictor could learn.
            EXPECT_GE(rises.size(), static_cast<std::size_t>(length / 4 - 1)) << length;
            EXPECT_EQ(*rises.rbegin(), std::lround(kVariedSteepest * length)) << length;
        }
        EXPECT_EQ(varied.back(), variedSegments(length, 9).back()) << "seeded";
        EXPECT_NE(varied.back(), variedSegments(length, 10).back()) << "by its seed";
    }
    EXPECT_EQ(slopeSegment(kSlopes[1], 800), (Segment{16, 16, 816, 116}));
    EXPECT_EQ(slopeSegment(kSlopes[4], 800), (Segment{16, 16, 116, 816}));
}

// A chart's series run left to right, each step the length along its major axis, with heights
// that wander both ways; as many segments as the polyline's path, over several series at a
// short length, and the same for the same seed.
TEST(Workloads, ChartSeriesRunLeftToRightAndWander) {
    for (const int length : {5, 20, 100, 800}) {
        SCOPED_TRACE(length);
        const std::vector<Segment> series = chartSeries(length, 11);
        ASSERT_EQ(series.size(), static_cast<std::size_t>(kPathVertices - 1));
        EXPECT_EQ(chartSeries(length, 11), series);
        int starts = 1;
        bool rises = false;
        bool falls = false;
        for (std::size_t i = 0; i < series.size(); ++i) {
            const Segment& s = series[i];
            ASSERT_GT(s.x2, s.x1) << i;
            ASSERT_EQ(std::max(s.x2 - s.x1, std::abs(s.y2 - s.y1)), length) << i;
            ASSERT_TRUE(insideRaster(s)) << i;
            rises = rises || s.y2 < s.y1;
            falls = falls || s.y2 > s.y1;
            starts += i > 0 && (s.x1 != series[i - 1].x2 || s.y1 != series[i - 1].y2) ? 1 : 0;
        }
        EXPECT_TRUE(rises && falls);
        // A series spans the raster, about a thousand pixels, whatever its steps.
        EXPECT_GE(starts, 4);
    }
}

// Each workload's row, held to what it says of its lines: a path's segments join end to end
// within it, paths cover every segment, and only the clipped workload's leave the raster; its
// families are the axis it names.
TEST(Workloads, EveryWorkloadHasARowWhoseLinesAreWhatItSays) {
    // Two polylines given, the second starting where the first ends: two paths all the same.
    const GivenLines given{{{10, 10, 20, 30}, {20, 30, 40, 35}}, {{40, 35, 90, 35}}};
    for (const auto& [workload, name] : kWorkloadNames) {
        SCOPED_TRACE(name);
        const WorkloadSpec& spec = workloadSpec(workload);
        EXPECT_EQ(spec.workload, workload);
        EXPECT_FALSE(spec.help.empty());
        const bool thinByDefault =
            spec.stroke == StrokeKind::Thin || spec.stroke == StrokeKind::Asked;
        EXPECT_EQ(spec.note.empty(),
                  thinByDefault && workload != Workload::Clipped && !spec.connected)
            << "a note says what a line is where it is more than a one-pixel segment";
        const WorkloadFamily family{std::nullopt, 3, std::nullopt};
        const WorkloadLines lines = spec.lines(100, 7, family, given);
        const std::vector<Segment>& segments = lines.segments;
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(std::ranges::all_of(segments, insideRaster), workload != Workload::Clipped);
        EXPECT_EQ(lines.paths.empty(), !spec.connected);
        std::size_t next = 0;
        for (const auto& [first, count] : lines.paths) {
            ASSERT_EQ(first, next);
            for (std::size_t i = first + 1; i < first + count; ++i) {
                ASSERT_EQ(segments[i].x1, segments[i - 1].x2) << i;
                ASSERT_EQ(segments[i].y1, segments[i - 1].y2) << i;
            }
            next = first + count;
        }
        EXPECT_EQ(next, spec.connected ? segments.size() : 0U);
        EXPECT_EQ(lines.paths.size() > 1,
                  workload == Workload::Chart || workload == Workload::Geometry);
        SweepSettings settings;
        settings.workload = workload;
        settings.given = given;
        settings.lengths = {10};
        const PrimitiveInfo drawsAll{"all",
                                     PrimitiveKind::Library,
                                     "lib 1",
                                     {.widestStroke = kWidestLine, .dashes = true, .clips = true}};
        const SweepPlan plan = planSweep(settings, {drawsAll});
        const std::size_t families = spec.families == FamilyAxis::Slope   ? kSlopes.size()
                                     : spec.families == FamilyAxis::Width ? kWideWidths.size()
                                                                          : 1;
        EXPECT_EQ(plan.entries.size() + plan.leftOut.size(), families);
    }
}

// A primitive whose first line takes 20 ms, as a library's first call may, and every later one
// about 2 µs.
class SlowToStart : public LinePrimitive {
public:
    void draw(const Segment&, const Stroke&) override {
        const auto wait = first_ ? std::chrono::milliseconds(20) : std::chrono::microseconds(2);
        first_ = false;
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
        }
    }
    void clear() override {}
    Coverage coverage() const override { return {kWidth, kHeight, {}}; }
    std::optional<int> pitchBytes() const override { return std::nullopt; }

private:
    bool first_ = true;
};

TEST(Calibration, BatchesReachTheTargetAfterASlowFirstCall) {
    SlowToStart primitive;
    const int lines = calibratedBatch(primitive, {10, {{0, 0, 10, 1}}}, Stroke{});
    // About 1,000 lines of 2 µs make 2 ms; the slow first call would have made it one.
    EXPECT_GE(lines, 400);
    EXPECT_LE(lines, 1000);
}

TEST(SpeedReference, DriftIsTheSpreadOfTheRoundsMedians) {
    const SpeedReference steady = speedReference({{100, 101, 99}, {102, 100, 98}, {101, 99, 100}});
    EXPECT_DOUBLE_EQ(steady.minNs, 100);
    EXPECT_DOUBLE_EQ(steady.maxNs, 100);
    EXPECT_DOUBLE_EQ(steady.driftPct, 0);
    EXPECT_FALSE(driftWarning(steady).has_value());

    // The machine doubled its speed for the last two rounds.
    const SpeedReference drifting =
        speedReference({{200, 210, 190}, {205, 200, 195}, {100, 101, 99}, {102, 100, 98}});
    EXPECT_DOUBLE_EQ(drifting.minNs, 100);
    EXPECT_DOUBLE_EQ(drifting.maxNs, 200);
    EXPECT_DOUBLE_EQ(drifting.driftPct, 100 * 100 / 150.0);
    ASSERT_TRUE(driftWarning(drifting).has_value());
    EXPECT_NE(driftWarning(drifting)->find("drifted 66.7%"), std::string::npos);
}

// An entry whose fit costs this much a pixel.
SweepResult costing(const std::string& name, double perPixel) {
    SweepResult result;
    result.info.name = name;
    result.fit =
        FitSummary{{2, perPixel, 0}, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    return result;
}

TEST(Floor, AnEntryBelowLimitIsAFindingAboutTheFloor) {
    SweepOutcome outcome;
    outcome.results = {costing("limit", 0.30), costing("runs", 0.22), costing("plain", 0.42),
                       costing("digital", 0.29)};
    const std::optional<std::string> finding = floorFinding(outcome);
    ASSERT_TRUE(finding);
    EXPECT_NE(finding->find("runs at 0.73 of limit's"), std::string::npos) << *finding;
    EXPECT_EQ(finding->find("digital"), std::string::npos) << "within 5% of the floor";
    outcome.results[1] = costing("runs", 0.29);
    EXPECT_FALSE(floorFinding(outcome));
}

// An entry at one length, with its median and interval.
SweepPoint pointAt(int length, double median, std::optional<Interval> ci95) {
    return {length, length + 1, 100, {}, {}, median, ci95, {}, std::nullopt};
}

// The floor is judged point by point too: a fit can say nothing while one length beats limit,
// and a fit that misses its points by far says less than they do.
TEST(Floor, APointBelowLimitsBeyondBothIntervalsAndAPoorFitAreFindings) {
    SweepOutcome outcome;
    outcome.results = {costing("limit", 0.30), costing("runs", 0.31), costing("plain", 0.40)};
    outcome.results[0].points = {pointAt(50, 20, Interval{19, 21}),
                                 pointAt(100, 40, Interval{39, 41})};
    // Below at 50 px beyond both intervals; below at 100 px, but within them.
    outcome.results[1].points = {pointAt(50, 15, Interval{14, 16}),
                                 pointAt(100, 38.5, Interval{37, 39.5})};
    outcome.results[2].points = {pointAt(50, 30, Interval{29, 31}),
                                 pointAt(100, 60, Interval{58, 62})};
    const std::optional<std::string> finding = floorFinding(outcome);
    ASSERT_TRUE(finding);
    EXPECT_NE(finding->find("below limit's own point, beyond both intervals: runs at 50 px"),
              std::string::npos)
        << *finding;
    EXPECT_EQ(finding->find("100 px"), std::string::npos) << *finding;
    EXPECT_EQ(finding->find("of limit's cost a pixel"), std::string::npos) << "no fit is below";

    // Counted, there are no intervals: below is below.
    outcome.results[0].points = {pointAt(50, 20, std::nullopt)};
    outcome.results[1].points = {pointAt(50, 19.5, std::nullopt)};
    outcome.results[2].points = {pointAt(50, 30, std::nullopt)};
    EXPECT_NE(floorFinding(outcome)->find("runs at 50 px"), std::string::npos);

    outcome.results[1].points = {};
    outcome.results[0].fit->fit.maxRelativeResidual = 0.94;
    EXPECT_NE(floorFinding(outcome)->find("the floor's fit misses a point by more than 25%, so its "
                                          "cost a pixel is no floor and its points are: limit by "
                                          "94%"),
              std::string::npos)
        << *floorFinding(outcome);
    outcome.results[0].fit->fit.maxRelativeResidual = 0.1;
    outcome.results[2].fit->fit.maxRelativeResidual = 0.9;
    EXPECT_FALSE(floorFinding(outcome)) << "another entry's poor fit says nothing of the floor";
}

}  // namespace
}  // namespace zembrat
