#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace zembrat {

// The small statistics the report gives for a set of timings. Each takes the samples in any
// order and none of them is defined for an empty set.

double median(std::span<const double> samples);
double mean(std::span<const double> samples);
// With n - 1 in the denominator; none for a single sample.
std::optional<double> standardDeviation(std::span<const double> samples);

// The q-quantile by linear interpolation between the closest ranks (NumPy's default).
double quantile(std::span<const double> samples, double q);

// Samples further than 1.5 interquartile ranges below the first or above the third quartile.
int outlierCount(std::span<const double> samples);

// Order statistics (1-based ranks) that bound the median with at least the given confidence,
// without assuming any distribution: the number of samples below the median is binomial
// (n, 1/2). The narrowest symmetric pair; none when even the minimum and maximum fall short,
// which for 95% means fewer than 6 samples.
struct OrderStatisticRanks {
    std::size_t lower;
    std::size_t upper;
};
std::optional<OrderStatisticRanks> medianIntervalRanks(std::size_t count, double confidence);

struct Interval {
    double low;
    double high;
};
std::optional<Interval> medianInterval95(std::span<const double> samples);
// The fewest samples that have one.
inline constexpr int kRoundsForAnInterval = 6;

// The interval's wider side from the median, in per cent of the median.
double halfWidthPct(const Interval& interval, double median);

// The two-sided p-value of the Mann-Whitney U test that the two samples come from the same
// distribution. Exact where one sample has at most 8 values, neither has ties and the exact
// distribution is small (at most 400 pairs); otherwise the normal approximation with tie and
// continuity corrections. This is SciPy's choice, but for the cap on the exact distribution.
double mannWhitneyPValue(std::span<const double> a, std::span<const double> b);

// The same test, with what a verdict needs besides the p-value: which way the second sample
// lies from the first by rank (the side of its U statistic: +1 higher, -1 lower, 0 neither),
// and the smallest p-value the method used (exact, or the approximation with these ties) could
// give these samples at all, which is that of the two lying wholly apart.
struct RankComparison {
    double pValue;
    double smallestPValue;
    int side;
};
RankComparison mannWhitney(std::span<const double> a, std::span<const double> b);

// The Hodges-Lehmann estimate of how many times the first sample the second is: the median of
// b / a over every pair. It lies on the side of 1 that the rank test's U says. Its 95% interval
// is Moses's, the rank test's own: the ratios of the pairs between the k-th from either end,
// k from U's critical value (by the normal approximation, without ties); none where too few
// pairs reach it. None past kMaxRatioPairs pairs, whose list would not fit a modest memory.
inline constexpr std::size_t kMaxRatioPairs = 10'000'000;
struct PairRatio {
    double estimate;
    std::optional<Interval> ci95;
};
std::optional<PairRatio> pairRatio(std::span<const double> a, std::span<const double> b);

// Holm's step-down adjustment of p-values tested together: the smallest times the number of
// tests, the next times one fewer, each at least the one before it and at most 1. A result
// whose adjusted p lies below alpha is significant with the chance of any false one among all
// of them below alpha, whatever the tests' dependence. In the order given.
std::vector<double> holmAdjusted(std::span<const double> pValues);

// How y moves with x: the least-squares slope of log y on log x, by how many per cent y
// changes for one per cent of x. None for fewer than three pairs, or x that does not vary.
// Every value above zero.
std::optional<double> elasticity(std::span<const double> x, std::span<const double> y);

}  // namespace zembrat
