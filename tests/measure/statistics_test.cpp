/*
 * Holds the summaries, the median's interval and the Mann-Whitney test to fixed expected values.
 * The interval is checked in two steps, first the ranks that a sample count gives and then the
 * samples standing at those ranks, which shows which step went wrong. Small sets, ties and sets
 * without spread get cases of their own, since the usual formulas break down there.
 */
#include "measure/statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace zembrat {
namespace {

// Known values, worked out by hand and with NumPy and SciPy.
TEST(Statistics, SummariesOfAKnownSet) {
    const std::vector<double> samples{3.1, 2.2, 5.5, 4.0, 9.9, 3.3, 3.0};
    EXPECT_DOUBLE_EQ(median(samples), 3.3);
    EXPECT_DOUBLE_EQ(mean(samples), 4.428571428571429);
    EXPECT_NEAR(*standardDeviation(samples), 2.6240644591385873, 1e-12);
    // Sorted, the set is 2.2, 3.0, 3.1, 3.3, 4.0, 5.5, 9.9. The quantile interpolates at position
    // 0.25 x 6 = 1.5 counted from 0, halfway from 3.0 to 3.1.
    EXPECT_DOUBLE_EQ(quantile(samples, 0.25), 3.05);
    EXPECT_DOUBLE_EQ(quantile(samples, 0.75), 4.75);
    EXPECT_EQ(outlierCount(samples), 1);  // 9.9 lies beyond 4.75 + 1.5 x 1.7
}

TEST(Statistics, EdgeCasesOfSmallSets) {
    const std::vector<double> one{7.5};
    EXPECT_DOUBLE_EQ(median(one), 7.5);
    // The deviation divides by n - 1, which is 0 for one sample, so there is no value.
    EXPECT_FALSE(standardDeviation(one).has_value());
    EXPECT_EQ(outlierCount(one), 0);
    EXPECT_DOUBLE_EQ(median(std::vector<double>{4, 1}), 2.5);
    // The quartiles coincide and the fences fall on 5 itself; a value on a fence is not an
    // outlier.
    EXPECT_EQ(outlierCount(std::vector<double>{5, 5, 5, 5}), 0);
}

TEST(Statistics, MedianIntervalRanksFromTheBinomialDistribution) {
    struct Case {
        std::size_t count;
        std::size_t lower;
        std::size_t upper;
    };
    // Ranks count from 1. With six samples, the smallest and largest enclose the median with
    // probability 1 - 2/64, about 96.9%.
    const Case cases[] = {{6, 1, 6}, {7, 1, 7}, {10, 2, 9}, {20, 6, 15}, {100, 40, 61}};
    for (const Case& c : cases) {
        const auto ranks = medianIntervalRanks(c.count, 0.95);
        ASSERT_TRUE(ranks.has_value()) << c.count;
        EXPECT_EQ(ranks->lower, c.lower) << c.count;
        EXPECT_EQ(ranks->upper, c.upper) << c.count;
    }
    // Even the full range of five samples reaches only 1 - 2/32 = 93.75%, short of 95%.
    for (const std::size_t tooFew : {1, 2, 5}) {
        EXPECT_FALSE(medianIntervalRanks(tooFew, 0.95).has_value()) << tooFew;
    }
}

TEST(Statistics, MedianIntervalIsThoseOrderStatistics) {
    const std::vector<double> samples{10, 1, 9, 2, 8, 3, 7, 4, 6, 5};  // ranks 2 and 9: 2 and 9
    const auto interval = medianInterval95(samples);
    ASSERT_TRUE(interval.has_value());
    EXPECT_EQ(interval->low, 2);
    EXPECT_EQ(interval->high, 9);
    EXPECT_FALSE(medianInterval95(std::vector<double>{1, 2, 3, 4, 5}).has_value());
}

TEST(Statistics, MannWhitneyPValues) {
    struct Case {
        std::vector<double> a;
        std::vector<double> b;
        double p;
    };
    // Five against five can be ranked in 252 ways, and two of them separate the sides completely,
    // hence 2/252 in either direction.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, 2.0 / 252},  // exact: every order but one is likelier
        {{6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, 2.0 / 252},
        {{1, 2, 3}, {1, 2, 3}, 1.0},  // ties: the normal approximation, clipped to 1
        {{1.0, 2.5, 3.1, 4.2, 5.0, 6.3, 7.7, 8.1, 9.4, 10.0},
         {3.3, 4.4, 5.9, 6.1, 8.8, 9.9, 11.2, 12.5, 13.1, 14.0},
         0.07566157214388704},  // more than 8 each: the normal approximation
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(mannWhitneyPValue(c.a, c.b), c.p, 1e-12) << c.a.size() << " by " << c.b.size();
    }
    // With every value tied the rank sum has no variance to divide by, and the answer must be 1.
    EXPECT_EQ(mannWhitneyPValue(std::vector<double>{4, 4}, std::vector<double>{4, 4, 4}), 1.0);
}

}  // namespace
}  // namespace zembrat
