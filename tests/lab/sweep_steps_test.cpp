// The sweep's three steps, each on its own, with scripted entries: no timing is judged here.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/render.h"
#include "lab/saved_sweep.h"
#include "lab/sweep.h"
#include "lab/sweep_output.h"

namespace zembrat {
namespace {

const PrimitiveInfo kGentleOnly{
    "gentle-one", PrimitiveKind::Method, "", {.directions = Directions::GentleLeftToRight}};
const PrimitiveInfo kEveryWay{"every-way", PrimitiveKind::Library, "lib 1", {}};

SweepSettings settingsFor(Workload workload) {
    SweepSettings settings;
    settings.lengths = {10, 20, 40};
    settings.rounds = 3;
    settings.warmup = 1;
    settings.workload = workload;
    return settings;
}

TEST(SweepPlan, EachEntryDrawsWhatItsCapabilitiesAllow) {
    const SweepPlan plan = planSweep(settingsFor(Workload::Slopes), {kGentleOnly, kEveryWay});
    // The gentle-only entry at every slope but 8; the other at all five.
    ASSERT_EQ(plan.entries.size(), kSlopes.size() - 1 + kSlopes.size());
    EXPECT_EQ(plan.leftOut, (std::vector<std::string>{"gentle-one at slope 8: draws gentle "
                                                      "segments only"}));
    for (const PlannedEntry& entry : plan.entries) {
        SCOPED_TRACE(entry.label);
        ASSERT_EQ(entry.points.size(), 3U);
        EXPECT_EQ(entry.points[1].length, 20);
        EXPECT_EQ(entry.stroke, Stroke{});
        const Slope& slope = *std::ranges::find(kSlopes, *entry.family, &Slope::name);
        EXPECT_EQ(entry.points[1].segments, std::vector{slopeSegment(slope, 20)});
    }
    EXPECT_EQ(plan.entries.front().label, "gentle-one 1/40");
    EXPECT_EQ(plan.entries.back().label, "every-way 8");
    EXPECT_EQ(plan.entries.back().primitive, 1U);
}

TEST(SweepPlan, RefusesAWorkloadNobodyAskedForCanDraw) {
    EXPECT_THROW(planSweep(settingsFor(Workload::Random), {kGentleOnly}), NothingToSweep);
    const SweepPlan random = planSweep(settingsFor(Workload::Random), {kGentleOnly, kEveryWay});
    ASSERT_EQ(random.entries.size(), 1U);
    EXPECT_EQ(random.entries.front().points.front().segments.size(),
              static_cast<std::size_t>(kRandomSegments));
}

// An entry that draws many lines to a call draws a segment repeated once a call: it is
// measured on sets of different segments alone.
TEST(SweepPlan, LeavesAnEntryDrawingManyLinesACallOutOfOneSegmentWorkloads) {
    const PrimitiveInfo batched{"batched", PrimitiveKind::Library, "lib 1", {.manyToACall = true}};
    struct Case {
        Workload workload;
        bool measured;
    };
    for (const Case& c : {Case{Workload::Gentle, false}, Case{Workload::Slopes, false},
                          Case{Workload::Varied, true}, Case{Workload::Random, true}}) {
        SCOPED_TRACE(workloadName(c.workload));
        const SweepPlan plan = planSweep(settingsFor(c.workload), {kEveryWay, batched});
        const bool planned = std::ranges::any_of(
            plan.entries, [](const PlannedEntry& entry) { return entry.primitive == 1; });
        EXPECT_EQ(planned, c.measured);
        EXPECT_EQ(plan.leftOut.empty(), c.measured);
    }
}

// A pitch asked leaves out an entry whose rows it cannot hold, saying so; an entry whose library
// lays out its own rows keeps them, and the default pitch holds every row.
TEST(SweepPlan, LeavesOutAnEntryWhoseRowsDoNotFitThePitchAsked) {
    const PrimitiveInfo wide{"wide-pixels", PrimitiveKind::Library, "lib 1", {.pixelBytes = 4}};
    const PrimitiveInfo own{
        "own-rows", PrimitiveKind::Library, "lib 1", {.pixelBytes = 4, .ownRows = true}};
    struct Case {
        std::optional<int> pitch;
        bool widePlanned;
    };
    for (const Case& c :
         {Case{std::nullopt, true}, Case{1024, false}, Case{4092, false}, Case{4096, true}}) {
        SCOPED_TRACE(c.pitch.value_or(0));
        SweepSettings settings = settingsFor(Workload::Random);
        settings.pitch.asked = c.pitch;
        const SweepPlan plan = planSweep(settings, {kEveryWay, wide, own});
        const auto planned = [&plan](std::size_t primitive) {
            return std::ranges::any_of(plan.entries, [primitive](const PlannedEntry& entry) {
                return entry.primitive == primitive;
            });
        };
        EXPECT_TRUE(planned(0));
        EXPECT_EQ(planned(1), c.widePlanned);
        EXPECT_TRUE(planned(2));
        if (!c.widePlanned) {
            ASSERT_EQ(plan.leftOut.size(), 1U);
            EXPECT_EQ(plan.leftOut.front(),
                      "wide-pixels: its rows of 4096 bytes do not fit a pitch of " +
                          std::to_string(*c.pitch));
        }
    }
}

// The stroke asked of a path workload reaches every entry that can draw it, with its caps, joins
// and dashes on the wide lines only; one that cannot is left out with the reason.
TEST(SweepPlan, TheStrokeAskedOfAPathReachesTheEntriesThatCanDrawIt) {
    const PrimitiveInfo stroker{"stroker", PrimitiveKind::Library, "lib 3",
                                strokerCapabilities(false)};
    const PrimitiveInfo noJoins{
        "no-joins",
        PrimitiveKind::Library,
        "lib 4",
        {.widestStroke = kAnyWidth, .dashes = true, .caps = {Cap::Butt, Cap::Round}}};
    SweepSettings settings = settingsFor(Workload::Chart);
    settings.widths = {1, 3};
    settings.stroke = {Cap::Round, Join::Round, {4, 2}};
    const SweepPlan plan = planSweep(settings, {stroker, noJoins});
    std::vector<std::string> labels;
    for (const PlannedEntry& entry : plan.entries) {
        labels.push_back(entry.label);
        const bool wide = entry.family == "3 px";
        EXPECT_EQ(entry.stroke.width, wide ? 3 : 1) << entry.label;
        EXPECT_EQ(entry.stroke.join, wide ? std::optional(Join::Round) : std::nullopt);
        EXPECT_EQ(entry.stroke.cap, wide ? Cap::Round : Cap::Butt) << entry.label;
        EXPECT_EQ(entry.stroke.dashes, (std::vector<int>{4, 2})) << entry.label;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"stroker 1 px", "stroker 3 px", "no-joins 1 px"}));
    EXPECT_EQ(plan.leftOut, std::vector<std::string>{"no-joins at 3 px: draws no round joins"});
}

// Each entry in a stroke workload draws what its capabilities allow, with the workload's
// stroke, and the plan says why the others are left out.
TEST(SweepPlan, StrokeWorkloadsDrawWhatEachEntryCanAndSayWhyNot) {
    const PrimitiveInfo library{"library",
                                PrimitiveKind::Library,
                                "lib 2",
                                {.widestStroke = kAnyWidth, .dashes = true, .clips = true}};
    const PrimitiveInfo wideOnly{
        "wide-only", PrimitiveKind::Method, "", {.narrowestStroke = 2, .widestStroke = kAnyWidth}};
    const std::vector<PrimitiveInfo> infos{kEveryWay, library, wideOnly};
    struct Case {
        Workload workload;
        std::vector<std::string> labels;
        std::vector<std::string> leftOut;
    };
    const Case cases[] = {
        {Workload::Wide,
         {"library 1 px", "library 2 px", "library 8 px", "wide-only 2 px", "wide-only 8 px"},
         {"every-way: draws one-pixel lines only", "wide-only at 1 px: draws lines from 2 px"}},
        {Workload::Dashed,
         {"library"},
         {"every-way: draws solid lines only", "wide-only: draws wide lines only"}},
        {Workload::Clipped,
         {"library"},
         {"every-way: draws inside the raster only", "wide-only: draws inside the raster only"}},
        {Workload::Polyline,
         {"every-way 1 px", "library 1 px", "library 2 px", "library 8 px", "wide-only 2 px",
          "wide-only 8 px"},
         {"every-way at 2 px: draws one-pixel lines only",
          "every-way at 8 px: draws one-pixel lines only",
          "wide-only at 1 px: draws wide lines only"}},
        {Workload::Chart, {"every-way", "library"}, {"wide-only: draws wide lines only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(workloadName(c.workload));
        SweepSettings settings = settingsFor(c.workload);
        // Widths asked make families where the workload is wide or its stroke asked.
        if (c.workload != Workload::Chart) {
            settings.widths = {1, 2, 8};
        }
        const SweepPlan plan = planSweep(settings, infos);
        std::vector<std::string> labels;
        for (const PlannedEntry& entry : plan.entries) {
            labels.push_back(entry.label);
            const int width = entry.family == "8 px" ? 8 : entry.family == "2 px" ? 2 : 1;
            EXPECT_EQ(entry.stroke, workloadStroke(c.workload, width, false)) << entry.label;
            EXPECT_EQ(entry.stroke.isWide(), width > 1 || c.workload == Workload::Wide);
            for (const PlannedPoint& point : entry.points) {
                EXPECT_EQ(point.connected, workloadSpec(c.workload).connected);
                EXPECT_EQ(point.linesPerCall(), point.connected ? kPathVertices - 1 : 1);
            }
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(plan.leftOut, c.leftOut);
    }
}

// Writes down every segment it is asked to draw, and takes no time to speak of.
class Scripted : public LinePrimitive {
public:
    void draw(const Segment& segment, const Stroke&) override { ++drawn[segment]; }
    // Counts the paths it is given that do not join end to end.
    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        for (std::size_t i = 1; i < path.size(); ++i) {
            broken += path[i].x1 != path[i - 1].x2 || path[i].y1 != path[i - 1].y2 ? 1 : 0;
        }
        LinePrimitive::drawPath(path, stroke);
    }
    void clear() override {}
    Coverage coverage() const override { return {kWidth, kHeight, {}}; }
    std::optional<int> pitchBytes() const override { return std::nullopt; }

    struct Less {
        bool operator()(const Segment& a, const Segment& b) const {
            return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
        }
    };
    std::map<Segment, long, Less> drawn;
    long broken = 0;
};

TEST(SweepMeasure, SamplesComeBackByEntryAndPointWithTheReferenceByRound) {
    const SweepSettings settings = settingsFor(Workload::Slopes);
    const SweepPlan plan = planSweep(settings, {kGentleOnly, kEveryWay});
    Scripted gentle;
    Scripted everyWay;
    const std::vector<LinePrimitive*> lines{&gentle, &everyWay};
    const RoundSamples samples = measureSweep(
        plan, lines, settings, Meter(), [](auto&) {}, 0);
    EXPECT_EQ(samples.roundsByProcess, std::vector<std::size_t>{3});
    // Every batch of every round is timed under the guard, the warm-up's too.
    EXPECT_EQ(samples.batches.batches, static_cast<int>(plan.entries.size() * 3 * 4));

    ASSERT_EQ(samples.tasks.size(), taskCount(plan));
    std::size_t task = 0;
    for (const PlannedEntry& entry : plan.entries) {
        const Scripted& line = entry.primitive == 0 ? gentle : everyWay;
        for (const PlannedPoint& planned : entry.points) {
            const TaskSamples& point = samples.tasks[task++];
            EXPECT_EQ(point.samples.size(), 3U) << entry.label << " the warm-up is left out";
            EXPECT_EQ(point.referenceNs.size(), 3U) << entry.label << " the warm-up is left out";
            // Each batch drew its own point's segment, calibration and warm-up included.
            const Segment& segment = planned.segments.front();
            EXPECT_GE(line.drawn.at(segment), 4L * point.batchSize) << entry.label;
        }
    }
    const std::vector<std::vector<double>> byRound = referenceByRound(samples);
    ASSERT_EQ(byRound.size(), 3U);
    EXPECT_EQ(byRound.front().size(), plan.entries.size() * 3);
}

// A path is drawn whole a call, and its batch counted in lines, a line a segment.
TEST(SweepMeasure, APathIsDrawnWholeAndItsSamplesAreALineASegment) {
    for (const Workload workload : {Workload::Polyline, Workload::Chart}) {
        SCOPED_TRACE(workloadName(workload));
        SweepSettings settings = settingsFor(workload);
        settings.lengths = {10, 20};
        const SweepPlan plan = planSweep(settings, {kEveryWay});
        Scripted line;
        const std::vector<LinePrimitive*> lines{&line};
        const RoundSamples samples = measureSweep(
            plan, lines, settings, Meter(), [](auto&) {}, 0);
        EXPECT_EQ(line.broken, 0) << "each path given joins end to end";
        for (std::size_t p = 0; p < 2; ++p) {
            const PlannedPoint& point = plan.entries.front().points[p];
            // The polyline is one path; a chart's series are a path each.
            EXPECT_EQ(point.paths.size() > 1, workload == Workload::Chart);
            const int linesPerBatch = samples.tasks[p].batchSize;
            EXPECT_EQ(linesPerBatch % (kPathVertices - 1), 0);
            // Every segment as often as every other (a segment the path takes twice, twice as
            // often): whole paths, never a part, and every path of a call.
            std::map<Segment, long, Scripted::Less> inThePath;
            for (const Segment& segment : point.segments) {
                ++inThePath[segment];
            }
            const Segment& first = point.segments.front();
            const long paths = line.drawn.at(first) / inThePath.at(first);
            for (const auto& [segment, times] : inThePath) {
                ASSERT_EQ(line.drawn.at(segment), paths * times);
            }
            EXPECT_GE(paths, 4L * linesPerBatch / (kPathVertices - 1));
        }
    }
}

// Samples made to lie on a cost line: 50 + 2 a pixel, the same each round, enough rounds for
// an interval of each median.
constexpr std::size_t kRounds = 9;
RoundSamples onACostLine(const SweepPlan& plan) {
    RoundSamples samples;
    for (const PlannedEntry& entry : plan.entries) {
        for (const PlannedPoint& point : entry.points) {
            const double ns = 50 + 2.0 * pixelsOfLength(point.length);
            samples.tasks.push_back({std::vector<double>(kRounds, ns), {}, 100});
        }
    }
    samples.roundsByProcess = {kRounds};
    return samples;
}

TEST(SweepSummary, FitsEachEntryAndPutsEachPrimitivesAccuracyOnItsResults) {
    const SweepSettings settings = settingsFor(Workload::Gentle);
    const std::vector<PrimitiveInfo> infos{kGentleOnly, kEveryWay};
    const SweepPlan plan = planSweep(settings, infos);
    const std::vector<std::optional<Accuracy>> accuracies{
        Accuracy{1, 2, true, 30, 1, std::nullopt, std::nullopt},
        Accuracy{3, 4, false, 40, 16, true, std::nullopt}};

    RoundSamples timed = onACostLine(plan);
    for (TaskSamples& task : timed.tasks) {
        task.referenceNs.assign(kRounds, 2000);
        task.referenceNs.back() = 2100;
    }
    const SweepOutcome outcome =
        summariseSweep(plan, std::move(timed), infos, accuracies, settings, Meter());
    ASSERT_EQ(outcome.results.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        const SweepResult& result = outcome.results[i];
        EXPECT_EQ(result.info.name, infos[i].name);
        ASSERT_TRUE(result.accuracy.has_value());
        EXPECT_EQ(result.accuracy->missing, accuracies[i]->missing);
        ASSERT_TRUE(result.fit.has_value());
        EXPECT_NEAR(result.fit->fit.fixedNs, 50, 1e-6);
        EXPECT_NEAR(result.fit->fit.perPixelNs, 2, 1e-9);
        EXPECT_TRUE(result.fit->perPixelCi95.has_value());
        EXPECT_EQ(result.points[2].median, 50 + 2.0 * 41);
        EXPECT_TRUE(result.points[2].ci95.has_value());
    }
    ASSERT_TRUE(outcome.reference.has_value());
    EXPECT_DOUBLE_EQ(outcome.reference->maxNs, 2100);

    // Counts: no intervals, no reference, whatever the samples.
    const Meter counted(Meter::Unit::Instructions);
    const SweepOutcome counts =
        summariseSweep(plan, onACostLine(plan), infos, accuracies, settings, counted);
    EXPECT_FALSE(counts.reference.has_value());
    EXPECT_FALSE(driftWarning(counts.reference).has_value());
    for (const SweepResult& result : counts.results) {
        ASSERT_TRUE(result.fit.has_value());
        EXPECT_FALSE(result.fit->perPixelCi95.has_value());
        EXPECT_FALSE(result.points.front().ci95.has_value());
    }
}

// Samples on the cost line, each a process's rounds at a level of its own.
std::vector<RoundSamples> threeProcesses(const SweepPlan& plan) {
    std::vector<RoundSamples> processes;
    for (const double level : {0.98, 1.0, 1.05}) {
        RoundSamples samples = onACostLine(plan);
        for (TaskSamples& point : samples.tasks) {
            for (double& sample : point.samples) {
                sample *= level;
            }
            point.batchSize = static_cast<int>(100 * level);
            point.referenceNs.assign(kRounds, 2000);
        }
        samples.tasks.front().referenceNs.assign(kRounds, 2000 * level);
        samples.batches = {20, static_cast<int>(10 * level) - 8, 3, 1,
                           20, static_cast<int>(10 * level) - 8};
        processes.push_back(std::move(samples));
    }
    return processes;
}

// A sweep's JSON read back holds what its charts draw: every entry's name, family, stroke, its
// points' medians and intervals and its fit, the workload, the unit and the reference's drift;
// and the entries asked for alone, or a name it lacks refused.
TEST(SavedSweeps, ReadBackWhatTheChartsDraw) {
    SweepSettings settings = settingsFor(Workload::Chart);
    settings.widths = {1, 3};
    const PrimitiveInfo stroker{"stroker", PrimitiveKind::Library, "lib 3",
                                strokerCapabilities(false)};
    const std::vector<PrimitiveInfo> infos{kEveryWay, stroker};
    const SweepPlan plan = planSweep(settings, infos);
    const std::vector<std::optional<Accuracy>> accuracies(2);
    const SweepOutcome outcome =
        summariseSweep(plan, pooled(threeProcesses(plan)), infos, accuracies, settings, Meter());
    const SweepReport report{{}, settings, Meter(), outcome};
    const SavedSweep saved =
        readSavedSweep(rendered(sweepDocument(report), Format::Json, std::nullopt));
    EXPECT_EQ(saved.workload, Workload::Chart);
    EXPECT_EQ(saved.meter, Meter());
    ASSERT_EQ(saved.outcome.results.size(), outcome.results.size());
    for (std::size_t i = 0; i < outcome.results.size(); ++i) {
        const SweepResult& want = outcome.results[i];
        const SweepResult& got = saved.outcome.results[i];
        SCOPED_TRACE(want.info.name);
        EXPECT_EQ(got.info.name, want.info.name);
        EXPECT_EQ(got.family, want.family);
        EXPECT_EQ(got.stroke.width, want.stroke.width);
        ASSERT_EQ(got.points.size(), want.points.size());
        for (std::size_t p = 0; p < want.points.size(); ++p) {
            EXPECT_EQ(got.points[p].length, want.points[p].length);
            EXPECT_DOUBLE_EQ(got.points[p].median, want.points[p].median);
            ASSERT_TRUE(got.points[p].ci95 && want.points[p].ci95);
            EXPECT_DOUBLE_EQ(got.points[p].ci95->low, want.points[p].ci95->low);
        }
        ASSERT_TRUE(got.fit && want.fit);
        EXPECT_DOUBLE_EQ(got.fit->fit.perPixelNs, want.fit->fit.perPixelNs);
        EXPECT_EQ(got.fit->perPixelCi95.has_value(), want.fit->perPixelCi95.has_value());
    }
    ASSERT_TRUE(saved.outcome.reference && outcome.reference);
    EXPECT_DOUBLE_EQ(saved.outcome.reference->driftPct, outcome.reference->driftPct);

    const SweepOutcome one = onlyEntries(saved.outcome, {"stroker"});
    ASSERT_EQ(one.results.size(), 2U) << "its two families";
    EXPECT_TRUE(std::ranges::all_of(one.results,
                                    [](const SweepResult& r) { return r.info.name == "stroker"; }));
    EXPECT_THROW(onlyEntries(saved.outcome, {"stroker", "qt"}), SavedSweepError);
    EXPECT_THROW(readSavedSweep("{\"document\": \"run\", \"schema\": 2}"), SavedSweepError);
    EXPECT_THROW(readSavedSweep("not json"), SavedSweepError);
}

// Intervals over processes take in how far apart the processes lie; each point and fit says
// how its spread divides between and within them.
TEST(SweepProcesses, IntervalsAndSpreadSpanTheProcesses) {
    const SweepSettings settings = settingsFor(Workload::Gentle);
    const std::vector<PrimitiveInfo> infos{kGentleOnly, kEveryWay};
    const SweepPlan plan = planSweep(settings, infos);
    const std::vector<std::optional<Accuracy>> accuracies(2);
    const SweepOutcome outcome =
        summariseSweep(plan, pooled(threeProcesses(plan)), infos, accuracies, settings, Meter());
    const SweepPoint& point = outcome.results.front().points.back();
    const double ns = 50 + 2.0 * pixelsOfLength(point.length);
    EXPECT_EQ(point.processMedians, (std::vector<double>{0.98 * ns, ns, 1.05 * ns}));
    ASSERT_TRUE(point.ci95 && point.spread);
    EXPECT_LE(point.ci95->low, 0.98 * ns * 1.0001);
    EXPECT_GE(point.ci95->high, 1.05 * ns * 0.9999);
    EXPECT_NEAR(point.spread->betweenProcessPct, 3.5, 0.5);
    EXPECT_NEAR(point.spread->withinProcessPct, 0, 1e-9);
    const FitSummary& fit = *outcome.results.front().fit;
    ASSERT_TRUE(fit.perPixelSpread);
    EXPECT_NEAR(fit.perPixelSpread->betweenProcessPct, 3.5, 0.5);
}

}  // namespace
}  // namespace zembrat
