/*
 * Checks three layers of instruction counting: the names of the counters, the arithmetic that
 * picks or derives one figure from a line of event names and a line of totals, and a real count of
 * a drawing loop. The first two work on plain strings, so they need no tool around the process.
 * The last two tests are opposites: each asks countingInstructions() and skips itself where the
 * other runs, so one run of the program exercises just one of them.
 */
#include "measure/instruction_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zembrat {
namespace {

// A plain line loop, and the same with one more operation a pixel: the change a guard on
// counts must see.
__attribute__((noinline)) void line(std::uint8_t* row, int pixels) {
    for (int x = 0; x < pixels; ++x) {
        row[x] = 24;
    }
}

__attribute__((noinline)) void lineWithAnExtraOperation(std::uint8_t* row, int pixels) {
    // Volatile forces a load and a store on each pass, so the additions cannot be folded into one
    // after the loop and the extra cost grows with the pixels.
    volatile int extra = 0;
    for (int x = 0; x < pixels; ++x) {
        row[x] = 24;
        extra = extra + 1;
    }
}

TEST(InstructionCounter, NamesItsCounters) {
    EXPECT_EQ(counterNamed("instructions"), Counter::Instructions);
    EXPECT_EQ(counterNamed("time"), Counter::Time);
    EXPECT_EQ(counterNamed("estimated-cycles"), Counter::EstimatedCycles);
    EXPECT_FALSE(counterNamed("cycles").has_value());
    EXPECT_STREQ(counterName(Counter::Instructions), "instructions");
}

TEST(InstructionCounter, ReadsItsFigureFromTheTotalsByTheEventsNames) {
    // As callgrind writes them with --cache-sim=yes, the order its own.
    const std::string events = " Ir Dr Dw I1mr D1mr D1mw ILmr DLmr DLmw";
    const std::string totals = " 1000 200 100 10 20 30 1 2 3";
    EXPECT_EQ(figureOfTotals(Counter::Instructions, events, totals), 1000);
    // 1300 accesses, 60 of them L1 misses, 6 of those memory: 1240 + 5 x 54 + 35 x 6.
    EXPECT_EQ(figureOfTotals(Counter::EstimatedCycles, events, totals), 1240 + 270 + 210);
    // The same nine events with both lines reversed: a figure read by fixed column would change,
    // one matched by name stays 1720.
    EXPECT_EQ(figureOfTotals(Counter::EstimatedCycles, " DLmw DLmr ILmr D1mw D1mr I1mr Dw Dr Ir",
                             " 3 2 1 30 20 10 100 200 1000"),
              1720);
    EXPECT_EQ(figureOfTotals(Counter::Instructions, " Ir", " 734"), 734);
    // Without the cache simulation there is nothing to estimate from.
    EXPECT_THROW(figureOfTotals(Counter::EstimatedCycles, " Ir", " 734"), CountError);
    // Two names against one total is refused even though Ir has its number: lines of unequal
    // length cannot be paired reliably.
    EXPECT_THROW(figureOfTotals(Counter::Instructions, " Ir Dr", " 734"), CountError);
    EXPECT_THROW(figureOfTotals(Counter::Instructions, "", ""), CountError);
}

TEST(InstructionCounter, RefusesOutsideCallgrind) {
    if (countingInstructions()) {
        GTEST_SKIP() << "under callgrind";
    }
    EXPECT_THROW(countOf(Counter::Instructions, [] {}), CountError);
}

TEST(InstructionCounter, CountsTheSameTwiceAndSeesAnExtraOperation) {
    if (!countingInstructions()) {
        GTEST_SKIP() << "counts only under callgrind: the InstructionCountsUnderCallgrind test "
                        "runs this one there";
    }
    constexpr int kPixels = 4000;
    // Allocated outside the counted lambdas, so that the three counts cover only the drawing
    // calls.
    std::vector<std::uint8_t> row(kPixels);
    const double first = countOf(Counter::Instructions, [&] { line(row.data(), kPixels); });
    const double again = countOf(Counter::Instructions, [&] { line(row.data(), kPixels); });
    const double more =
        countOf(Counter::Instructions, [&] { lineWithAnExtraOperation(row.data(), kPixels); });
    EXPECT_EQ(first, again);
    EXPECT_GE(more - first, kPixels) << "at least one more instruction a pixel";
}

}  // namespace
}  // namespace zembrat
