/*
 * Fits a line of cost against pixels and estimates how far the fit would move had other rounds
 * been measured. fitCost gives the fit of one set of points. For the uncertainty, drawResamples
 * picks rounds at random, resampledFits repeats the fit on the medians of each pick, and
 * Resamples::interval95 turns a figure taken from those fits into an interval. The round numbers
 * drawn index the samples directly, so both must come from the same rounds in the same process
 * order.
 */
#include "measure/fit.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <iterator>
#include <numeric>
#include <random>

namespace zembrat {

namespace {

struct Line {
    double a;
    double b;
};

// The weighted sum of squared residuals of y = a + b x.
double weightedSquares(std::span<const double> x, std::span<const double> y, const Line& line) {
    double sum = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double residual = y[i] - (line.a + line.b * x[i]);
        // Dividing by y squared makes the error relative: 10 off at 200 weighs the same as 1 off
        // at 20. A y of zero would divide by zero.
        sum += residual * residual / (y[i] * y[i]);
    }
    return sum;
}

// The slope comes from distances to the weighted means, and the line passes through those means.
// For (1, 10) and (3, 20) the means are 1.4 and 12, the slope 0.04 / 0.008 = 5 and a = 12 - 5 x
// 1.4 = 5. If all x are the same, sxx is zero and there is no slope.
Line unconstrained(std::span<const double> x, std::span<const double> y) {
    double sumW = 0;
    double sumX = 0;
    double sumY = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double w = 1 / (y[i] * y[i]);
        sumW += w;
        sumX += w * x[i];
        sumY += w * y[i];
    }
    const double meanX = sumX / sumW;
    const double meanY = sumY / sumW;
    double sxx = 0;
    double sxy = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double w = 1 / (y[i] * y[i]);
        sxx += w * (x[i] - meanX) * (x[i] - meanX);
        sxy += w * (x[i] - meanX) * (y[i] - meanY);
    }
    const double slope = sxy / sxx;
    return {meanY - slope * meanX, slope};
}

// The best line with one coefficient held at zero: a constant, or through the origin.
Line constant(std::span<const double> y) {
    double sumW = 0;
    double sumWY = 0;
    for (const double value : y) {
        sumW += 1 / (value * value);
        // The weight times the value, 1 / y^2 x y, is 1 / y. Values 10 and 20 give 0.15 / 0.0125 =
        // 12, nearer the smaller than their mean of 15.
        sumWY += 1 / value;
    }
    return {sumWY / sumW, 0};
}

Line throughOrigin(std::span<const double> x, std::span<const double> y) {
    double sumWXY = 0;
    double sumWXX = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double w = 1 / (y[i] * y[i]);
        sumWXY += w * x[i] * y[i];
        sumWXX += w * x[i] * x[i];
    }
    return {0, sumWXY / sumWXX};
}

double maxRelativeResidual(std::span<const double> x, std::span<const double> y, const Line& line) {
    double worst = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        // Divides by y without taking its absolute value, so y has to be positive.
        worst = std::max(worst, std::abs(y[i] - (line.a + line.b * x[i])) / y[i]);
    }
    return worst;
}

}  // namespace

CostFit fitCost(std::span<const double> pixels, std::span<const double> ns) {
    Line best = unconstrained(pixels, ns);
    // A convex problem: where the free optimum breaks a bound, the bounded one lies on it.
    if (best.a < 0 || best.b < 0) {
        const Line flat = constant(ns);
        const Line origin = throughOrigin(pixels, ns);
        // Points (1, 10) and (2, 30) give a free line with a = -10. The constant 12 leaves squares
        // of 0.40, the line through the origin about 0.08, so the latter is taken. A tie goes to
        // the constant.
        best = weightedSquares(pixels, ns, flat) <= weightedSquares(pixels, ns, origin) ? flat
                                                                                        : origin;
    }
    return {best.a, best.b, maxRelativeResidual(pixels, ns, best)};
}

Resamples drawResamples(const std::vector<std::size_t>& roundsByProcess, std::size_t count,
                        std::uint32_t seed) {
    // Where each process's rounds begin in the common numbering: {5, 3} gives {0, 5, 8}, so round
    // 2 of the second process is 7.
    std::vector<std::size_t> firstRound{0};
    std::partial_sum(roundsByProcess.begin(), roundsByProcess.end(),
                     std::back_inserter(firstRound));
    std::mt19937 generator(seed);
    // Needs at least one process, and below at least one round in each, or the upper bound would
    // wrap around.
    std::uniform_int_distribution<std::size_t> process(0, roundsByProcess.size() - 1);
    Resamples resamples{std::vector<std::vector<std::size_t>>(count), roundsByProcess.size()};
    for (std::vector<std::size_t>& resample : resamples.draws) {
        // A process drawn twice has its rounds drawn anew each time. With unequal counts the
        // resamples differ in length: {5, 3} can give 6, 8 or 10 rounds.
        for (std::size_t drawn = 0; drawn < roundsByProcess.size(); ++drawn) {
            // With one process there is nothing to draw at the first level.
            const std::size_t p = roundsByProcess.size() == 1 ? 0 : process(generator);
            std::uniform_int_distribution<std::size_t> round(0, roundsByProcess[p] - 1);
            for (std::size_t r = 0; r < roundsByProcess[p]; ++r) {
                resample.push_back(firstRound[p] + round(generator));
            }
        }
    }
    return resamples;
}

std::vector<CostFit> resampledFits(std::span<const double> pixels,
                                   const std::vector<std::vector<double>>& samples,
                                   const Resamples& resamples) {
    std::vector<CostFit> fits;
    std::vector<double> medians(samples.size());
    std::vector<double> drawn;
    for (const std::vector<std::size_t>& resample : resamples) {
        for (std::size_t point = 0; point < samples.size(); ++point) {
            drawn.clear();
            // The same rounds are used for every point of a resample, which keeps together what a
            // slow round did to all of them.
            for (const std::size_t round : resample) {
                drawn.push_back(samples[point][round]);
            }
            medians[point] = median(drawn);
        }
        fits.push_back(fitCost(pixels, medians));
    }
    return fits;
}

Interval percentileInterval95(std::vector<double> values) {
    return {quantile(values, 0.025), quantile(values, 0.975)};
}

Interval Resamples::interval95(std::vector<double> values) const {
    // One process would leave Student's t with no degrees of freedom and divide by zero below.
    if (processes < 2) {
        return percentileInterval95(std::move(values));
    }
    const double n = static_cast<double>(processes);
    const boost::math::students_t t(n - 1);
    const double reach =
        std::sqrt(n / (n - 1)) * boost::math::quantile(boost::math::complement(t, 0.025));
    // For five processes reach is 1.118 x 2.776 = 3.10 and the tail about 0.001, so the interval
    // runs from about the 0.1th to the 99.9th percentile. For two, reach is about 18 and the tail
    // practically zero, which asks for the outermost values.
    const double tail = boost::math::cdf(boost::math::normal(), -reach);
    return {quantile(values, tail), quantile(values, 1 - tail)};
}

}  // namespace zembrat
