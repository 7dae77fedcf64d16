/*
 * Times every line primitive at every requested length and returns, for each primitive, its
 * points, a fitted cost and an accuracy. A Sweeper first finds how many lines fill a batch for
 * each pair of primitive and length, then runs all pairs once a round in a fresh random order,
 * keeping samples only after the warm-up. Medians, intervals and fits follow when all rounds are
 * over. One index addresses a primitive and its result alike, so those two lists must stay in
 * step.
 */
#include "report/sweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace zembrat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBatchNs = 2e6;
constexpr std::uint32_t kShuffleSeed = 20261214;
constexpr int kStartX = 16;
constexpr int kStartY = 100;
constexpr int kRunPerRow = 40;

double nanosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// ns per line of a batch of this many lines.
double timedBatch(LinePrimitive& primitive, const Segment& segment, int repetitions) {
    const Clock::time_point start = Clock::now();
    primitive.drawRepeatedly(segment, repetitions);
    return nanosecondsSince(start) / repetitions;
}

// Lines in a batch of about kBatchNs: grown from one until a batch lasts a tenth of that.
int batchSize(LinePrimitive& primitive, const Segment& segment) {
    // At 500 ns a line the loop doubles up to 512 lines, the first batch to last 200,000 ns, and
    // the result is 2,000,000 / 500 = 4000. A line slower than a whole batch would truncate to 0,
    // so the size is held to at least one.
    int repetitions = 1;
    double nsPerLine = timedBatch(primitive, segment, repetitions);
    while (nsPerLine * repetitions < kBatchNs / 10) {
        repetitions *= 2;
        nsPerLine = timedBatch(primitive, segment, repetitions);
    }
    return std::max(1, static_cast<int>(kBatchNs / nsPerLine));
}

struct Batch {
    std::size_t primitive;
    std::size_t point;
    int repetitions;
};

class Sweeper {
public:
    Sweeper(const SweepSettings& settings, const std::vector<PrimitiveEntry>& entries,
            const Progress& progress)
        : settings_(settings), progress_(progress) {
        for (const PrimitiveEntry& entry : entries) {
            primitives_.push_back(entry.make());
            results_.push_back({entry.info, {}, {}, std::nullopt, {}});
            for (const int length : settings.lengths) {
                // The line never climbs more than it runs, so it has one pixel in each column,
                // both ends included: 41 for length 40.
                results_.back().points.push_back({length, length + 1, {}, 0, std::nullopt});
            }
        }
    }

    std::vector<SweepResult> run() {
        std::vector<Batch> batches = plan();
        std::mt19937 shuffler(kShuffleSeed);
        const int rounds = settings_.warmup + settings_.rounds;
        for (int round = 1; round <= rounds; ++round) {
            // A new order each round keeps a slow drift of the machine from falling on the same
            // primitive or length every time.
            std::shuffle(batches.begin(), batches.end(), shuffler);
            for (std::size_t i = 0; i < batches.size(); ++i) {
                runBatch(batches[i], round > settings_.warmup);
                tell(round, batches[i], (static_cast<double>(i) + 1) / batches.size());
            }
        }
        summarise();
        // Moving leaves results_ spent, so a Sweeper can run only once.
        return std::move(results_);
    }

private:
    std::vector<Batch> plan() {
        std::vector<Batch> batches;
        for (std::size_t p = 0; p < primitives_.size(); ++p) {
            for (std::size_t i = 0; i < settings_.lengths.size(); ++i) {
                batches.push_back(
                    {p, i, batchSize(*primitives_[p], sweepSegment(settings_.lengths[i]))});
            }
        }
        return batches;
    }

    void runBatch(const Batch& batch, bool kept) {
        SweepPoint& point = results_[batch.primitive].points[batch.point];
        const double ns = timedBatch(*primitives_[batch.primitive], sweepSegment(point.length),
                                     batch.repetitions);
        if (kept) {
            point.samplesNs.push_back(ns);
        }
    }

    void tell(int round, const Batch& batch, double fractionOfRound) const {
        const int rounds = settings_.warmup + settings_.rounds;
        // Halfway through round 2 of 4, done is 1.5 / 4 = 0.375; after 3 s that predicts 3 / 0.375
        // - 3 = 5 s to go. The fraction counts the batch just finished, so done is never zero as a
        // divisor.
        const double done = (round - 1 + fractionOfRound) / rounds;
        const double elapsed = nanosecondsSince(start_) / 1e9;
        const SweepResult& result = results_[batch.primitive];
        progress_({round, settings_.warmup, rounds,
                   result.info.name + " at " + std::to_string(result.points[batch.point].length),
                   done, elapsed / done - elapsed});
    }

    void summarise() {
        for (SweepResult& result : results_) {
            std::vector<double> pixels;
            std::vector<double> medians;
            for (SweepPoint& point : result.points) {
                point.medianNs = median(point.samplesNs);
                point.ci95Ns = medianInterval95(point.samplesNs);
                pixels.push_back(point.pixels);
                medians.push_back(point.medianNs);
            }
            result.fit = fitCost(pixels, medians);
        }
        // All fits must exist by now, as each is compared with the one named digital. Without that
        // entry, and for digital itself, digitalFasterAbove stays empty.
        const auto digital = std::find_if(results_.begin(), results_.end(),
                                          [](const auto& r) { return r.info.name == "digital"; });
        for (std::size_t i = 0; i < results_.size(); ++i) {
            SweepResult& result = results_[i];
            if (digital != results_.end() && &result != &*digital) {
                result.digitalFasterAbove = fasterAbove(digital->fit, result.fit);
            }
            // The timed batches have drawn on this surface, so it is cleared to leave the accuracy
            // line alone in the coverage.
            primitives_[i]->clear();
            primitives_[i]->draw(kAccuracySegment);
            result.accuracy = accuracyOf(primitives_[i]->coverage(), kAccuracySegment);
        }
    }

    const SweepSettings& settings_;
    const Progress& progress_;
    std::vector<std::unique_ptr<LinePrimitive>> primitives_;
    std::vector<SweepResult> results_;
    Clock::time_point start_ = Clock::now();
};

}  // namespace

Segment sweepSegment(int length) {
    // One row for about 40 pixels along, but at least one: 100 gives 2.5, rounded away from zero
    // to 3, and 10 gives 0.25, lifted from 0 to 1.
    const int rise = std::max(1, static_cast<int>(std::lround(length / double(kRunPerRow))));
    return {kStartX, kStartY, kStartX + length, kStartY + rise};
}

std::vector<SweepResult> sweep(const SweepSettings& settings,
                               const std::vector<PrimitiveEntry>& primitives,
                               const Progress& progress) {
    return Sweeper(settings, primitives, progress).run();
}

}  // namespace zembrat
