#include "lab/sweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "bench/benchmark.h"
#include "measure/vector_state.h"
#include "primitives/speed_reference.h"

namespace zembrat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpLines = 10;
constexpr int kCalibrationTries = 3;

double nanosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// A batch of this many lines, drawn in turn from the segments.
void drawBatch(LinePrimitive& primitive, std::span<const Segment> segments, const Stroke& stroke,
               int lines) {
    if (segments.size() == 1) {
        primitive.drawRepeatedly(segments.front(), stroke, lines);
    } else {
        primitive.drawCycling(segments, stroke, lines);
    }
}

// ns per line of such a batch.
double timedBatch(LinePrimitive& primitive, std::span<const Segment> segments, const Stroke& stroke,
                  int lines) {
    const Clock::time_point start = Clock::now();
    drawBatch(primitive, segments, stroke, lines);
    return nanosecondsSince(start) / lines;
}

std::vector<Segment> segmentsOf(const SweepSettings& settings, const std::optional<Slope>& slope,
                                int length) {
    if (settings.workload == Workload::Random) {
        return randomSegments(length, settings.seed + static_cast<std::uint32_t>(length));
    }
    return {slope ? slopeSegment(*slope, length) : gentleSegment(length)};
}

// Why an entry cannot draw an entry's segments, or nothing where it can.
std::optional<std::string> whyNot(const Capabilities& can, const PlannedEntry& entry) {
    const bool drawable = std::ranges::all_of(entry.points, [&can](const PlannedPoint& point) {
        return std::ranges::all_of(point.segments,
                                   [&can](const Segment& s) { return can.draws(s); });
    });
    if (!drawable) {
        return "draws gentle segments only";
    }
    if (!can.draws(entry.stroke)) {
        return "cannot draw this stroke";
    }
    return std::nullopt;
}

// One planned batch: an entry at a point, and what its rounds gave.
struct Batch {
    std::size_t entry;
    std::size_t point;
    int lines;
    std::vector<double> referenceNs;  // every round's, warm-up first
};

// The rounds' tasks, one a batch, each drawing its batch and timing the reference beside it.
std::vector<Task> tasksOf(const SweepPlan& plan, std::vector<Batch>& batches,
                          std::span<LinePrimitive* const> lines, const Meter& meter,
                          SpeedReferenceWorkload& reference) {
    std::vector<Task> tasks;
    for (Batch& batch : batches) {
        const PlannedEntry& entry = plan.entries[batch.entry];
        const PlannedPoint& point = entry.points[batch.point];
        LinePrimitive& line = *lines[entry.primitive];
        const std::span<const Segment> segments(point.segments);
        const auto draw = [&line, segments, &entry, &batch] {
            drawBatch(line, segments, entry.stroke, batch.lines);
        };
        tasks.push_back({entry.label + " at " + std::to_string(point.length),
                         [&meter, &reference, &batch, draw] {
                             if (!meter.varies()) {
                                 // Drawn once uncounted first, so that whatever an entry sets up
                                 // on its first lines (the floor's runs) is not counted.
                                 draw();
                                 return meter.take(draw) / batch.lines;
                             }
                             clearUpperVectorState();
                             const double referenceNs = reference.timeNs();
                             batch.referenceNs.push_back(referenceNs);
                             clearUpperVectorState();
                             const double ns = meter.take(draw) / batch.lines;
                             return meter.normalised() ? ns / referenceNs : ns;
                         },
                         {}});
    }
    return tasks;
}

// The medians of each point, their intervals, and the fit with its bootstrap.
void summarise(SweepResult& result, const Resamples& resamples, std::vector<CostFit>& resampled,
               const Meter& meter) {
    std::vector<double> pixels;
    std::vector<double> medians;
    std::vector<std::vector<double>> samples;
    for (SweepPoint& point : result.points) {
        point.median = median(point.samples);
        point.ci95 = meter.varies() ? medianInterval95(point.samples) : std::nullopt;
        pixels.push_back(point.pixels);
        medians.push_back(point.median);
        samples.push_back(point.samples);
    }
    if (result.points.size() < kFitMinimumPoints) {
        return;
    }
    const CostFit fit = fitCost(pixels, medians);
    if (!meter.varies()) {
        // Counts do not vary: the one fit stands for every resample.
        resampled.assign(1, fit);
        result.fit = FitSummary{fit, std::nullopt, std::nullopt};
        return;
    }
    resampled = resampledFits(pixels, samples, resamples);
    std::vector<double> fixed;
    std::vector<double> perPixel;
    for (const CostFit& each : resampled) {
        fixed.push_back(each.fixedNs);
        perPixel.push_back(each.perPixelNs);
    }
    result.fit = FitSummary{fit, percentileInterval95(fixed), percentileInterval95(perPixel)};
}

void compareWithDigital(std::vector<SweepResult>& results,
                        const std::vector<std::vector<CostFit>>& resampled,
                        const std::vector<int>& lengths) {
    const std::string digital = methodName(Method::Digital);
    for (std::size_t i = 0; i < results.size(); ++i) {
        for (std::size_t j = 0; j < results.size(); ++j) {
            const SweepResult& reference = results[j];
            if (i == j || reference.info.name != digital || reference.slope != results[i].slope ||
                !reference.fit || !results[i].fit) {
                continue;
            }
            results[i].againstDigital =
                crossover(reference.fit->fit, results[i].fit->fit, resampled[j], resampled[i],
                          lengths.front(), lengths.back());
        }
    }
}

}  // namespace

int calibratedBatch(LinePrimitive& primitive, std::span<const Segment> segments,
                    const Stroke& stroke) {
    // A library's first calls can cost a thousand times the later ones (cairo's first stroke
    // sets up its caches): made and thrown away.
    timedBatch(primitive, segments, stroke, kWarmUpLines);
    int lines = 1;
    while (timedBatch(primitive, segments, stroke, lines) * lines < kBatchTargetNs / 8 &&
           lines < (1 << 24)) {
        lines *= 2;
    }
    double nsPerLine = timedBatch(primitive, segments, stroke, lines);
    for (int i = 1; i < kCalibrationTries; ++i) {
        nsPerLine = std::min(nsPerLine, timedBatch(primitive, segments, stroke, lines));
    }
    if (nsPerLine > kBatchTargetNs) {
        return 1;
    }
    return std::max(kMinimumBatch, static_cast<int>(kBatchTargetNs / nsPerLine));
}

SpeedReference speedReference(const std::vector<std::vector<double>>& samplesByRound) {
    std::vector<double> all;
    std::vector<double> roundMedians;
    for (const std::vector<double>& round : samplesByRound) {
        all.insert(all.end(), round.begin(), round.end());
        roundMedians.push_back(median(round));
    }
    const auto [low, high] = std::ranges::minmax(roundMedians);
    const double middle = median(roundMedians);
    return {median(all), low, high, 100 * (high - low) / middle};
}

SweepPlan planSweep(const SweepSettings& settings, const std::vector<PrimitiveInfo>& primitives) {
    std::vector<std::optional<Slope>> families{std::nullopt};
    if (settings.workload == Workload::Slopes) {
        families.assign(kSlopes.begin(), kSlopes.end());
    }
    SweepPlan plan;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        const Capabilities& can = primitives[p].capabilities;
        for (const std::optional<Slope>& slope : families) {
            PlannedEntry entry{p,
                               slope ? std::optional<std::string>(slope->name) : std::nullopt,
                               primitives[p].name + (slope ? std::string(" ") + slope->name : ""),
                               can.plainStroke(),
                               {}};
            for (const int length : settings.lengths) {
                entry.points.push_back({length, segmentsOf(settings, slope, length)});
            }
            if (const std::optional<std::string> why = whyNot(can, entry)) {
                plan.leftOut.push_back(primitives[p].name +
                                       (slope ? std::string(" at slope ") + slope->name : "") +
                                       ": " + *why);
                continue;
            }
            plan.entries.push_back(std::move(entry));
        }
    }
    if (plan.entries.empty()) {
        throw NothingToSweep(
            "nothing to measure: no primitive asked for can draw this workload's segments");
    }
    return plan;
}

SweepSamples measureSweep(const SweepPlan& plan, std::span<LinePrimitive* const> lines,
                          const SweepSettings& settings, const Meter& meter,
                          const Progress& progress) {
    std::vector<Batch> batches;
    for (std::size_t e = 0; e < plan.entries.size(); ++e) {
        const PlannedEntry& entry = plan.entries[e];
        for (std::size_t p = 0; p < entry.points.size(); ++p) {
            const std::vector<Segment>& segments = entry.points[p].segments;
            const int count = meter.varies()
                                  ? calibratedBatch(*lines[entry.primitive], segments, entry.stroke)
                                  : (segments.size() > 1 ? kRandomSegments : kCountedLines);
            batches.push_back({e, p, count, {}});
        }
    }
    SpeedReferenceWorkload reference;
    std::vector<Task> tasks = tasksOf(plan, batches, lines, meter, reference);
    std::mt19937 shuffler(settings.seed);
    const RoundPlan rounds{meter.varies() ? settings.warmup : 0,
                           meter.varies() ? settings.rounds : 1, std::nullopt};
    RoundRunner(rounds, tasks, progress, [&shuffler](std::vector<std::size_t>& order) {
        std::shuffle(order.begin(), order.end(), shuffler);
    }).run();

    SweepSamples samples;
    for (const PlannedEntry& entry : plan.entries) {
        samples.byEntry.emplace_back(entry.points.size());
    }
    // The runner keeps each task's samples with the task, made one a batch.
    for (std::size_t b = 0; b < batches.size(); ++b) {
        samples.byEntry[batches[b].entry][batches[b].point] = {batches[b].lines,
                                                               std::move(tasks[b].samples)};
    }
    if (meter.varies()) {
        auto& byRound = samples.referenceByRound.emplace(static_cast<std::size_t>(rounds.rounds));
        for (const Batch& batch : batches) {
            for (std::size_t r = 0; r < byRound.size(); ++r) {
                byRound[r].push_back(
                    batch.referenceNs[static_cast<std::size_t>(rounds.warmup) + r]);
            }
        }
    }
    return samples;
}

SweepOutcome summariseSweep(const SweepPlan& plan, SweepSamples samples,
                            const std::vector<PrimitiveInfo>& primitives,
                            const std::vector<Accuracy>& accuracies, const SweepSettings& settings,
                            const Meter& meter) {
    SweepOutcome outcome{{}, std::nullopt, plan.leftOut};
    const std::size_t rounds = samples.byEntry.empty() || samples.byEntry.front().empty()
                                   ? 0
                                   : samples.byEntry.front().front().samples.size();
    const Resamples resamples =
        meter.varies() ? drawResamples(rounds, kBootstrapResamples, settings.seed) : Resamples();
    std::vector<std::vector<CostFit>> resampled(plan.entries.size());
    for (std::size_t e = 0; e < plan.entries.size(); ++e) {
        const PlannedEntry& entry = plan.entries[e];
        SweepResult& result = outcome.results.emplace_back();
        result.info = primitives[entry.primitive];
        result.slope = entry.slope;
        result.accuracy = accuracies[entry.primitive];
        for (std::size_t p = 0; p < entry.points.size(); ++p) {
            PointSamples& point = samples.byEntry[e][p];
            const int length = entry.points[p].length;
            result.points.push_back({length, pixelsOfLength(length), point.linesPerBatch,
                                     std::move(point.samples), 0, std::nullopt});
        }
        summarise(result, resamples, resampled[e], meter);
    }
    compareWithDigital(outcome.results, resampled, settings.lengths);
    if (samples.referenceByRound) {
        outcome.reference = speedReference(*samples.referenceByRound);
    }
    return outcome;
}

SweepOutcome sweep(const SweepSettings& settings, const Meter& meter,
                   const std::vector<PrimitiveEntry>& primitives, const Progress& progress) {
    std::vector<PrimitiveInfo> infos;
    for (const PrimitiveEntry& primitive : primitives) {
        infos.push_back(primitive.info);
    }
    const SweepPlan plan = planSweep(settings, infos);
    std::vector<std::unique_ptr<LinePrimitive>> made;
    std::vector<LinePrimitive*> lines;
    for (const PrimitiveEntry& primitive : primitives) {
        lines.push_back(made.emplace_back(primitive.make()).get());
    }
    SweepSamples samples = measureSweep(plan, lines, settings, meter, progress);
    std::vector<Accuracy> accuracies;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        accuracies.push_back(measureAccuracy(*lines[p], infos[p]));
    }
    return summariseSweep(plan, std::move(samples), infos, accuracies, settings, meter);
}

}  // namespace zembrat
