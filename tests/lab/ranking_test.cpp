#include "lab/ranking.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lab/sweep.h"

namespace zembrat {
namespace {

// An entry whose samples at one length are these, round by round.
SweepResult entry(const std::string& name, std::vector<double> samples,
                  std::vector<double> referenceNs = {}) {
    SweepResult result;
    result.info.name = name;
    SweepPoint point{100, 101,          100, std::move(samples), std::move(referenceNs),
                     0,   std::nullopt, {},  std::nullopt};
    point.median = median(point.samples);
    result.points.push_back(point);
    return result;
}

TEST(Ranking, OrdersFastestFirstAndTiesEntriesWithinEachOthersInterval) {
    // b differs from a by less than a's rounds differ among themselves; c is twice as slow in
    // every round.
    const std::vector<SweepResult> results{
        entry("c", {20, 24, 18, 22, 21, 19, 23, 20}),
        entry("b", {10.2, 12.1, 9.1, 11.2, 10.4, 9.6, 11.4, 10.1}),
        entry("a", {10, 12, 9, 11, 10.5, 9.5, 11.5, 10}),
    };
    const Resamples resamples = drawResamples({8}, 1000, 1);
    const std::vector<Ranking> rankings = rankResults(results, {100}, resamples);
    ASSERT_EQ(rankings.size(), 1U);
    const std::vector<RankedEntry>& entries = rankings[0].entries;
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].primitive, "a");
    EXPECT_EQ(entries[1].primitive, "b");
    EXPECT_EQ(entries[2].primitive, "c");
    EXPECT_DOUBLE_EQ(entries[0].timesFastest, 1);
    EXPECT_FALSE(entries[0].tiedWithPrevious);
    EXPECT_TRUE(entries[1].tiedWithPrevious) << entries[1].timesFastestCi95->low;
    EXPECT_FALSE(entries[2].tiedWithPrevious);
    // Each ratio taken round with round: c's is 2 within a few per cent, though its own
    // rounds spread by a third.
    EXPECT_NEAR(entries[2].timesFastest, 2, 0.1);
    EXPECT_GT(entries[2].timesFastestCi95->low, 1.8);
    EXPECT_LT(entries[2].timesFastestCi95->high, 2.2);
}

// An entry whose rounds range over two orders of magnitude (an X server's, where the server
// runs elsewhere) is ranked all the same, and marked: its place says little.
TEST(Ranking, AnIntervalSpanningMoreThanTenTimesIsMarkedUnsettled) {
    const std::vector<SweepResult> results{
        entry("steady", {10, 11, 10, 12, 10, 11, 10, 11}),
        entry("wild", {60, 95, 900, 70, 8000, 65, 2000, 75}),
    };
    const std::vector<RankedEntry> entries =
        rankResults(results, {100}, drawResamples({8}, 1000, 1))[0].entries;
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_FALSE(entries[0].unsettled);
    EXPECT_EQ(entries[1].primitive, "wild");
    EXPECT_TRUE(entries[1].unsettled)
        << entries[1].timesFastestCi95->low << "-" << entries[1].timesFastestCi95->high;
}

TEST(Ranking, CountsTieOnlyWhereEqualAndHaveNoInterval) {
    const std::vector<SweepResult> results{entry("x", {500}), entry("y", {500}), entry("z", {501})};
    const std::vector<RankedEntry> entries = rankResults(results, {100}, {})[0].entries;
    EXPECT_TRUE(entries[1].tiedWithPrevious);
    EXPECT_FALSE(entries[2].tiedWithPrevious);
    EXPECT_FALSE(entries[2].timesFastestCi95.has_value());
}

TEST(Ranking, IsAtTheMeasuredLengthsNearestThoseAsked) {
    const std::vector<int> measured{1, 2, 5, 10, 20, 50, 100, 200, 400, 800};
    EXPECT_EQ(rankingLengths({10, 100, 800}, measured), (std::vector<int>{10, 100, 800}));
    EXPECT_EQ(rankingLengths({10, 100, 800}, {20, 50}), (std::vector<int>{20, 50}));
    EXPECT_EQ(rankingLengths({700, 3}, measured), (std::vector<int>{2, 800}));
}

TEST(Ranking, RanksEachSlopeApart) {
    std::vector<SweepResult> results{entry("a", {1}), entry("a", {3}), entry("b", {2})};
    results[0].family = "1/8";
    results[1].family = "1";
    results[2].family = "1";
    const std::vector<Ranking> rankings = rankResults(results, {100}, {});
    ASSERT_EQ(rankings.size(), 2U);
    EXPECT_EQ(rankings[0].family, "1/8");
    EXPECT_EQ(rankings[0].entries.size(), 1U);
    EXPECT_EQ(rankings[1].entries[0].primitive, "b");
}

// The machine's speed, round by round, as the speed reference saw it: a slow phase doubles it.
// Where an entry's time moves with it as the fastest's does, the ratio cancels it; where the
// entry slows more than the fastest in the slow rounds, its place depends on the phase, and is
// marked. Neither is marked in a sweep that never left one phase.
TEST(Ranking, MarksAnEntryWhoseRatioMovesWithTheMachinesSpeed) {
    const std::vector<double> reference{1500, 3000, 1550, 2900, 1480, 3100,
                                        1520, 2950, 1510, 3050, 1490, 2980};
    const std::vector<double> noise{1.01, 0.99, 1.02, 0.98, 1.0,  1.01,
                                    0.99, 1.0,  1.02, 0.98, 1.01, 0.99};
    std::vector<double> fastest;
    std::vector<double> cancels;
    std::vector<double> slowsMore;
    for (std::size_t r = 0; r < reference.size(); ++r) {
        const double speed = reference[r] / 1500;
        fastest.push_back(10 * speed);
        cancels.push_back(30 * speed * noise[r]);
        slowsMore.push_back(60 * speed * std::pow(speed, 0.5) * noise[r]);  // elasticity 0.5
    }
    const std::vector<SweepResult> results{entry("fast", fastest, reference),
                                           entry("cancels", cancels, reference),
                                           entry("slows-more", slowsMore, reference)};
    const std::vector<RankedEntry> entries =
        rankResults(results, {100}, drawResamples({6, 6}, 1000, 1))[0].entries;
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_FALSE(entries[0].referenceElasticity) << "the fastest has no ratio of its own";
    EXPECT_EQ(entries[1].primitive, "cancels");
    EXPECT_NEAR(*entries[1].referenceElasticity, 0, 0.05);
    EXPECT_FALSE(entries[1].movesWithSpeed);
    EXPECT_EQ(entries[2].primitive, "slows-more");
    EXPECT_NEAR(*entries[2].referenceElasticity, 0.5, 0.05);
    EXPECT_GT(entries[2].referenceElasticityCi95->low, 0.3);
    EXPECT_TRUE(entries[2].movesWithSpeed);
    // Its interval holds the ratio of either phase: 6 in the quick rounds, 6 x 2^0.5 in the slow.
    EXPECT_LT(entries[2].timesFastestCi95->low, 6.1);
    EXPECT_GT(entries[2].timesFastestCi95->high, 6 * std::sqrt(2) * 0.98);

    // One phase throughout: the same entries, nothing to tell.
    const std::vector<double> steady(reference.size(), 1500);
    const std::vector<RankedEntry> calm =
        rankResults({entry("fast", std::vector<double>(12, 10), steady),
                     entry("slows-more", slowsMore, steady)},
                    {100}, drawResamples({6, 6}, 1000, 1))[0]
            .entries;
    EXPECT_FALSE(calm[1].referenceElasticity) << "a reference that never moved says nothing";
    EXPECT_FALSE(calm[1].movesWithSpeed);
}

}  // namespace
}  // namespace zembrat
