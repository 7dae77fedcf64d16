/*
 * Compares the text of ProgressBar::line with exact strings, for a measured round on ever narrower
 * terminals and for a warm-up round.
 */
#include "cli/progress_bar.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

TEST(ProgressBar, FitsTheTerminalWithoutReachingItsLastColumn) {
    // Warm-up counts in both numbers and is taken off again: round 3 of 10 with 1 warm-up reads 2
    // of 9. A quarter done fills 6 of 24 cells, or 2 of 8 in the short bar.
    const ProgressState state{.round = 3,
                              .warmup = 1,
                              .plannedRounds = 10,
                              .task = "cairo-aa at 800",
                              .fractionDone = 0.25,
                              .secondsLeft = 12.34};
    struct Case {
        int columns;
        std::string line;
    };
    const Case cases[] = {
        {120, "[######..................] round 2 of 9, cairo-aa at 800, about 12.3 s left"},
        {60, "[##......] round 2 of 9, cairo-aa at 800, about 12.3 s left"},
        {50, "round 2 of 9, cairo-aa at 800, about 12.3 s left"},
        {20, "round 2 of 9, cairo"},
        {1, ""},
    };
    for (const Case& c : cases) {
        const std::string line = ProgressBar::line(state, c.columns);
        EXPECT_EQ(line, c.line) << c.columns;
        // A line of exactly c.columns characters is already too long: 20 columns leave room for
        // 19.
        EXPECT_LT(line.size(), static_cast<std::size_t>(std::max(1, c.columns)));
    }
}

TEST(ProgressBar, NamesWarmUpRoundsAsSuch) {
    const ProgressState state{.round = 1,
                              .warmup = 2,
                              .plannedRounds = 7,
                              .task = "real short",
                              .fractionDone = 0,
                              .secondsLeft = 1};
    EXPECT_EQ(ProgressBar::line(state, 80),
              "[........................] warm-up 1 of 2, real short, about 1.0 s left");
}

}  // namespace
}  // namespace zembrat
