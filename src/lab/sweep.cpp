/*
 * Plans a sweep, times or counts its batches in rounds, and sums the samples up into medians,
 * fits, comparisons and rankings. planSweep makes one entry for each primitive and family that can
 * be drawn, with a point for each length; measureSweep sizes a batch for each point and runs the
 * rounds; summariseSweep turns the samples into results. sweep runs the whole of it, with the
 * measuring itself handed to the caller's step. The plan's order ties the stages together:
 * batches, tasks, samples and results are matched by position alone, entry by entry and point by
 * point, so no stage may reorder them.
 */
#include "lab/sweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "bench/benchmark.h"
#include "measure/json.h"
#include "measure/vector_state.h"
#include "primitives/speed_reference.h"

namespace zembrat {

namespace {

using Clock = std::chrono::steady_clock;

// For points drawn line by line; a path's warm-up is one call.
constexpr int kWarmUpLines = 10;
// The quickest of these timings sizes the batch, as an interruption can only make one longer.
constexpr int kCalibrationTries = 3;

double nanosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// A batch of this many calls: lines drawn in turn from the point's segments, or its path
// drawn whole.
void drawBatch(LinePrimitive& primitive, const PlannedPoint& point, const Stroke& stroke,
               int calls) {
    // One call draws all of the point's paths. Each is a first index and a count into the shared
    // segments, so the segments are not copied while the clock runs.
    if (point.connected) {
        const std::span<const Segment> segments(point.segments);
        for (int i = 0; i < calls; ++i) {
            for (const auto& [first, count] : point.paths) {
                primitive.drawPath(segments.subspan(first, count), stroke);
            }
        }
    } else if (point.segments.size() == 1) {
        primitive.drawRepeatedly(point.segments.front(), stroke, calls);
    } else {
        primitive.drawCycling(point.segments, stroke, calls);
    }
}

// ns per call of such a batch.
double timedBatch(LinePrimitive& primitive, const PlannedPoint& point, const Stroke& stroke,
                  int calls) {
    // The loop inside the primitive is timed along with the lines, and the division spreads the
    // clock's own cost over the batch.
    const Clock::time_point start = Clock::now();
    drawBatch(primitive, point, stroke, calls);
    return nanosecondsSince(start) / calls;
}

// Gives one family without a name where the workload has no axis, so that planSweep's loop over
// families still runs once. Slopes are drawn 1 px wide, and width families leave the slope open.
std::vector<WorkloadFamily> familiesOf(const SweepSettings& settings) {
    std::vector<WorkloadFamily> families;
    switch (familyAxisOf(settings)) {
        case FamilyAxis::Slope:
            for (const Slope& slope : kSlopes) {
                families.push_back({slope, 1, slope.name});
            }
            break;
        case FamilyAxis::Width:
            for (const int width : familyWidths(settings)) {
                families.push_back({std::nullopt, width, std::to_string(width) + " px"});
            }
            break;
        case FamilyAxis::None:
            families.emplace_back();
            break;
    }
    return families;
}

PlannedPoint pointOf(const SweepSettings& settings, const WorkloadFamily& family, int length) {
    const WorkloadSpec& workload = workloadSpec(settings.workload);
    // Each length has a seed of its own, 107 for seed 7 and length 100, which does not depend on
    // the primitive or the family. Entries compared at one length are thus given lines from the
    // same seed.
    const std::uint32_t seed = settings.seed + static_cast<std::uint32_t>(length);
    WorkloadLines lines = workload.lines(length, seed, family, settings.given);
    return {length, std::move(lines.segments), workload.connected, std::move(lines.paths)};
}

// Why an entry cannot draw an entry's segments, or nothing where it can.
std::optional<std::string> whyNot(const Capabilities& can, const PlannedEntry& entry,
                                  const RowPitch& pitch) {
    // Matters only where a pitch was asked for and the entry draws into rows it does not own. At 4
    // bytes a pixel the pitch must be at least 4 * kWidth.
    if (const int row = LinePrimitive::kWidth * can.pixelBytes;
        pitch.asked && !can.ownRows && *pitch.asked < row) {
        return "its rows of " + std::to_string(row) + " bytes do not fit a pitch of " +
               std::to_string(*pitch.asked);
    }
    // Tests every segment at every length: a single one that cannot be drawn leaves the entry out
    // of the whole sweep, not just of that point, so that the entries kept have all the lengths.
    const auto every = [&entry](auto drawable) {
        return std::ranges::all_of(entry.points, [&drawable](const PlannedPoint& point) {
            return std::ranges::all_of(point.segments, drawable);
        });
    };
    if (!every([&can](const Segment& s) { return can.draws(s); })) {
        return "draws gentle segments only";
    }
    if (!can.clips && !every(insideRaster)) {
        return "draws inside the raster only";
    }
    if (std::optional<std::string> why = can.whyNot(entry.stroke)) {
        return why;
    }
    // One such point is enough: the entry's lengths have to be measured in the same way for a fit
    // through them to mean anything.
    const bool oneSegment = std::ranges::any_of(
        entry.points, [](const PlannedPoint& point) { return point.segments.size() == 1; });
    if (can.manyToACall && oneSegment) {
        return "draws many lines a call; one segment repeated would be drawn once a call";
    }
    const bool path = std::ranges::any_of(entry.points, &PlannedPoint::connected);
    if (can.manyToACall && path) {
        return "draws many lines a call; a path is one call already, as for its entry of a line "
               "a call";
    }
    return std::nullopt;
}

// One planned batch: an entry at a point, and what its rounds gave.
struct Batch {
    // An index into the plan's entries; the point below is an index into that entry's points.
    std::size_t entry;
    std::size_t point;
    // Set once by calibration or by countedCalls and the same in every round, so that the rounds'
    // samples can be compared.
    int calls;
    std::vector<double> referenceNs;  // every round's, warm-up first
    BatchTally tally{};
};

// What a batch is called in the progress and in a crash's message: "cairo at 100".
std::string pointLabel(const PlannedEntry& entry, const PlannedPoint& point) {
    return entry.label + " at " + std::to_string(point.length);
}

// The rounds' tasks, one a batch, each drawing its batch and timing the reference beside it.
std::vector<Task> tasksOf(const SweepPlan& plan, std::vector<Batch>& batches,
                          std::span<LinePrimitive* const> lines, const Meter& meter,
                          PreemptionGuard& guard, SpeedReferenceWorkload& reference) {
    // The tasks hold references to the plan, the batches, the meter, the guard and the reference.
    // All of them must outlive the tasks, and batches must not grow once this has run, since
    // growing would move its elements.
    std::vector<Task> tasks;
    for (Batch& batch : batches) {
        const PlannedEntry& entry = plan.entries[batch.entry];
        const PlannedPoint& point = entry.points[batch.point];
        LinePrimitive& line = *lines[entry.primitive];
        const auto draw = [&line, &point, &entry, &batch] {
            drawBatch(line, point, entry.stroke, batch.calls);
        };
        // Samples are per line, not per call: 4 calls of a path point with 1000 lines a call are
        // divided by 4000.
        const int linesDrawn = batch.calls * point.linesPerCall();
        tasks.push_back({pointLabel(entry, point),
                         [&meter, &guard, &reference, &batch, &line, draw, linesDrawn] {
                             if (!meter.varies()) {
                                 // Drawn once uncounted first, so that whatever an entry sets up
                                 // on its first lines (the floor's stores) is not counted.
                                 draw();
                                 return meter.take(draw) / linesDrawn;
                             }
                             // Called before the reference and again before the batch, so that the
                             // vector state left by whatever ran earlier, or by the reference
                             // itself, does not bear on the time that follows.
                             clearUpperVectorState();
                             // Timed in the same task just before the batch, so that both meet the
                             // machine at nearly the same speed. One is kept for each run of the
                             // task, warm-up included, which measureSweep relies on when it drops
                             // the first ones.
                             const double referenceNs = reference.timeNs();
                             batch.referenceNs.push_back(referenceNs);
                             clearUpperVectorState();
                             // The tally gathers over all the batch's rounds. The last argument
                             // lets the guard ask for the CPU time of the process that draws for
                             // the entry.
                             const double ns = guard.take(draw, batch.tally, [&line] {
                                 return line.drawingProcessCpuNs();
                             }) / linesDrawn;
                             return meter.inUnit(ns, referenceNs);
                         },
                         {}});
    }
    return tasks;
}

// Each round's own fit through its samples at every point: what varies from round to round, and
// from process to process, in the fit.
std::vector<CostFit> roundFits(const std::vector<double>& pixels,
                               const std::vector<std::vector<double>>& samples) {
    // Samples are held by point and then by round, and each fit needs one round across all points.
    // There must be at least one point, and as many rounds at each as at the first.
    std::vector<CostFit> fits;
    std::vector<double> round(samples.size());
    for (std::size_t r = 0; r < samples.front().size(); ++r) {
        for (std::size_t point = 0; point < samples.size(); ++point) {
            round[point] = samples[point][r];
        }
        fits.push_back(fitCost(pixels, round));
    }
    return fits;
}

// The spread of the rounds' fits' fixed and per-pixel costs over the processes.
void addSpread(FitSummary& summary, const std::vector<double>& pixels,
               const std::vector<std::vector<double>>& samples,
               const std::vector<std::size_t>& roundsByProcess) {
    std::vector<double> fixed;
    std::vector<double> perPixel;
    for (const CostFit& fit : roundFits(pixels, samples)) {
        fixed.push_back(fit.fixedNs);
        perPixel.push_back(fit.perPixelNs);
    }
    // The fits are in the order of the rounds, process after process, and roundsByProcess says
    // where one process ends and the next begins.
    summary.fixedSpread = spreadComponents(fixed, roundsByProcess);
    summary.perPixelSpread = spreadComponents(perPixel, roundsByProcess);
}

// The median and its interval at each point, over every process's rounds.
void summarisePoints(SweepResult& result, const Resamples& resamples,
                     const std::vector<std::size_t>& roundsByProcess, const Meter& meter) {
    // Samples of several processes stand one after another in a point, so roundsByProcess must add
    // up to their number. The median is over all of them; the process medians and the spread take
    // them apart again.
    for (SweepPoint& point : result.points) {
        point.median = median(point.samples);
        point.processMedians = processMedians(point.samples, roundsByProcess);
        point.spread = spreadComponents(point.samples, roundsByProcess);
        point.ci95 = meter.medianInterval95(point.samples, roundsByProcess, resamples);
    }
}

// The medians of each point, their intervals, and the fit with its bootstrap.
void summarise(SweepResult& result, const Resamples& resamples,
               const std::vector<std::size_t>& roundsByProcess, std::vector<CostFit>& resampled,
               const Meter& meter) {
    summarisePoints(result, resamples, roundsByProcess, meter);
    std::vector<double> pixels;
    std::vector<double> medians;
    std::vector<std::vector<double>> samples;
    for (const SweepPoint& point : result.points) {
        pixels.push_back(point.pixels);
        medians.push_back(point.median);
        samples.push_back(point.samples);
    }
    // Too few points for a line: the medians stand, but result.fit and resampled stay empty, and
    // compareWithDigital passes the entry over.
    if (result.points.size() < kFitMinimumPoints) {
        return;
    }
    // The fit given goes through the medians of the points. The resampled fits below only say how
    // far it may be off.
    const CostFit fit = fitCost(pixels, medians);
    if (resamples.empty()) {
        // Where the meter's samples do not vary there is nothing to resample: the one fit
        // stands for every resample.
        resampled.assign(1, fit);
        result.fit = FitSummary{fit, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        return;
    }
    // Left with the caller as well as used here, since crossover needs each resample's fit and not
    // just the intervals.
    resampled = resampledFits(pixels, samples, resamples);
    std::vector<double> fixed;
    std::vector<double> perPixel;
    for (const CostFit& each : resampled) {
        fixed.push_back(each.fixedNs);
        perPixel.push_back(each.perPixelNs);
    }
    // The two spreads are empty until addSpread fills them in, which is why the fit is set first.
    result.fit = FitSummary{fit, resamples.interval95(fixed), resamples.interval95(perPixel),
                            std::nullopt, std::nullopt};
    addSpread(*result.fit, pixels, samples, roundsByProcess);
}

// Sets againstDigital for each entry with a fit, against the digital method's entry of the same
// family where that has one too. The digital entry is not compared with itself. results and
// resampled must run in step, as one index serves both.
void compareWithDigital(std::vector<SweepResult>& results,
                        const std::vector<std::vector<CostFit>>& resampled,
                        const Resamples& drawnFrom, const std::vector<int>& lengths) {
    const std::string digital = methodName(Method::Digital);
    for (std::size_t i = 0; i < results.size(); ++i) {
        for (std::size_t j = 0; j < results.size(); ++j) {
            const SweepResult& reference = results[j];
            if (i == j || reference.info.name != digital || reference.family != results[i].family ||
                !reference.fit || !results[i].fit) {
                continue;
            }
            // Both lists of fits were drawn from the same resamples, so they can be taken pair by
            // pair. The first and last lengths are handed over as the range's ends, which needs
            // the lengths in ascending order.
            results[i].againstDigital =
                crossover(reference.fit->fit, results[i].fit->fit, resampled[j], resampled[i],
                          drawnFrom, lengths.front(), lengths.back());
        }
    }
}

// A process's share of the sweep's time limit (of what is left of it, for it and the processes
// after it, where there is a deadline), less what its calibration took: the seconds its rounds
// may take. None without a limit.
std::optional<double> roundsBudgetS(const SweepSettings& settings, Clock::time_point started,
                                    std::size_t process) {
    if (!settings.timeLimitS) {
        return std::nullopt;
    }
    // With 40 s left to the deadline, the second of three processes (process 1) gets 40 / 2 = 20
    // s. Without a deadline a limit of 60 s gives each of three 20 s. The divisor is held at 1 or
    // more, so the last process gets what is left.
    const double share = settings.deadline
                             ? std::chrono::duration<double>(*settings.deadline - started).count() /
                                   std::max(1.0, settings.processes - static_cast<double>(process))
                             : *settings.timeLimitS / settings.processes;
    // Takes off the time since started, so this must be called after calibration: 20 s less 2 s of
    // calibrating leaves 18 s for the rounds. The result can be negative where calibration took
    // longer than the share.
    return share - nanosecondsSince(started) * 1e-9;
}

// The measured rounds a process runs whatever the time limit: those its intervals need (one
// process's order statistics need six; over several, each gives a median of two).
int fewestRounds(const SweepSettings& settings) {
    // The rounds asked for still cap it: 4 rounds in one process stay 4, not 6.
    return std::min(settings.rounds, settings.processes > 1 ? 2 : 6);
}

// Calls of a counted batch: enough lines to spread the batch's own cost thin, a set's every
// segment once, a path once.
int countedCalls(const PlannedPoint& point) {
    if (point.connected) {
        return 1;
    }
    return point.segments.size() > 1 ? kRandomSegments : kCountedLines;
}

}  // namespace

// Widths that were asked for take over from the workload's own axis, but only where it draws with
// the stroke asked for; other workloads keep their axis whatever the widths say.
FamilyAxis familyAxisOf(const SweepSettings& settings) {
    const WorkloadSpec& workload = workloadSpec(settings.workload);
    const bool byWidth = workload.stroke == StrokeKind::Asked && !settings.widths.empty();
    return byWidth ? FamilyAxis::Width : workload.families;
}

std::vector<int> familyWidths(const SweepSettings& settings) {
    if (familyAxisOf(settings) != FamilyAxis::Width) {
        return {};
    }
    // The axis can be the workload's own with no widths asked for, and then the default widths are
    // used.
    return settings.widths.empty() ? kWideWidths : settings.widths;
}

// Finds how many calls make a batch of about kBatchTargetNs. It draws a warm-up, doubles a trial
// batch until that can be timed well, and scales the quickest of a few timings to the target. A
// call at a hundredth of the target doubles to 16 calls and gives 100. The primitive is drawn on
// throughout, so this belongs before the rounds.
int calibratedBatch(LinePrimitive& primitive, const PlannedPoint& point, const Stroke& stroke) {
    // A library's first calls can cost a thousand times the later ones (cairo's first stroke
    // sets up its caches): made and thrown away.
    timedBatch(primitive, point, stroke, point.connected ? 1 : kWarmUpLines);
    // One call past the target is a batch of one: timing it again would only cost its time.
    if (timedBatch(primitive, point, stroke, 1) > kBatchTargetNs) {
        return 1;
    }
    int calls = 1;
    // timedBatch gives ns per call, so the product is the trial's whole time. An eighth of the
    // target is long enough to scale from, and the cap ends the doubling for calls too quick to
    // get there.
    while (timedBatch(primitive, point, stroke, calls) * calls < kBatchTargetNs / 8 &&
           calls < (1 << 24)) {
        calls *= 2;
    }
    double nsPerCall = timedBatch(primitive, point, stroke, calls);
    for (int i = 1; i < kCalibrationTries; ++i) {
        nsPerCall = std::min(nsPerCall, timedBatch(primitive, point, stroke, calls));
    }
    // The single call above may have been quicker than these. A call longer than the target stays
    // a batch of one here too, where the floor below would make it kMinimumBatch calls.
    if (nsPerCall > kBatchTargetNs) {
        return 1;
    }
    // A path is a thousand lines a call: a hundred of them would not be a short batch.
    const int fewest = point.connected ? 1 : kMinimumBatch;
    // The quotient is rounded down, and the floor then keeps the batch from being too small or
    // empty.
    return std::max(fewest, static_cast<int>(kBatchTargetNs / nsPerCall));
}

// Needs at least one round, with samples in each. The drift is the range of the rounds' medians as
// a percentage of their middle: medians of 100, 102 and 110 give 100 * 10 / 102, about 9.8. The
// first figure is the median of all samples, not of the rounds' medians.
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

// Goes through the primitives and, within each, the families, so a primitive's entries stand side
// by side, which sharesByPrimitive counts on. An entry that cannot be drawn is left out with its
// reason, and planning goes on with the next.
SweepPlan planSweep(const SweepSettings& settings, const std::vector<PrimitiveInfo>& primitives) {
    const std::vector<WorkloadFamily> families = familiesOf(settings);
    SweepPlan plan;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        const Capabilities& can = primitives[p].capabilities;
        std::vector<std::pair<std::string, std::string>> whys;  // in which family, and why
        for (const WorkloadFamily& family : families) {
            // p is the primitive's index in the list given, which later stages use to find its
            // info, accuracy and drawing object. The stroke is worked out for each primitive, as
            // it depends on whether that one is antialiased.
            PlannedEntry entry{
                p,
                family.name,
                primitives[p].name + (family.name ? " " + *family.name : ""),
                workloadStroke(settings.workload, family.width, can.antialiased, settings.stroke),
                {}};
            for (const int length : settings.lengths) {
                entry.points.push_back(pointOf(settings, family, length));
            }
            // Asked once all the points are there, since the answer depends on every length.
            if (const std::optional<std::string> why = whyNot(can, entry, settings.pitch)) {
                whys.emplace_back(family.slope  ? std::string(" at slope ") + family.slope->name
                                  : family.name ? " at " + *family.name
                                                : "",
                                  *why);
                continue;
            }
            plan.entries.push_back(std::move(entry));
        }
        // Once, where every family left it out for the one reason.
        if (whys.size() == families.size() && std::ranges::all_of(whys, [&whys](const auto& w) {
                return w.second == whys[0].second;
            })) {
            // The first reason is kept without its family, so three slopes refused alike give one
            // line for the primitive and not three.
            whys.erase(whys.begin() + 1, whys.end());
            whys.front().first.clear();
        }
        for (const auto& [where, why] : whys) {
            plan.leftOut.push_back(primitives[p].name + where + ": " + why);
        }
    }
    // Only an empty plan is an error. With some entries left, the others are reported in leftOut.
    if (plan.entries.empty()) {
        throw NothingToSweep(
            "nothing to measure: no primitive asked for can draw this workload's segments");
    }
    return plan;
}

// Runs one process's share of the sweep: calibrates every point, then runs the rounds over all of
// them together, and gives back the samples in the plan's order. lines is indexed by primitive and
// must hold an object for each one the plan uses.
RoundSamples measureSweep(const SweepPlan& plan, std::span<LinePrimitive* const> lines,
                          const SweepSettings& settings, const Meter& meter,
                          const Progress& progress, std::size_t process) {
    // Taken before calibration, so that roundsBudgetS can charge the calibration to this process's
    // share of the limit.
    const auto started = std::chrono::steady_clock::now();
    std::vector<Batch> batches;
    for (std::size_t e = 0; e < plan.entries.size(); ++e) {
        const PlannedEntry& entry = plan.entries[e];
        for (std::size_t p = 0; p < entry.points.size(); ++p) {
            const PlannedPoint& point = entry.points[p];
            const std::string label = pointLabel(entry, point);
            // Lives to the end of the loop's body, so the label stands for as long as the
            // calibration below runs.
            const TimingTask calibrating(label);
            // Only a meter whose samples vary needs a batch of a certain length. A count comes out
            // the same however long it takes, so its batch is sized without timing.
            const int calls = meter.varies()
                                  ? calibratedBatch(*lines[entry.primitive], point, entry.stroke)
                                  : countedCalls(point);
            batches.push_back({e, p, calls, {}});
        }
    }
    SpeedReferenceWorkload reference;
    PreemptionGuard guard(meter);
    // Made only after the loop above has filled batches, because the tasks refer to its elements.
    std::vector<Task> tasks = tasksOf(plan, batches, lines, meter, guard, reference);
    // Each process gets a seed of its own, 7, 8 and 9 for seed 7 and three processes, so their
    // orders differ and yet can be repeated.
    std::mt19937 shuffler(settings.seed + static_cast<std::uint32_t>(process));
    const RoundPlan rounds =
        meter.rounds({settings.warmup, settings.rounds, roundsBudgetS(settings, started, process),
                      fewestRounds(settings)});
    // With a time limit, as many rounds as fit; without, the rounds asked.
    RoundRunner runner(rounds, tasks, progress, [&shuffler](std::vector<std::size_t>& order) {
        std::shuffle(order.begin(), order.end(), shuffler);
    });
    const int measuredRounds =
        runner.run(rounds.timeLimitS ? [] { return true; } : std::function<bool()>());

    // roundsByProcess has one number here, for this process alone, and it is the number of rounds
    // that were run, which a time limit can change.
    RoundSamples samples{{}, {static_cast<std::size_t>(measuredRounds)}, guard.tally()};
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const Batch& batch = batches[b];
        const int linesDrawn =
            batch.calls * plan.entries[batch.entry].points[batch.point].linesPerCall();
        // The warm-up rounds' references are left out with their samples.
        const auto measured =
            batch.referenceNs.begin() +
            std::min(batch.referenceNs.size(), static_cast<std::size_t>(rounds.warmup));
        samples.tasks.push_back({std::move(tasks[b].samples),
                                 {measured, batch.referenceNs.end()},
                                 linesDrawn,
                                 batch.tally.asOneProcess()});
    }
    return samples;
}

// The number of tasks measureSweep makes for this plan: one for each point of each entry.
std::size_t taskCount(const SweepPlan& plan) {
    std::size_t points = 0;
    for (const PlannedEntry& entry : plan.entries) {
        points += entry.points.size();
    }
    return points;
}

// Looks only at the last share, which is enough because planSweep keeps a primitive's entries
// together. Three families of five lengths give one share of 15 tasks; a primitive with no entry
// has no share.
std::vector<PrimitiveShare> sharesByPrimitive(const SweepPlan& plan) {
    std::vector<PrimitiveShare> shares;
    for (const PlannedEntry& entry : plan.entries) {
        if (shares.empty() || shares.back().primitive != entry.primitive) {
            shares.push_back({entry.primitive, 0});
        }
        shares.back().tasks += entry.points.size();
    }
    return shares;
}

// samples is taken by value because the points' samples are moved out of it. It must hold the
// plan's points in order, one task each, with the rounds of every process joined; infos and
// accuracies are indexed by primitive.
SweepOutcome summariseSweep(const SweepPlan& plan, RoundSamples samples,
                            const std::vector<PrimitiveInfo>& primitives,
                            const std::vector<std::optional<Accuracy>>& accuracies,
                            const SweepSettings& settings, const Meter& meter) {
    SweepOutcome outcome{
        {}, {}, std::nullopt, plan.leftOut, samples.roundsByProcess, samples.batches};
    // Drawn once for all entries, so that resample r means the same rounds in each of them. The
    // ratios in the rankings and the crossovers depend on that.
    const Resamples resamples =
        meter.resamples(samples.roundsByProcess, kBootstrapResamples, settings.seed);
    std::size_t task = 0;  // the engine's tasks are the plan's points, entry by entry
    std::vector<std::vector<CostFit>> resampled(plan.entries.size());
    for (std::size_t e = 0; e < plan.entries.size(); ++e) {
        const PlannedEntry& entry = plan.entries[e];
        SweepResult& result = outcome.results.emplace_back();
        result.info = primitives[entry.primitive];
        result.family = entry.family;
        result.stroke = entry.stroke;
        result.accuracy = accuracies[entry.primitive];
        for (std::size_t p = 0; p < entry.points.size(); ++p) {
            TaskSamples& point = samples.tasks[task++];
            result.batches += point.batches;
            const int length = entry.points[p].length;
            // The samples are moved but the references copied, since referenceByRound reads those
            // from samples again below. The median, interval and spread are empty until summarise
            // fills them in.
            SweepPoint& summary =
                result.points.emplace_back(SweepPoint{length,
                                                      linePixels(length, entry.stroke),
                                                      point.batchSize,
                                                      std::move(point.samples),
                                                      point.referenceNs,
                                                      0,
                                                      std::nullopt,
                                                      {},
                                                      std::nullopt});
            // Drawing for X is shared between this process and another, so their CPU times are
            // given apart. Over 10 batches of 100 lines, 0.002 s comes to 2000 ns a line. The test
            // for batches keeps the division from being by zero.
            if (result.info.needsXDisplay && point.batches.batches > 0) {
                const double lines = double(point.batches.batches) * point.batchSize;
                summary.clientCpuNs = 1e9 * point.batches.cpuS / lines;
                summary.serverCpuNs = 1e9 * point.batches.drawingProcessCpuS / lines;
            }
        }
        // Called once the entry has all its points, as the fit goes through them together.
        summarise(result, resamples, samples.roundsByProcess, resampled[e], meter);
    }
    // After the loop, because the digital entry may come later in the plan than those compared
    // with it.
    compareWithDigital(outcome.results, resampled, resamples, settings.lengths);
    // The lengths to rank at are first moved to measured ones, as an entry without a point at a
    // length drops out of its ranking.
    outcome.rankings =
        rankResults(outcome.results, rankingLengths(settings.rankAt, settings.lengths), resamples);
    // Without references there are no rounds to sum up, and speedReference needs at least one, so
    // the reference then stays empty.
    if (const std::vector<std::vector<double>> byRound = referenceByRound(samples);
        !byRound.empty()) {
        outcome.reference = speedReference(byRound);
    }
    return outcome;
}

// Keeps the order, so that an index into the infos is also one into the primitives.
std::vector<PrimitiveInfo> infosOf(const std::vector<PrimitiveEntry>& primitives) {
    std::vector<PrimitiveInfo> infos;
    for (const PrimitiveEntry& primitive : primitives) {
        infos.push_back(primitive.info);
    }
    return infos;
}

// Makes one object for each primitive the plan uses, on first need, and shares it among that
// primitive's families. Those left out are not made and stay null in lines. made.made owns the
// objects and lines points at them, so the two must be kept together.
MadePrimitives makePrimitives(const std::vector<PrimitiveEntry>& primitives, const SweepPlan& plan,
                              const RowPitch& pitch) {
    MadePrimitives made{{}, std::vector<LinePrimitive*>(primitives.size())};
    for (const PlannedEntry& entry : plan.entries) {
        if (made.lines[entry.primitive] == nullptr) {
            made.lines[entry.primitive] =
                made.made.emplace_back(primitives[entry.primitive].make(pitch)).get();
        }
    }
    return made;
}

// Runs a sweep from settings to outcome: plans it, makes the primitives, finds what they draw, has
// measureStep do the measuring, and sums up. The objects in made are used until the end, as their
// pitch is read after the summary.
SweepOutcome sweep(const SweepSettings& settings, const Meter& meter,
                   const std::vector<PrimitiveEntry>& primitives, const MeasureStep& measureStep) {
    const std::vector<PrimitiveInfo> infos = infosOf(primitives);
    const SweepPlan plan = planSweep(settings, infos);
    const MadePrimitives made = makePrimitives(primitives, plan, settings.pitch);
    // What the primitives draw is found before they are measured, so that a time limit is left
    // to the measuring alone.
    std::vector<std::optional<Accuracy>> accuracies;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        // Accuracy is measured only for primitives that were made and whose narrowest stroke is 1;
        // the others get an empty place, which keeps the list in step with the primitives.
        const bool thin = infos[p].capabilities.narrowestStroke == 1;
        accuracies.push_back(made.lines[p] != nullptr && thin
                                 ? std::optional(measureAccuracy(*made.lines[p], infos[p]))
                                 : std::nullopt);
    }
    std::vector<std::optional<StrokePixels>> strokePixels;
    for (const PlannedEntry& entry : plan.entries) {
        // Done for each entry and not each primitive, since one primitive's families may differ in
        // stroke.
        strokePixels.push_back(measureStrokePixels(
            *made.lines[entry.primitive], infos[entry.primitive].capabilities, entry.stroke));
    }
    RoundSamples samples = measureStep(plan, made.lines);
    SweepOutcome outcome =
        summariseSweep(plan, std::move(samples), infos, accuracies, settings, meter);
    // The results are the plan's entries, in order.
    for (std::size_t e = 0; e < plan.entries.size(); ++e) {
        // Added here because summariseSweep is given infos and samples but not the objects that
        // were drawn with.
        outcome.results[e].strokePixels = strokePixels[e];
        outcome.results[e].pitchBytes = made.lines[plan.entries[e].primitive]->pitchBytes();
    }
    return outcome;
}

}  // namespace zembrat
