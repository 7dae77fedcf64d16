#include "lab/sweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "bench/benchmark.h"

namespace zembrat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBatchNs = 2e6;
constexpr std::uint32_t kShuffleSeed = 20261214;
constexpr int kStartX = 16;
constexpr int kStartY = 100;
constexpr int kRunPerRow = 40;

// ns per line of a batch of this many lines.
double timedBatch(LinePrimitive& primitive, const Segment& segment, int repetitions) {
    const Clock::time_point start = Clock::now();
    primitive.drawRepeatedly(segment, repetitions);
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return elapsed.count() / repetitions;
}

// Lines in a batch of about kBatchNs: grown from one until a batch lasts a tenth of that.
int batchSize(LinePrimitive& primitive, const Segment& segment) {
    int repetitions = 1;
    double nsPerLine = timedBatch(primitive, segment, repetitions);
    while (nsPerLine * repetitions < kBatchNs / 10) {
        repetitions *= 2;
        nsPerLine = timedBatch(primitive, segment, repetitions);
    }
    return std::max(1, static_cast<int>(kBatchNs / nsPerLine));
}

SweepResult emptyResult(const PrimitiveInfo& info, const std::vector<int>& lengths) {
    SweepResult result{
        .info = info, .points = {}, .fit = {}, .digitalFasterAbove = {}, .accuracy = {}};
    for (const int length : lengths) {
        result.points.push_back({.length = length,
                                 .pixels = pixelsOfLength(length),
                                 .samplesNs = {},
                                 .medianNs = 0,
                                 .ci95Ns = std::nullopt});
    }
    return result;
}

// A task a point: a batch of the primitive's lines at that length, timed per line.
std::vector<Task> tasksOf(const std::vector<std::unique_ptr<LinePrimitive>>& primitives,
                          const std::vector<SweepResult>& results) {
    std::vector<Task> tasks;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        LinePrimitive& primitive = *primitives[p];
        for (const SweepPoint& point : results[p].points) {
            const Segment segment = sweepSegment(point.length);
            const int repetitions = batchSize(primitive, segment);
            tasks.push_back({results[p].info.name + " at " + std::to_string(point.length),
                             [&primitive, segment, repetitions] {
                                 return timedBatch(primitive, segment, repetitions);
                             },
                             {}});
        }
    }
    return tasks;
}

void summarise(SweepResult& result) {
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

Accuracy accuracyOf(LinePrimitive& primitive) {
    const Segment segment = accuracySegment();
    primitive.clear();
    primitive.draw(segment);
    return accuracyOf(primitive.coverage(), segment);
}

}  // namespace

Segment sweepSegment(int length) {
    const int rise = std::max(1, static_cast<int>(std::lround(length / double(kRunPerRow))));
    return {kStartX, kStartY, kStartX + length, kStartY + rise};
}

Segment accuracySegment() {
    const TestSegment s = runPlan(Method::Digital, false).segment;
    return {s.x1, s.y1, s.x2, s.y2};
}

std::vector<SweepResult> sweep(const SweepSettings& settings,
                               const std::vector<PrimitiveEntry>& primitives,
                               const Progress& progress) {
    std::vector<std::unique_ptr<LinePrimitive>> lines;
    std::vector<SweepResult> results;
    for (const PrimitiveEntry& entry : primitives) {
        lines.push_back(entry.make());
        results.push_back(emptyResult(entry.info, settings.lengths));
    }

    std::vector<Task> tasks = tasksOf(lines, results);
    std::mt19937 shuffler(kShuffleSeed);
    RoundRunner(RoundPlan{settings.warmup, settings.rounds, std::nullopt}, tasks, progress,
                [&shuffler](std::vector<std::size_t>& order) {
                    std::shuffle(order.begin(), order.end(), shuffler);
                })
        .run();

    auto task = tasks.begin();
    for (SweepResult& result : results) {
        for (SweepPoint& point : result.points) {
            point.samplesNs = std::move(task++->samples);
        }
        summarise(result);
    }
    const auto digital = std::ranges::find(results, std::string(methodName(Method::Digital)),
                                           [](const SweepResult& r) { return r.info.name; });
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (digital != results.end() && i != static_cast<std::size_t>(digital - results.begin())) {
            results[i].digitalFasterAbove = fasterAbove(digital->fit, results[i].fit);
        }
        results[i].accuracy = accuracyOf(*lines[i]);
    }
    return results;
}

}  // namespace zembrat
