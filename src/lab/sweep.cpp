#include "lab/sweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "bench/benchmark.h"
#include "measure/vector_state.h"
#include "primitives/plain_integer_line.h"

namespace zembrat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpLines = 10;
constexpr int kCalibrationTries = 3;

double nanosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// ns per line of a batch of this many lines, drawn in turn from the segments.
double timedBatch(LinePrimitive& primitive, std::span<const Segment> segments, int lines) {
    const Clock::time_point start = Clock::now();
    if (segments.size() == 1) {
        primitive.drawRepeatedly(segments.front(), lines);
    } else {
        primitive.drawCycling(segments, lines);
    }
    return nanosecondsSince(start) / lines;
}

// The speed reference: the plain loop drawing one fixed segment a few times, a few µs in all,
// on a raster of its own.
class ReferenceWorkload {
public:
    double timeNs() {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kLines; ++i) {
            plainIntegerLine(pixels_.data(), kWidth, 0, 0, kWidth - 1, kRise, 0);
        }
        return nanosecondsSince(start);
    }

private:
    static constexpr int kWidth = 401;
    static constexpr int kRise = 10;
    static constexpr int kLines = 8;
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(kWidth * (kRise + 1));
};

// One primitive in one family of segments: a slope, or the whole workload.
struct Entry {
    std::size_t primitive;
    std::optional<std::string> slope;
    std::vector<std::vector<Segment>> segmentsByPoint;
};

std::vector<Segment> segmentsOf(const SweepSettings& settings, const std::optional<Slope>& slope,
                                int length) {
    if (settings.workload == Workload::Random) {
        return randomSegments(length, settings.seed + static_cast<std::uint32_t>(length));
    }
    return {slope ? slopeSegment(*slope, length) : gentleSegment(length)};
}

// Each primitive once for the gentle and random workloads, once a slope for the slopes one;
// gentle-only primitives only where every segment is gentle.
std::vector<Entry> entriesOf(const SweepSettings& settings,
                             const std::vector<PrimitiveEntry>& primitives,
                             std::vector<std::string>& leftOut) {
    std::vector<std::optional<Slope>> families{std::nullopt};
    if (settings.workload == Workload::Slopes) {
        families.assign(kSlopes.begin(), kSlopes.end());
    }
    std::vector<Entry> entries;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        for (const std::optional<Slope>& slope : families) {
            Entry entry{p, slope ? std::optional<std::string>(slope->name) : std::nullopt, {}};
            for (const int length : settings.lengths) {
                entry.segmentsByPoint.push_back(segmentsOf(settings, slope, length));
            }
            const bool drawable = std::ranges::all_of(entry.segmentsByPoint, [](const auto& all) {
                return std::ranges::all_of(all, isGentle);
            });
            if (primitives[p].info.gentleOnly && !drawable) {
                leftOut.push_back(primitives[p].info.name +
                                  (slope ? std::string(" at slope ") + slope->name : "") +
                                  ": draws gentle segments only");
                continue;
            }
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// The medians of each point, their intervals, and the fit with its bootstrap.
void summarise(SweepResult& result, const Resamples& resamples, std::vector<CostFit>& resampled,
               bool counted) {
    std::vector<double> pixels;
    std::vector<double> medians;
    std::vector<std::vector<double>> samples;
    for (SweepPoint& point : result.points) {
        point.median = median(point.samples);
        point.ci95 = medianInterval95(point.samples);
        pixels.push_back(point.pixels);
        medians.push_back(point.median);
        samples.push_back(point.samples);
    }
    if (result.points.size() < kFitMinimumPoints) {
        return;
    }
    const CostFit fit = fitCost(pixels, medians);
    if (counted) {
        // Counts do not vary: the one fit stands for every resample.
        resampled.assign(1, fit);
        result.fit = FitSummary{fit, std::nullopt, std::nullopt};
        return;
    }
    resampled = resampledFits(pixels, samples, resamples);
    std::vector<double> fixed;
    std::vector<double> perPixel;
    for (const CostFit& fit : resampled) {
        fixed.push_back(fit.fixedNs);
        perPixel.push_back(fit.perPixelNs);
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

int calibratedBatch(LinePrimitive& primitive, std::span<const Segment> segments) {
    // A library's first calls can cost a thousand times the later ones (cairo's first stroke
    // sets up its caches): made and thrown away.
    timedBatch(primitive, segments, kWarmUpLines);
    int lines = 1;
    while (timedBatch(primitive, segments, lines) * lines < kBatchTargetNs / 8 &&
           lines < (1 << 24)) {
        lines *= 2;
    }
    double nsPerLine = timedBatch(primitive, segments, lines);
    for (int i = 1; i < kCalibrationTries; ++i) {
        nsPerLine = std::min(nsPerLine, timedBatch(primitive, segments, lines));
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

SweepOutcome sweep(const SweepSettings& settings, const std::vector<PrimitiveEntry>& primitives,
                   const Progress& progress) {
    SweepOutcome outcome;
    const std::vector<Entry> entries = entriesOf(settings, primitives, outcome.leftOut);
    if (entries.empty()) {
        throw NothingToSweep(
            "nothing to measure: every primitive asked for draws gentle "
            "segments only, and this workload has others");
    }
    std::vector<std::unique_ptr<LinePrimitive>> lines;
    for (const PrimitiveEntry& primitive : primitives) {
        lines.push_back(primitive.make());
    }

    const bool counted = settings.counter == Counter::Instructions;
    ReferenceWorkload reference;
    std::vector<double> referenceSamples;
    std::vector<Task> tasks;
    for (const Entry& entry : entries) {
        SweepResult& result = outcome.results.emplace_back();
        result.info = primitives[entry.primitive].info;
        result.slope = entry.slope;
        LinePrimitive& line = *lines[entry.primitive];
        for (std::size_t i = 0; i < settings.lengths.size(); ++i) {
            const std::vector<Segment>& segments = entry.segmentsByPoint[i];
            const int batch = counted ? (segments.size() > 1 ? kRandomSegments : kCountedLines)
                                      : calibratedBatch(line, segments);
            const int length = settings.lengths[i];
            result.points.push_back({length, pixelsOfLength(length), batch, {}, 0, std::nullopt});
            tasks.push_back({result.info.name + (entry.slope ? " " + *entry.slope : "") + " at " +
                                 std::to_string(length),
                             [&, segments = std::span(segments), batch] {
                                 if (counted) {
                                     return countInstructions(
                                                [&] { timedBatch(line, segments, batch); }) /
                                            batch;
                                 }
                                 clearUpperVectorState();
                                 const double referenceNs = reference.timeNs();
                                 referenceSamples.push_back(referenceNs);
                                 clearUpperVectorState();
                                 const double ns = timedBatch(line, segments, batch);
                                 return settings.normalise ? ns / referenceNs : ns;
                             },
                             {}});
        }
    }

    std::mt19937 shuffler(settings.seed);
    const RoundPlan plan{counted ? 0 : settings.warmup, counted ? 1 : settings.rounds,
                         std::nullopt};
    RoundRunner(plan, tasks, progress, [&shuffler](std::vector<std::size_t>& order) {
        std::shuffle(order.begin(), order.end(), shuffler);
    }).run();

    auto task = tasks.begin();
    const Resamples resamples = counted ? Resamples()
                                        : drawResamples(static_cast<std::size_t>(plan.rounds),
                                                        kBootstrapResamples, settings.seed);
    std::vector<std::vector<CostFit>> resampled(outcome.results.size());
    for (std::size_t r = 0; r < outcome.results.size(); ++r) {
        for (SweepPoint& point : outcome.results[r].points) {
            point.samples = std::move(task++->samples);
        }
        summarise(outcome.results[r], resamples, resampled[r], counted);
    }
    compareWithDigital(outcome.results, resampled, settings.lengths);

    // The reference's timings round by round, the warm-up's left out.
    std::vector<std::vector<double>> referenceByRound;
    for (std::size_t i = static_cast<std::size_t>(plan.warmup) * tasks.size();
         i < referenceSamples.size(); i += tasks.size()) {
        referenceByRound.emplace_back(
            referenceSamples.begin() + static_cast<std::ptrdiff_t>(i),
            referenceSamples.begin() + static_cast<std::ptrdiff_t>(i + tasks.size()));
    }
    if (!counted) {
        outcome.reference = speedReference(referenceByRound);
    }

    for (std::size_t p = 0; p < primitives.size(); ++p) {
        const Accuracy accuracy = measureAccuracy(*lines[p], primitives[p].info);
        for (SweepResult& result : outcome.results) {
            if (result.info.name == primitives[p].info.name) {
                result.accuracy = accuracy;
            }
        }
    }
    return outcome;
}

}  // namespace zembrat
