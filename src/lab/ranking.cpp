#include "lab/ranking.h"

#include <algorithm>
#include <cstdlib>

#include "lab/sweep_result.h"
#include "measure/processes.h"

namespace zembrat {

namespace {

struct Contender {
    const SweepResult* result;
    const SweepPoint* point;
};

std::vector<Contender> contendersAt(const std::vector<SweepResult>& results,
                                    const std::optional<std::string>& family, int length) {
    std::vector<Contender> contenders;
    for (const SweepResult& result : results) {
        const auto point = std::ranges::find(result.points, length, &SweepPoint::length);
        if (result.family == family && point != result.points.end()) {
            contenders.push_back({&result, &*point});
        }
    }
    std::ranges::stable_sort(contenders, {}, [](const Contender& c) { return c.point->median; });
    return contenders;
}

// Each resample's median of the entry over the fastest's, from the same rounds, so that what
// a round did to both cancels.
Interval ratioInterval(const SweepPoint& entry, const std::vector<double>& fastestMedians,
                       const Resamples& resamples) {
    std::vector<double> ratios = resampledMedians(entry.samples, resamples);
    for (std::size_t r = 0; r < ratios.size(); ++r) {
        ratios[r] /= fastestMedians[r];
    }
    return percentileInterval95(std::move(ratios));
}

bool tied(const RankedEntry& previous, const RankedEntry& entry) {
    if (!previous.timesFastestCi95 || !entry.timesFastestCi95) {
        return previous.perLine == entry.perLine;
    }
    return entry.timesFastestCi95->low <= previous.timesFastestCi95->high;
}

Ranking rankAt(const std::vector<SweepResult>& results, const std::optional<std::string>& family,
               int length, const Resamples& resamples) {
    const std::vector<Contender> contenders = contendersAt(results, family, length);
    Ranking ranking{family, length, {}};
    if (contenders.empty()) {
        return ranking;
    }
    const SweepPoint& fastest = *contenders.front().point;
    const std::vector<double> fastestMedians = resampledMedians(fastest.samples, resamples);
    for (const Contender& c : contenders) {
        RankedEntry entry{c.result->info.name, c.point->median, c.point->median / fastest.median,
                          std::nullopt, false};
        if (!resamples.empty()) {
            entry.timesFastestCi95 = ratioInterval(*c.point, fastestMedians, resamples);
            entry.unsettled =
                entry.timesFastestCi95->high > kUnsettledSpan * entry.timesFastestCi95->low;
        }
        entry.tiedWithPrevious = !ranking.entries.empty() && tied(ranking.entries.back(), entry);
        ranking.entries.push_back(std::move(entry));
    }
    return ranking;
}

}  // namespace

std::vector<int> rankingLengths(const std::vector<int>& asked, const std::vector<int>& measured) {
    std::vector<int> nearest;
    for (const int length : asked) {
        const auto closest = std::ranges::min_element(
            measured, {}, [length](int m) { return std::abs(m - length); });
        if (closest != measured.end() && std::ranges::find(nearest, *closest) == nearest.end()) {
            nearest.push_back(*closest);
        }
    }
    std::ranges::sort(nearest);
    return nearest;
}

std::vector<Ranking> rankResults(const std::vector<SweepResult>& results,
                                 const std::vector<int>& lengths, const Resamples& resamples) {
    std::vector<std::optional<std::string>> families;
    for (const SweepResult& result : results) {
        if (std::ranges::find(families, result.family) == families.end()) {
            families.push_back(result.family);
        }
    }
    std::vector<Ranking> rankings;
    for (const std::optional<std::string>& family : families) {
        for (const int length : lengths) {
            rankings.push_back(rankAt(results, family, length, resamples));
        }
    }
    return rankings;
}

}  // namespace zembrat
