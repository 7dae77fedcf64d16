#include "lab/ranking.h"

#include <gtest/gtest.h>

#include "lab/sweep.h"

namespace zembrat {
namespace {

// An entry whose samples at one length are these, round by round.
SweepResult entry(const std::string& name, std::vector<double> samples) {
    SweepResult result;
    result.info.name = name;
    SweepPoint point{100, 101, 100, std::move(samples), 0, std::nullopt, {}, std::nullopt};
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

}  // namespace
}  // namespace zembrat
