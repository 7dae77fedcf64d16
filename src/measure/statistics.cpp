#include "measure/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace zembrat {

namespace {

constexpr std::size_t kExactSampleLimit = 8;
constexpr std::size_t kExactPairLimit = 400;

std::vector<double> sorted(std::span<const double> samples) {
    std::vector<double> copy(samples.begin(), samples.end());
    std::sort(copy.begin(), copy.end());
    return copy;
}

double quantileOfSorted(const std::vector<double>& sorted, double q) {
    const double position = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

// P(B = k) for B binomial (n, 1/2), through logarithms so that large n cannot overflow.
double binomialHalfPmf(std::size_t n, std::size_t k) {
    const double count = static_cast<double>(n);
    const double i = static_cast<double>(k);
    return std::exp(std::lgamma(count + 1) - std::lgamma(i + 1) - std::lgamma(count - i + 1) -
                    count * std::log(2.0));
}

// Ranks of the pooled samples, ties sharing their average rank.
struct Ranking {
    double rankSumOfFirst = 0;
    double tieTerm = 0;  // the sum of t^3 - t over groups of t tied values
    bool hasTies = false;
};

Ranking rank(std::span<const double> a, std::span<const double> b) {
    std::vector<std::pair<double, bool>> pooled;  // value, from the first sample
    for (const double value : a) {
        pooled.emplace_back(value, true);
    }
    for (const double value : b) {
        pooled.emplace_back(value, false);
    }
    std::sort(pooled.begin(), pooled.end());
    Ranking ranking;
    for (std::size_t start = 0; start < pooled.size();) {
        std::size_t end = start;
        while (end < pooled.size() && pooled[end].first == pooled[start].first) {
            ++end;
        }
        const double tied = static_cast<double>(end - start);
        const double averageRank = (static_cast<double>(start + end) + 1) / 2;
        for (std::size_t i = start; i < end; ++i) {
            ranking.rankSumOfFirst += pooled[i].second ? averageRank : 0;
        }
        ranking.tieTerm += tied * tied * tied - tied;
        ranking.hasTies = ranking.hasTies || tied > 1;
        start = end;
    }
    return ranking;
}

// How many of the C(m + n, m) orderings give each value of U, built up one sample value at a
// time: a new value of the first sample lies above all n of the second, or the ordering of m
// values with one fewer of the second sample is extended by it.
std::vector<double> exactUCounts(std::size_t m, std::size_t n) {
    // counts[j][u]: orderings of i first and j second values with U = u, for the current i.
    std::vector<std::vector<double>> counts(n + 1, std::vector<double>(1, 1.0));
    for (std::size_t i = 1; i <= m; ++i) {
        std::vector<std::vector<double>> next(n + 1);
        next[0] = {1.0};
        for (std::size_t j = 1; j <= n; ++j) {
            next[j].assign(i * j + 1, 0.0);
            for (std::size_t u = 0; u < counts[j].size(); ++u) {
                next[j][u + j] += counts[j][u];  // the new first-sample value is the largest
            }
            for (std::size_t u = 0; u < next[j - 1].size(); ++u) {
                next[j][u] += next[j - 1][u];  // the largest value is from the second sample
            }
        }
        counts = std::move(next);
    }
    return counts[n];
}

double exactUpperTail(std::size_t m, std::size_t n, double u) {
    const std::vector<double> counts = exactUCounts(m, n);
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    double tail = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        tail += static_cast<double>(k) >= u ? counts[k] : 0;
    }
    return tail / total;
}

double normalUpperTail(double z) {
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

}  // namespace

double median(std::span<const double> samples) {
    return quantile(samples, 0.5);
}

double mean(std::span<const double> samples) {
    return std::accumulate(samples.begin(), samples.end(), 0.0) /
           static_cast<double>(samples.size());
}

std::optional<double> standardDeviation(std::span<const double> samples) {
    if (samples.size() < 2) {
        return std::nullopt;
    }
    const double average = mean(samples);
    double squares = 0;
    for (const double value : samples) {
        squares += (value - average) * (value - average);
    }
    return std::sqrt(squares / static_cast<double>(samples.size() - 1));
}

double quantile(std::span<const double> samples, double q) {
    return quantileOfSorted(sorted(samples), q);
}

int outlierCount(std::span<const double> samples) {
    const std::vector<double> ordered = sorted(samples);
    const double first = quantileOfSorted(ordered, 0.25);
    const double third = quantileOfSorted(ordered, 0.75);
    const double reach = 1.5 * (third - first);
    return static_cast<int>(std::count_if(ordered.begin(), ordered.end(), [&](double value) {
        return value < first - reach || value > third + reach;
    }));
}

std::optional<OrderStatisticRanks> medianIntervalRanks(std::size_t count, double confidence) {
    const double tail = (1 - confidence) / 2;
    // The interval (x_l, x_(n+1-l)) misses the median when fewer than l samples lie below it,
    // or fewer than l above: the widest l whose miss chance stays within the tails.
    std::size_t lower = 0;
    double missBelow = binomialHalfPmf(count, 0);  // P(B <= lower)
    while (lower < count / 2 && missBelow <= tail) {
        ++lower;
        missBelow += binomialHalfPmf(count, lower);
    }
    if (lower == 0) {
        return std::nullopt;
    }
    return OrderStatisticRanks{lower, count + 1 - lower};
}

std::optional<Interval> medianInterval95(std::span<const double> samples) {
    const std::optional<OrderStatisticRanks> ranks = medianIntervalRanks(samples.size(), 0.95);
    if (!ranks) {
        return std::nullopt;
    }
    const std::vector<double> ordered = sorted(samples);
    return Interval{ordered[ranks->lower - 1], ordered[ranks->upper - 1]};
}

double halfWidthPct(const Interval& interval, double median) {
    return 100 * std::max(median - interval.low, interval.high - median) / median;
}

RankComparison mannWhitney(std::span<const double> a, std::span<const double> b) {
    const double m = static_cast<double>(a.size());
    const double n = static_cast<double>(b.size());
    const Ranking ranking = rank(a, b);
    const double uFirst = ranking.rankSumOfFirst - m * (m + 1) / 2;
    const double u = std::max(uFirst, m * n - uFirst);
    // U of the second is m n - U of the first: above half the pairs, the second ranks higher.
    const int side = uFirst < m * n / 2 ? 1 : uFirst > m * n / 2 ? -1 : 0;

    const bool small =
        std::min(a.size(), b.size()) <= kExactSampleLimit && a.size() * b.size() <= kExactPairLimit;
    if (small && !ranking.hasTies) {
        return {std::min(1.0, 2 * exactUpperTail(a.size(), b.size(), u)),
                std::min(1.0, 2 * exactUpperTail(a.size(), b.size(), m * n)), side};
    }
    const double total = m + n;
    const double spread =
        std::sqrt(m * n / 12 * ((total + 1) - ranking.tieTerm / (total * (total - 1))));
    if (spread == 0) {
        return {1.0, 1.0, 0};  // every value the same
    }
    const auto pOf = [&](double statistic) {
        return std::min(1.0, 2 * normalUpperTail((statistic - m * n / 2 - 0.5) / spread));
    };
    // The best the approximation can give is for samples wholly apart, with these ties.
    return {pOf(u), pOf(m * n), side};
}

double mannWhitneyPValue(std::span<const double> a, std::span<const double> b) {
    return mannWhitney(a, b).pValue;
}

// The standard normal distribution's 97.5th percentile: two-sided 95%.
constexpr double kNormalQuantile975 = 1.959963984540054;

std::optional<PairRatio> pairRatio(std::span<const double> a, std::span<const double> b) {
    if (a.size() * b.size() > kMaxRatioPairs) {
        return std::nullopt;
    }
    std::vector<double> ratios;
    ratios.reserve(a.size() * b.size());
    for (const double x : a) {
        for (const double y : b) {
            ratios.push_back(y / x);
        }
    }
    std::ranges::sort(ratios);
    PairRatio result{median(ratios), std::nullopt};
    const double pairs = static_cast<double>(ratios.size());
    const double spread = std::sqrt(pairs * static_cast<double>(a.size() + b.size() + 1) / 12);
    const double k = std::floor(pairs / 2 - kNormalQuantile975 * spread);
    if (k >= 0) {
        const auto low = static_cast<std::size_t>(k);
        result.ci95 = Interval{ratios[low], ratios[ratios.size() - 1 - low]};
    }
    return result;
}

std::optional<double> elasticity(std::span<const double> x, std::span<const double> y) {
    if (x.size() != y.size() || x.size() < 3 || std::ranges::min(x) == std::ranges::max(x)) {
        return std::nullopt;
    }
    std::vector<double> logX;
    std::vector<double> logY;
    for (std::size_t i = 0; i < x.size(); ++i) {
        logX.push_back(std::log(x[i]));
        logY.push_back(std::log(y[i]));
    }
    const double meanX = mean(logX);
    const double meanY = mean(logY);
    double covariance = 0;
    double variance = 0;
    for (std::size_t i = 0; i < logX.size(); ++i) {
        covariance += (logX[i] - meanX) * (logY[i] - meanY);
        variance += (logX[i] - meanX) * (logX[i] - meanX);
    }
    return covariance / variance;
}

std::vector<double> holmAdjusted(std::span<const double> pValues) {
    std::vector<std::size_t> order(pValues.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&pValues](std::size_t i) { return pValues[i]; });
    std::vector<double> adjusted(pValues.size());
    double highest = 0;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const double tests = static_cast<double>(order.size() - rank);
        highest = std::max(highest, std::min(1.0, tests * pValues[order[rank]]));
        adjusted[order[rank]] = highest;
    }
    return adjusted;
}

}  // namespace zembrat
