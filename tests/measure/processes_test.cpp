#include "measure/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>

#include "measure/preemption.h"

namespace zembrat {
namespace {

// Three processes whose levels differ by a few per cent, each with rounds that vary less.
std::vector<double> threeProcesses(const std::vector<double>& levels, std::size_t rounds) {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 0.005);
    std::vector<double> samples;
    for (const double level : levels) {
        for (std::size_t r = 0; r < rounds; ++r) {
            samples.push_back(level * (1 + noise(random)));
        }
    }
    return samples;
}

TEST(TwoLevelResamples, DrawWholeProcessesThenRoundsWithinEach) {
    const std::vector<std::size_t> rounds{4, 6};
    const Resamples resamples = drawResamples(rounds, 400, 9);
    int fromOneProcessOnly = 0;
    for (const std::vector<std::size_t>& resample : resamples) {
        // Each drawn process gives a block of its own rounds, as many as it had.
        std::size_t at = 0;
        std::set<int> drawnProcesses;
        while (at < resample.size()) {
            const int process = resample[at] < 4 ? 0 : 1;
            const std::size_t length = rounds[static_cast<std::size_t>(process)];
            for (std::size_t i = at; i < at + length; ++i) {
                ASSERT_EQ(resample[i] < 4 ? 0 : 1, process) << "a block mixes processes";
            }
            drawnProcesses.insert(process);
            at += length;
        }
        fromOneProcessOnly += drawnProcesses.size() == 1 ? 1 : 0;
    }
    // Both draws the same process half the time.
    EXPECT_GT(fromOneProcessOnly, 150);
    EXPECT_LT(fromOneProcessOnly, 250);
}

TEST(TwoLevelResamples, OneProcessIsTheOneLevelBootstrap) {
    for (const std::vector<std::size_t>& resample : drawResamples({7}, 50, 2)) {
        ASSERT_EQ(resample.size(), 7U);
        EXPECT_TRUE(std::ranges::all_of(resample, [](std::size_t r) { return r < 7; }));
    }
}

// What one process cannot see widens the interval: rounds alone give one far too narrow.
TEST(TwoLevelResamples, MedianIntervalSpansTheProcessesLevels) {
    const std::vector<double> samples = threeProcesses({1.00, 1.04, 0.97}, 15);
    const Interval pooled =
        resampledMedianInterval95(samples, drawResamples({15, 15, 15}, 1000, 4));
    const Interval roundsOnly = resampledMedianInterval95(samples, drawResamples({45}, 1000, 4));
    EXPECT_LE(pooled.low, 0.975);
    EXPECT_GE(pooled.high, 1.035);
    EXPECT_LT(roundsOnly.high - roundsOnly.low, (pooled.high - pooled.low) / 2);
}

// Five processes whose levels scatter by 5% about 1, and rounds as much within each: how often
// the median's interval holds 1, over many such sweeps. The plain
// percentiles hold it less often than they claim; taken further out, about as often.
TEST(TwoLevelResamples, FiveProcessesGiveAnIntervalThatHoldsWhatItClaims) {
    std::mt19937 random(5);
    std::normal_distribution<double> level(0, 0.05);
    std::normal_distribution<double> noise(0, 0.05);
    const std::vector<std::size_t> rounds(5, 12);
    constexpr int kSweeps = 300;
    int expandedHolds = 0;
    int plainHolds = 0;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        std::vector<double> samples;
        for (const std::size_t count : rounds) {
            const double process = std::exp(level(random));
            for (std::size_t r = 0; r < count; ++r) {
                samples.push_back(process * (1 + noise(random)));
            }
        }
        const Resamples resamples = drawResamples(rounds, 1000, static_cast<std::uint32_t>(sweep));
        const std::vector<double> medians = resampledMedians(samples, resamples);
        const Interval expanded = resamples.interval95(medians);
        const Interval plain = percentileInterval95(medians);
        expandedHolds += expanded.low <= 1 && 1 <= expanded.high ? 1 : 0;
        plainHolds += plain.low <= 1 && 1 <= plain.high ? 1 : 0;
    }
    EXPECT_GE(expandedHolds, kSweeps * 93 / 100);
    EXPECT_LE(plainHolds, kSweeps * 90 / 100);
}

TEST(TwoLevelResamples, OneProcessKeepsThePlainPercentiles) {
    std::vector<double> values(101);
    std::iota(values.begin(), values.end(), 0.0);
    const Interval interval = drawResamples({7}, 10, 1).interval95(values);
    EXPECT_DOUBLE_EQ(interval.low, 2.5);
    EXPECT_DOUBLE_EQ(interval.high, 97.5);
}

TEST(ProcessSpread, SeparatesWhatDiffersBetweenProcessesFromRoundNoise) {
    const std::vector<double> apart = threeProcesses({1.00, 1.04, 0.97}, 15);
    const std::optional<SpreadComponents> spread = spreadComponents(apart, {15, 15, 15});
    ASSERT_TRUE(spread);
    EXPECT_NEAR(spread->betweenProcessPct, 3.5, 1.0);
    EXPECT_NEAR(spread->withinProcessPct, 0.5, 0.2);

    const std::vector<double> alike = threeProcesses({1.0, 1.0, 1.0}, 15);
    EXPECT_LT(spreadComponents(alike, {15, 15, 15})->betweenProcessPct, 0.3);

    EXPECT_FALSE(spreadComponents(alike, {45})) << "one process";
    EXPECT_FALSE(spreadComponents(std::span(alike).first(16), {15, 1})) << "a single round";
}

TEST(ProcessMedians, OneForEachProcessInTurn) {
    const std::vector<double> samples{1, 2, 3, 10, 30, 20, 5};
    EXPECT_EQ(processMedians(samples, {3, 3, 1}), (std::vector<double>{2, 20, 5}));
}

TEST(CompareProcesses, NeedsTwoProcessesASideAndSomeSpread) {
    EXPECT_FALSE(compareProcesses(std::vector{1.0}, std::vector{1.0, 1.1}));
    EXPECT_FALSE(compareProcesses(std::vector{1.0, 1.0}, std::vector{2.0, 2.0}));
    const auto slower =
        compareProcesses(std::vector{1.0, 1.01, 0.99}, std::vector{1.1, 1.11, 1.09});
    ASSERT_TRUE(slower);
    EXPECT_NEAR(slower->ratio, 1.1, 0.005);
    EXPECT_LT(slower->ratio95.low, slower->ratio);
    EXPECT_GT(slower->ratio95.low, 1.0);
    EXPECT_LT(slower->pValue, 0.01);
}

// Losing the CPU marks a batch: time on a run queue past 1% of its wall time, however many
// switches put it there. Waiting for another process does not, where the kernel keeps its
// run-queue account, nor the CPU time of the process drawing the lines; where it keeps none, a
// switch or time off the CPU stands in, waiting and all.
TEST(Preemption, TimeOnARunQueueMarksABatchWaitingDoesNot) {
    struct Case {
        BatchAccount batch;
        bool preempted;
    };
    const Case cases[] = {
        {{2.0e6, 2.0e6, 0.0, 0}, false},
        {{2.0e6, 2.0e6, 0.015e6, 0}, false},
        {{2.0e6, 2.0e6, 0.03e6, 0}, true},
        {{2.0e6, 2.0e6, 0.01e6, 1}, false},  // a kernel thread's 10 us
        {{2.0e6, 2.0e6, 0.03e6, 1}, true},
        {{2.0e6, 2.0e6, std::nullopt, 1}, true},
        {{5.0e6, 2.0e6, 0.0, 0}, false},  // 3 ms asleep, waiting for an X server
        {{2.0e6, 1.985e6, std::nullopt, 0}, false},
        {{2.0e6, 1.97e6, std::nullopt, 0}, true},
        {{5.0e6, 2.0e6, std::nullopt, 0}, true},
        // An X server on the batch's CPU, handed lines 40 times: its 3 ms queued the batch.
        {{5.0e6, 2.0e6, 3.0e6, 40, 3.0e6}, false},
        {{5.0e6, 2.0e6, 3.03e6, 40, 3.0e6}, false},
        {{5.0e6, 2.0e6, 3.1e6, 40, 3.0e6}, true},  // and someone else's 0.1 ms
        // The server on another CPU: the batch only slept.
        {{5.0e6, 2.0e6, 0.0, 0, 3.0e6}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wasPreempted(c.batch), c.preempted)
            << c.batch.wallNs << " ns wall, " << c.batch.cpuNs << " ns CPU, "
            << c.batch.runQueueNs.value_or(-1) << " ns queued, " << c.batch.involuntarySwitches
            << " switches";
    }
}

// A pre-empted batch is timed again up to three times, and none is once the reruns have taken a
// quarter of the batches' time: a busy machine cannot make a sweep four times as long.
TEST(Preemption, RerunsAreBoundedByBatchAndByTime) {
    EXPECT_TRUE(mayRerun(1, 0, 2e6));
    EXPECT_TRUE(mayRerun(kMaxReruns, 0, 2e6));
    EXPECT_FALSE(mayRerun(kMaxReruns + 1, 0, 2e6));
    EXPECT_TRUE(mayRerun(1, 0.24e9, 1e9));
    EXPECT_FALSE(mayRerun(1, 0.25e9, 1e9));
    EXPECT_FALSE(mayRerun(1, 0, 0)) << "nothing timed yet, nothing to spend";
}

TEST(Preemption, RerunsAPreemptedBatchAFewTimesAtMost) {
    PreemptionGuard guard{Meter()};
    int runs = 0;
    guard.take([&runs] { ++runs; });
    EXPECT_GE(runs, 1);
    EXPECT_LE(runs, 1 + kMaxReruns);
    EXPECT_EQ(guard.tally().batches, 1);
    EXPECT_EQ(guard.tally().reruns, runs - 1);
    EXPECT_EQ(guard.tally().preempted, runs > 1 ? 1 : 0);
    EXPECT_EQ(guard.tally().worstProcessBatches, 1) << "one process is its own worst";
}

// Another program busy for a few seconds falls on one process of several: the warning looks at
// the worst process, not at the share over all of them.
TEST(Preemption, WarnsWhereOneProcessLostOneBatchInTwenty) {
    const BatchTally calm{100, 5, 5, 0, 100, 5};
    EXPECT_FALSE(preemptionWarning(calm));
    BatchTally all = calm;
    all += BatchTally{100, 6, 9, 1, 100, 6};
    all += calm;
    EXPECT_EQ(all, (BatchTally{300, 16, 19, 1, 100, 6}));
    const std::optional<std::string> warning = preemptionWarning(all);
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("6.0% of the batches of a process (6 of 100; 16 of 300 in all)"),
              std::string::npos)
        << *warning;
    EXPECT_NE(warning->find("1 kept a time with waiting in it"), std::string::npos) << *warning;
}

}  // namespace
}  // namespace zembrat
