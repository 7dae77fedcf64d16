#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "measure/statistics.h"

namespace zembrat {

// ns per line = fixed + perPixel x pixels.
struct CostFit {
    double fixedNs;
    double perPixelNs;
    // How far the furthest point lies from the line, in parts of its own value.
    double maxRelativeResidual;

    double at(double pixels) const { return fixedNs + perPixelNs * pixels; }
};

// A fit needs this many points with different x: with two it passes through both, whatever
// their noise, and says nothing of how well the model holds.
inline constexpr std::size_t kFitMinimumPoints = 3;

// The least-squares fit of y = a + b x with every point weighted by 1 / y^2, so that each
// counts by its relative error (timings from 1 to 800 pixels differ a thousandfold, and plain
// least squares would let the long lines' noise swamp the fixed cost), under a >= 0 and
// b >= 0: a cost cannot be negative. Needs two points with different x and every y above
// zero.
CostFit fitCost(std::span<const double> pixels, std::span<const double> ns);

// Which rounds each bootstrap resample takes, drawn with replacement: drawn once for all the
// fits of a sweep, so that what one round did to every primitive stays together. Where the
// rounds come from several processes (numbered across them, each process's in turn) the draw
// has two levels: as many processes as there were, drawn with replacement, then each drawn
// process's rounds drawn from its own, so that what differs from process to process is in
// every interval.
struct Resamples {
    std::vector<std::vector<std::size_t>> draws;  // the rounds of each resample
    std::size_t processes = 1;                    // drawn from at the first level

    // The 95% interval of a figure computed once for each resample. A percentile interval
    // drawn from a few processes is too narrow: their spread is that of the few, and it
    // takes z's 1.96 where Student's t with processes - 1 degrees of freedom is due (2.78 for
    // five). So the percentiles are taken further out, where a normal distribution widened
    // by sqrt(n / (n - 1)) x t / z would put 2.5%: Hesterberg's expanded percentile
    // interval. With one process the rounds are the level, and the 2.5th and 97.5th stand.
    Interval interval95(std::vector<double> values) const;

    bool empty() const { return draws.empty(); }
    std::size_t size() const { return draws.size(); }
    auto begin() const { return draws.begin(); }
    auto end() const { return draws.end(); }
    bool operator==(const Resamples&) const = default;
};
Resamples drawResamples(const std::vector<std::size_t>& roundsByProcess, std::size_t count,
                        std::uint32_t seed);

// The fit again for every resample: each point's median of the samples of the rounds drawn.
// samples[point][round].
std::vector<CostFit> resampledFits(std::span<const double> pixels,
                                   const std::vector<std::vector<double>>& samples,
                                   const Resamples& resamples);

// The middle 95% of the values: the 2.5th and 97.5th percentiles.
Interval percentileInterval95(std::vector<double> values);

}  // namespace zembrat
