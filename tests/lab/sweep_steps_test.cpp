// The sweep's three steps, each on its own, with scripted entries: no timing is judged here.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
        {Workload::Polyline, {"every-way", "library"}, {"wide-only: draws wide lines only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(workloadName(c.workload));
        SweepSettings settings = settingsFor(c.workload);
        settings.widths = {1, 2, 8};
        const SweepPlan plan = planSweep(settings, infos);
        std::vector<std::string> labels;
        for (const PlannedEntry& entry : plan.entries) {
            labels.push_back(entry.label);
            const int width = entry.family == "8 px" ? 8 : entry.family == "2 px" ? 2 : 1;
            EXPECT_EQ(entry.stroke, workloadStroke(c.workload, width, false)) << entry.label;
            for (const PlannedPoint& point : entry.points) {
                EXPECT_EQ(point.connected, c.workload == Workload::Polyline);
                EXPECT_EQ(point.linesPerCall(),
                          c.workload == Workload::Polyline ? kPathVertices - 1 : 1);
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
    void clear() override {}
    Coverage coverage() const override { return {kWidth, kHeight, {}}; }

    struct Less {
        bool operator()(const Segment& a, const Segment& b) const {
            return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
        }
    };
    std::map<Segment, long, Less> drawn;
};

TEST(SweepMeasure, SamplesComeBackByEntryAndPointWithTheReferenceByRound) {
    const SweepSettings settings = settingsFor(Workload::Slopes);
    const SweepPlan plan = planSweep(settings, {kGentleOnly, kEveryWay});
    Scripted gentle;
    Scripted everyWay;
    const std::vector<LinePrimitive*> lines{&gentle, &everyWay};
    const SweepSamples samples = measureSweep(
        plan, lines, settings, Meter(), [](auto&) {}, 0);
    EXPECT_EQ(samples.roundsByProcess, std::vector<std::size_t>{3});
    // Every batch of every round is timed under the guard, the warm-up's too.
    EXPECT_EQ(samples.batches.batches, static_cast<int>(plan.entries.size() * 3 * 4));

    ASSERT_EQ(samples.byEntry.size(), plan.entries.size());
    for (std::size_t e = 0; e < plan.entries.size(); ++e) {
        const PlannedEntry& entry = plan.entries[e];
        const Scripted& line = entry.primitive == 0 ? gentle : everyWay;
        ASSERT_EQ(samples.byEntry[e].size(), entry.points.size());
        for (std::size_t p = 0; p < entry.points.size(); ++p) {
            const PointSamples& point = samples.byEntry[e][p];
            EXPECT_EQ(point.samples.size(), 3U) << entry.label << " the warm-up is left out";
            // Each batch drew its own point's segment, calibration and warm-up included.
            const Segment& segment = entry.points[p].segments.front();
            EXPECT_GE(line.drawn.at(segment), 4L * point.linesPerBatch) << entry.label;
        }
    }
    ASSERT_TRUE(samples.referenceByRound.has_value());
    ASSERT_EQ(samples.referenceByRound->size(), 3U);
    EXPECT_EQ(samples.referenceByRound->front().size(), plan.entries.size() * 3);
}

// A path is drawn whole a call, and its batch counted in lines, a line a segment.
TEST(SweepMeasure, APathIsDrawnWholeAndItsSamplesAreALineASegment) {
    SweepSettings settings = settingsFor(Workload::Polyline);
    settings.lengths = {10, 20};
    const SweepPlan plan = planSweep(settings, {kEveryWay});
    Scripted line;
    const std::vector<LinePrimitive*> lines{&line};
    const SweepSamples samples = measureSweep(
        plan, lines, settings, Meter(), [](auto&) {}, 0);
    for (std::size_t p = 0; p < 2; ++p) {
        const PlannedPoint& point = plan.entries.front().points[p];
        const int linesPerBatch = samples.byEntry.front()[p].linesPerBatch;
        EXPECT_EQ(linesPerBatch % (kPathVertices - 1), 0);
        // Every segment of the path as often as every other (a segment the path takes twice,
        // twice as often): whole paths, never a part.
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

// Samples made to lie on a cost line: 50 + 2 a pixel, the same each round, enough rounds for
// an interval of each median.
constexpr std::size_t kRounds = 9;
SweepSamples onACostLine(const SweepPlan& plan) {
    SweepSamples samples;
    for (const PlannedEntry& entry : plan.entries) {
        std::vector<PointSamples>& points = samples.byEntry.emplace_back();
        for (const PlannedPoint& point : entry.points) {
            const double ns = 50 + 2.0 * pixelsOfLength(point.length);
            points.push_back({100, std::vector<double>(kRounds, ns)});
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

    SweepSamples timed = onACostLine(plan);
    timed.referenceByRound.emplace(kRounds, std::vector<double>{2000, 2000});
    timed.referenceByRound->back() = {2100, 2100};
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
std::vector<SweepSamples> threeProcesses(const SweepPlan& plan) {
    std::vector<SweepSamples> processes;
    for (const double level : {0.98, 1.0, 1.05}) {
        SweepSamples samples = onACostLine(plan);
        for (std::vector<PointSamples>& entry : samples.byEntry) {
            for (PointSamples& point : entry) {
                for (double& sample : point.samples) {
                    sample *= level;
                }
                point.linesPerBatch = static_cast<int>(100 * level);
            }
        }
        // The reference is timed beside every batch of a round.
        std::vector<double> round(plan.entries.size() * plan.entries.front().points.size(), 2000);
        round.front() = 2000 * level;
        samples.referenceByRound.emplace(kRounds, round);
        samples.batches = {20, static_cast<int>(10 * level) - 8, 3, 1,
                           20, static_cast<int>(10 * level) - 8};
        processes.push_back(std::move(samples));
    }
    return processes;
}

TEST(SweepProcesses, PoolProcessAfterProcess) {
    const SweepPlan plan = planSweep(settingsFor(Workload::Gentle), {kGentleOnly, kEveryWay});
    const std::vector<SweepSamples> processes = threeProcesses(plan);
    const SweepSamples all = pooled(processes);
    EXPECT_EQ(all.roundsByProcess, (std::vector<std::size_t>{kRounds, kRounds, kRounds}));
    // 1, 2 and 2 pre-empted: the worst process is the first with the most.
    EXPECT_EQ(all.batches, (BatchTally{60, 5, 9, 3, 20, 2}));
    const PointSamples& point = all.byEntry[1][2];
    ASSERT_EQ(point.samples.size(), 3 * kRounds);
    EXPECT_EQ(point.samples[kRounds], processes[1].byEntry[1][2].samples.front());
    EXPECT_EQ(point.samples.back(), processes[2].byEntry[1][2].samples.back());
    EXPECT_EQ(point.linesPerBatch, 100) << "the processes' median";
    ASSERT_EQ(all.referenceByRound->size(), 3 * kRounds);
    EXPECT_EQ(all.referenceByRound->back().front(), 2000 * 1.05);
}

// What each process hands back comes back whole, and only for the plan it was measured for.
TEST(SweepProcesses, SamplesTravelAsTextAndBack) {
    const SweepPlan plan = planSweep(settingsFor(Workload::Gentle), {kGentleOnly, kEveryWay});
    const SweepSamples sent = threeProcesses(plan).back();
    const SweepSamples received = processSamplesFrom(processSamplesText(sent), plan);
    EXPECT_EQ(received.roundsByProcess, sent.roundsByProcess);
    EXPECT_EQ(received.batches, sent.batches);
    EXPECT_EQ(received.referenceByRound, sent.referenceByRound);
    ASSERT_EQ(received.byEntry.size(), sent.byEntry.size());
    for (std::size_t e = 0; e < sent.byEntry.size(); ++e) {
        for (std::size_t p = 0; p < sent.byEntry[e].size(); ++p) {
            EXPECT_EQ(received.byEntry[e][p].samples, sent.byEntry[e][p].samples);
            EXPECT_EQ(received.byEntry[e][p].linesPerBatch, sent.byEntry[e][p].linesPerBatch);
        }
    }
    const SweepPlan other = planSweep(settingsFor(Workload::Gentle), {kGentleOnly});
    EXPECT_THROW(processSamplesFrom(processSamplesText(sent), other), std::runtime_error);
    EXPECT_THROW(processSamplesFrom("not json", plan), std::runtime_error);
}

// A measuring process's word is taken no further than it could be true: each edit of what it
// handed back is refused in one message, rather than wrapping a count or keeping a time below
// zero.
TEST(SweepProcesses, FiguresNoProcessCouldHaveMeasuredAreRefused) {
    const SweepPlan plan = planSweep(settingsFor(Workload::Gentle), {kGentleOnly, kEveryWay});
    const std::string sent = processSamplesText(threeProcesses(plan).back());
    struct Case {
        const char* what;
        std::function<void(QJsonObject&)> edit;
        const char* message;
    };
    const auto firstPoint = [](QJsonObject& fields, const char* key, const QJsonValue& value) {
        QJsonArray entries = fields["entries"].toArray();
        QJsonArray points = entries[0].toArray();
        QJsonObject point = points[0].toObject();
        point[key] = value;
        points[0] = point;
        entries[0] = points;
        fields["entries"] = entries;
    };
    const Case cases[] = {
        {"no rounds", [](QJsonObject& f) { f["rounds"] = 0; }, "below what it could have"},
        {"batches past an int", [](QJsonObject& f) { f["batches"] = 2147483648.0; },
         "above what it could have"},
        {"no lines a batch", [&](QJsonObject& f) { firstPoint(f, "lines", 0); },
         "below what it could have"},
        {"2^53 lines a batch", [&](QJsonObject& f) { firstPoint(f, "lines", 0x1p53); },
         "above what it could have"},
        {"half a line", [&](QJsonObject& f) { firstPoint(f, "lines", 2.5); },
         "a count that is none"},
        {"a time below zero",
         [&](QJsonObject& f) {
             QJsonArray samples = f["entries"][0][0]["samples"].toArray();
             samples[0] = -1.5;
             firstPoint(f, "samples", samples);
         },
         "a sample that is no time or count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject fields = QJsonDocument::fromJson(QByteArray::fromStdString(sent)).object();
        c.edit(fields);
        const std::string edited = QJsonDocument(fields).toJson().toStdString();
        try {
            processSamplesFrom(edited, plan);
            ADD_FAILURE() << "taken";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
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

TEST(Meter, SaysWhatASampleIsOnce) {
    struct Case {
        Counter counter;
        bool normalise;
        const char* label;
        bool varies;
    };
    for (const Case& c :
         {Case{Counter::Time, false, "ns", true}, Case{Counter::Time, true, "ref", true},
          Case{Counter::Instructions, false, "instructions", false}}) {
        const std::optional<Meter> meter = Meter::of(c.counter, c.normalise);
        ASSERT_TRUE(meter.has_value()) << c.label;
        EXPECT_STREQ(meter->label(), c.label);
        EXPECT_EQ(meter->key("median"), std::string("median_") + c.label);
        EXPECT_EQ(meter->varies(), c.varies) << c.label;
        EXPECT_EQ(meter->normalised(), c.normalise) << c.label;
        EXPECT_EQ(meter->counter(), c.counter) << c.label;
    }
    EXPECT_FALSE(Meter::of(Counter::Instructions, true).has_value()) << "counts need no reference";
    EXPECT_GE(Meter().take([] {}), 0);
    EXPECT_THROW(Meter(Meter::Unit::Instructions).take([] {}), CountError) << "outside callgrind";
}

}  // namespace
}  // namespace zembrat
