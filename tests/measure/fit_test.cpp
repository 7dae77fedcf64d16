#include "measure/fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace zembrat {
namespace {

TEST(CostFit, RecoversAnExactLine) {
    const std::vector<double> pixels{2, 3, 6, 11, 101, 801};
    std::vector<double> ns;
    for (const double p : pixels) {
        ns.push_back(3 + 1.5 * p);
    }
    const CostFit fit = fitCost(pixels, ns);
    EXPECT_NEAR(fit.fixedNs, 3, 1e-9);
    EXPECT_NEAR(fit.perPixelNs, 1.5, 1e-12);
    EXPECT_NEAR(fit.r2, 1, 1e-12);
}

TEST(CostFit, StaysCloseThroughNoise) {
    // Alternately 2% over and under the line: the fixed cost must survive the long lines.
    const std::vector<double> pixels{2, 3, 6, 11, 21, 51, 101, 201, 401, 801};
    std::vector<double> ns;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ns.push_back((10 + 0.5 * pixels[i]) * (i % 2 == 0 ? 1.02 : 0.98));
    }
    const CostFit fit = fitCost(pixels, ns);
    EXPECT_NEAR(fit.fixedNs, 10, 0.5);
    EXPECT_NEAR(fit.perPixelNs, 0.5, 0.02);
    EXPECT_GT(fit.r2, 0.99);
    EXPECT_LT(fit.r2, 1);
}

}  // namespace
}  // namespace zembrat
