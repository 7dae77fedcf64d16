/*
 * Turns a sweep's results into rankings, one per family and length, each entry placed by its
 * median and by that median's ratio to the fastest. rankResults lists the families and calls
 * rankAt for each length; rankAt takes its contenders in order of median, the first being the
 * fastest, and builds the entries from there. One set of resamples serves all the ratios of a
 * ranking, so an entry and the fastest are compared over the same rounds. The steps within an
 * entry follow a fixed order: the ratio's interval, then its widening for the machine's speed,
 * then the tie with the entry before it.
 */
#include "lab/ranking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <span>

#include "lab/sweep_result.h"
#include "measure/processes.h"

namespace zembrat {

namespace {

// Both pointers lead into the results given to rankResults, so a contender is good only while
// those stay where they are.
struct Contender {
    const SweepResult* result;
    const SweepPoint* point;
};

// A result without a point at this length is left out rather than refused. The stable sort keeps
// equal medians in the order of the results, so that the same input ranks the same way each time.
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
    // Resample r of the entry is divided by resample r of the fastest, so fastestMedians must come
    // from the same resamples. For the fastest itself each ratio is 1, and its interval is 1 to 1.
    std::vector<double> ratios = resampledMedians(entry.samples, resamples);
    for (std::size_t r = 0; r < ratios.size(); ++r) {
        ratios[r] /= fastestMedians[r];
    }
    return resamples.interval95(std::move(ratios));
}

// The entry's ratio to the fastest, round by round, against the reference beside its batch:
// how much of the machine's speed the ratio does not cancel.
void judgeElasticity(RankedEntry& entry, const SweepPoint& point, const SweepPoint& fastest,
                     const Resamples& resamples) {
    // The rounds are paired by index, which needs as many references and fastest samples as the
    // entry has samples. Otherwise the entry keeps no elasticity and is not said to move with
    // speed.
    if (point.referenceNs.size() != point.samples.size() ||
        fastest.samples.size() != point.samples.size() || !entry.timesFastestCi95) {
        return;
    }
    const auto slopeOver = [&](std::span<const std::size_t> rounds) {
        std::vector<double> references;
        std::vector<double> ratios;
        for (const std::size_t r : rounds) {
            references.push_back(point.referenceNs[r]);
            ratios.push_back(point.samples[r] / fastest.samples[r]);
        }
        return elasticity(references, ratios);
    };
    std::vector<std::size_t> every(point.samples.size());
    std::iota(every.begin(), every.end(), std::size_t{0});
    // The slope over every round once is the figure given; the slopes over the resampled rounds
    // serve only for its interval.
    entry.referenceElasticity = slopeOver(every);
    std::vector<double> slopes;
    for (const std::vector<std::size_t>& rounds : resamples) {
        if (const std::optional<double> slope = slopeOver(rounds)) {
            slopes.push_back(*slope);
        }
    }
    // A resample may give no slope. With fewer than half of them left, say 499 of 1000, no
    // interval is drawn, though the elasticity itself stays set.
    if (!entry.referenceElasticity || slopes.size() < resamples.size() / 2) {
        return;
    }
    entry.referenceElasticityCi95 = resamples.interval95(std::move(slopes));
    const auto [quickest, slowest] = std::ranges::minmax(point.referenceNs);
    const double centre = median(point.referenceNs);
    // A power law through the median reference, where it gives timesFastest. With a ratio of 2, an
    // elasticity of 0.5 and a reference 1.21 times the centre, it gives 2 * 1.1 = 2.2.
    const auto ratioAt = [&](double reference) {
        return entry.timesFastest * std::pow(reference / centre, *entry.referenceElasticity);
    };
    Interval& ratio = *entry.timesFastestCi95;
    const auto outside = [&ratio](double value) { return value < ratio.low || value > ratio.high; };
    const bool excludesZero =
        entry.referenceElasticityCi95->low > 0 || entry.referenceElasticityCi95->high < 0;
    // Both are needed: a slope told apart from 0, and an effect over the references timed large
    // enough to leave the interval the rounds gave.
    entry.movesWithSpeed =
        excludesZero && (outside(ratioAt(quickest)) || outside(ratioAt(slowest)));
    if (entry.movesWithSpeed) {
        // What the sweep saw between its phases belongs in the interval: another sweep, in
        // another phase, is to fall inside it.
        ratio = {std::min({ratio.low, ratioAt(quickest), ratioAt(slowest)}),
                 std::max({ratio.high, ratioAt(quickest), ratioAt(slowest)})};
    }
}

// Entries come fastest first, so only the later one's low end is held against the earlier one's
// high end: 1.15 to 1.4 ties with 1.0 to 1.2, while 1.25 to 1.4 does not. Without intervals, only
// equal figures tie.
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
            // Taken from the rounds' interval, before judgeElasticity may widen it: 0.5 to 6 is
            // unsettled at a span of 10, as 6 is over 5.
            entry.unsettled =
                entry.timesFastestCi95->high > kUnsettledSpan * entry.timesFastestCi95->low;
            if (c.point != &fastest) {
                judgeElasticity(entry, *c.point, fastest, resamples);
            }
        }
        // Last, since it reads this entry's interval and the previous one's as judgeElasticity
        // left them.
        entry.tiedWithPrevious = !ranking.entries.empty() && tied(ranking.entries.back(), entry);
        ranking.entries.push_back(std::move(entry));
    }
    return ranking;
}

}  // namespace

// Of two measured lengths equally near, the first in measured is taken: 150 asked of 100 and 200
// gives 100. Two asked lengths with the same nearest give it once, and nothing measured gives
// nothing.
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

// Families keep the order they first appear in, and results without a family form one of their
// own. A family with no point at a length still gets a ranking there, with no entries.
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
