#include "report/measurement.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace zembrat {

namespace {

constexpr std::array kMethods{Method::Traditional, Method::Real, Method::Digital};
constexpr std::size_t kTraditional = 0;  // its place in kMethods
constexpr std::array kModes{false, true};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double timedRunMs(Benchmark& benchmark, Method method, bool shortLines) {
    const auto start = std::chrono::steady_clock::now();
    benchmark.run(method, shortLines);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

Measurement summarise(Method method, bool shortLines, const std::vector<double>& runsMs,
                      double traditionalMedianMs) {
    const RunPlan plan = runPlan(method, shortLines);
    const std::int32_t pixels = pixelsPerRepetition(method, plan.segment);
    const double medianMs = median(runsMs);
    const double totalPixels = static_cast<double>(plan.repetitions) * pixels;
    const auto [minMs, maxMs] = std::minmax_element(runsMs.begin(), runsMs.end());
    return {method,
            shortLines,
            plan.repetitions,
            pixels,
            medianMs,
            *minMs,
            *maxMs,
            medianMs * 1e6 / totalPixels,
            traditionalMedianMs / medianMs};
}

}  // namespace

std::vector<Measurement> measure(Benchmark& benchmark, int rounds, const Progress& progress) {
    std::array<std::array<std::vector<double>, kModes.size()>, kMethods.size()> runsMs;
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t mode = 0; mode < kModes.size(); ++mode) {
            for (std::size_t method = 0; method < kMethods.size(); ++method) {
                progress(round, kMethods[method], kModes[mode]);
                runsMs[method][mode].push_back(
                    timedRunMs(benchmark, kMethods[method], kModes[mode]));
            }
        }
    }

    std::vector<Measurement> measurements;
    for (std::size_t method = 0; method < kMethods.size(); ++method) {
        for (std::size_t mode = 0; mode < kModes.size(); ++mode) {
            const double traditionalMedianMs = median(runsMs[kTraditional][mode]);
            measurements.push_back(summarise(kMethods[method], kModes[mode], runsMs[method][mode],
                                             traditionalMedianMs));
        }
    }
    return measurements;
}

const char* methodName(Method method) {
    switch (method) {
        case Method::Traditional:
            return "traditional";
        case Method::Real:
            return "real";
        case Method::Digital:
            return "digital";
    }
    return "unknown";
}

const char* modeName(bool shortLines) {
    return shortLines ? "short" : "long";
}

}  // namespace zembrat
