/*
 * Feeds saved timing figures to disagreement, which answers with nothing when they fit together
 * and otherwise with a sentence naming a fault. Where samples are present, the medians are
 * recomputed from them, process by process and then over all. Without samples, the checks fall
 * back on the number of process medians and the range they span. The table changes one thing at a
 * time in a consistent set of nine samples.
 */
#include "report/saved_figures.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

using Rounds = std::optional<std::vector<std::size_t>>;

// Three processes of three rounds: medians 2, 5 and 8; all nine's median 5.
const std::vector<double> kNine{1, 2, 3, 4, 5, 6, 7, 8, 9};
// Cuts kNine, in order, into 1 to 3, 4 to 6 and 7 to 9.
const std::vector<std::size_t> kThreeByThree{3, 3, 3};

TEST(SavedFigures, RowsHoldTogetherOnlyWhereEveryFigureFollowsFromTheSamples) {
    struct Case {
        const char* name;
        SavedFigures figures;
        Rounds rounds;
        std::optional<std::string> fault;
    };
    // 2048 processes of 2^53 rounds, and one of nine: the sum wraps round to nine.
    std::vector<std::size_t> wrapping(2048, std::size_t{1} << 53);
    // 2048 times 2^53 is 2^64, which is 0 in a 64-bit size_t, so adding 9 makes the total agree
    // with the nine samples. Comparing totals is therefore not enough: each count has to be held
    // against the samples there are, or the first process would be read far past their end.
    wrapping.push_back(9);
    std::vector<double> lastProcessSlower = kNine;
    lastProcessSlower[8] = 90;  // its median, and all nine's, unchanged
    // The expected sentence also fixes which fault is named first. With all samples at 50 the
    // overall median is wrong too, but process 0 is reported. Differences of one part in 10^12 are
    // accepted as rounding. Without samples a median of 6 passes although the middle process
    // median is 5, because the median of pooled samples need only lie between the lowest and
    // highest process medians, here 2 and 8; 9 does not.
    const Case cases[] = {
        {"as written", {kNine, {2, 5, 8}, 5}, kThreeByThree, std::nullopt},
        {"a rounding off",
         {kNine, {2, 5 * (1 + 1e-12), 8}, 5 * (1 - 1e-12)},
         kThreeByThree,
         std::nullopt},
        {"a sample that moves no median",
         {lastProcessSlower, {2, 5, 8}, 5},
         kThreeByThree,
         std::nullopt},
        {"one process, its median left out", {kNine, {}, 5}, std::nullopt, std::nullopt},
        {"one process, its median given", {kNine, {5}, 5}, Rounds{{9}}, std::nullopt},
        {"samples scaled",
         {std::vector<double>(9, 50), {2, 5, 8}, 5},
         kThreeByThree,
         "its process_medians_ms[0] is not the median of that process's samples_ms"},
        {"process medians scaled",
         {kNine, {2, 50, 8}, 5},
         kThreeByThree,
         "its process_medians_ms[1] is not the median of that process's samples_ms"},
        {"a process's samples removed",
         {std::vector<double>{1, 2, 3, 4, 5, 6}, {2, 5, 8}, 5},
         kThreeByThree,
         "it has 6 samples where rounds_by_process makes 9"},
        {"counts that wrap round to the samples' number",
         {kNine, {2, 5, 8}, 5},
         wrapping,
         "it has 9 samples where rounds_by_process gives one process more"},
        {"a process median removed",
         {kNine, {2, 5}, 5},
         kThreeByThree,
         "it has 2 process medians for 3 processes"},
        {"the median altered",
         {kNine, {2, 5, 8}, 6},
         kThreeByThree,
         "its median_ms is not the median of its samples_ms"},
        {"one process, another median",
         {kNine, {}, 4},
         std::nullopt,
         "its median_ms is not the median of its samples_ms"},
        // Written before sweeps kept their rounds: what the fields allow.
        {"no samples, as written", {std::nullopt, {2, 5, 8}, 6}, kThreeByThree, std::nullopt},
        {"no samples, rounds unsaid", {std::nullopt, {2, 5}, 3}, std::nullopt, std::nullopt},
        {"no samples, the median outside",
         {std::nullopt, {2, 5, 8}, 9},
         kThreeByThree,
         "its median_ms lies outside its process_medians_ms"},
        {"no samples, a process short",
         {std::nullopt, {2, 5}, 3},
         kThreeByThree,
         "it has 2 process medians for 3 processes"},
        {"nothing",
         {std::nullopt, {}, 3},
         kThreeByThree,
         "it has neither samples_ms nor process_medians_ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(disagreement(c.figures, c.rounds, "ms"), c.fault);
    }
}

}  // namespace
}  // namespace zembrat
