#include "measure/fit.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zembrat {
namespace {

const std::vector<double> kPixels{2, 3, 6, 11, 21, 51, 101, 201, 401, 801};

std::vector<double> line(double fixed, double perPixel) {
    std::vector<double> ns;
    for (const double p : kPixels) {
        ns.push_back(fixed + perPixel * p);
    }
    return ns;
}

TEST(CostFit, RecoversAnExactLine) {
    const CostFit fit = fitCost(kPixels, line(3, 1.5));
    EXPECT_NEAR(fit.fixedNs, 3, 1e-9);
    EXPECT_NEAR(fit.perPixelNs, 1.5, 1e-12);
    EXPECT_NEAR(fit.maxRelativeResidual, 0, 1e-12);
}

TEST(CostFit, StaysCloseThroughNoise) {
    // Alternately 2% over and under the line: the fixed cost must survive the long lines.
    std::vector<double> ns = line(10, 0.5);
    for (std::size_t i = 0; i < ns.size(); ++i) {
        ns[i] *= i % 2 == 0 ? 1.02 : 0.98;
    }
    const CostFit fit = fitCost(kPixels, ns);
    EXPECT_NEAR(fit.fixedNs, 10, 0.5);
    EXPECT_NEAR(fit.perPixelNs, 0.5, 0.02);
    EXPECT_GT(fit.maxRelativeResidual, 0.01);
    EXPECT_LT(fit.maxRelativeResidual, 0.05);
}

TEST(CostFit, NeverGivesANegativeCost) {
    struct Case {
        const char* what;
        std::vector<double> ns;
        bool flat;  // the per-pixel cost held at zero, else the fixed one
    };
    const Case cases[] = {
        // A cost that barely changes, a little lower on long lines: a free fit slopes down.
        {"falling", {1000, 990, 1010, 980, 1000, 990, 970, 980, 960, 950}, true},
        // Long lines dearer per pixel than short ones: a free fit crosses zero below.
        {"rising", line(-5, 1.0), false},
    };
    for (const Case& c : cases) {
        const CostFit fit = fitCost(kPixels, c.ns);
        EXPECT_GE(fit.fixedNs, 0) << c.what;
        EXPECT_GE(fit.perPixelNs, 0) << c.what;
        EXPECT_EQ(c.flat ? fit.perPixelNs : fit.fixedNs, 0) << c.what;
    }
}

// 15 rounds of samples a point, each off the true cost by a few per cent.
std::vector<std::vector<double>> noisyRounds(double fixed, double perPixel, std::mt19937& random) {
    std::normal_distribution<double> noise(0, 0.04);
    std::vector<std::vector<double>> samples;
    for (const double truth : line(fixed, perPixel)) {
        samples.emplace_back();
        for (int round = 0; round < 15; ++round) {
            samples.back().push_back(truth * std::exp(noise(random)));
        }
    }
    return samples;
}

TEST(CostFit, BootstrapIntervalsCoverTheTrueCostsMostOfTheTime) {
    std::mt19937 random(7);
    int covered = 0;
    for (std::uint32_t trial = 0; trial < 100; ++trial) {
        const std::vector<std::vector<double>> samples = noisyRounds(20, 0.6, random);
        const std::vector<CostFit> fits =
            resampledFits(kPixels, samples, drawResamples({15}, 200, trial));
        std::vector<double> fixed;
        std::vector<double> perPixel;
        for (const CostFit& fit : fits) {
            fixed.push_back(fit.fixedNs);
            perPixel.push_back(fit.perPixelNs);
        }
        const Interval fixedInterval = percentileInterval95(fixed);
        const Interval perPixelInterval = percentileInterval95(perPixel);
        covered += fixedInterval.low <= 20 && 20 <= fixedInterval.high &&
                           perPixelInterval.low <= 0.6 && 0.6 <= perPixelInterval.high
                       ? 1
                       : 0;
    }
    EXPECT_GE(covered, 80) << "of 100 trials";
}

TEST(CostFit, ResamplesAreRoundsDrawnWithReplacementFromASeed) {
    const Resamples first = drawResamples({15}, 50, 3);
    EXPECT_EQ(first, drawResamples({15}, 50, 3));
    EXPECT_NE(first, drawResamples({15}, 50, 4));
    ASSERT_EQ(first.size(), 50U);
    for (const std::vector<std::size_t>& resample : first) {
        ASSERT_EQ(resample.size(), 15U);
        EXPECT_TRUE(std::all_of(resample.begin(), resample.end(),
                                [](std::size_t round) { return round < 15; }));
    }
}

}  // namespace
}  // namespace zembrat
