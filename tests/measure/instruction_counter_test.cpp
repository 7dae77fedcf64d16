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
    volatile int extra = 0;
    for (int x = 0; x < pixels; ++x) {
        row[x] = 24;
        extra = extra + 1;
    }
}

TEST(InstructionCounter, NamesItsCounters) {
    EXPECT_EQ(counterNamed("instructions"), Counter::Instructions);
    EXPECT_EQ(counterNamed("time"), Counter::Time);
    EXPECT_FALSE(counterNamed("cycles").has_value());
    EXPECT_STREQ(counterName(Counter::Instructions), "instructions");
}

TEST(InstructionCounter, RefusesOutsideCallgrind) {
    if (countingInstructions()) {
        GTEST_SKIP() << "under callgrind";
    }
    EXPECT_THROW(countInstructions([] {}), CountError);
}

TEST(InstructionCounter, CountsTheSameTwiceAndSeesAnExtraOperation) {
    if (!countingInstructions()) {
        GTEST_SKIP() << "counts only under callgrind: the InstructionCountsUnderCallgrind test "
                        "runs this one there";
    }
    constexpr int kPixels = 4000;
    std::vector<std::uint8_t> row(kPixels);
    const double first = countInstructions([&] { line(row.data(), kPixels); });
    const double again = countInstructions([&] { line(row.data(), kPixels); });
    const double more = countInstructions([&] { lineWithAnExtraOperation(row.data(), kPixels); });
    EXPECT_EQ(first, again);
    EXPECT_GE(more - first, kPixels) << "at least one more instruction a pixel";
}

}  // namespace
}  // namespace zembrat
