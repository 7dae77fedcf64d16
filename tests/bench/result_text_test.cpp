#include "bench/result_text.h"

#include <gtest/gtest.h>

#include <limits>

// The cases are written in the x87 unit's long double; the golden digests hold the software
// arithmetic to the same results.
#ifdef ZEMBRAT_X87_EXTENDED

namespace zembrat {
namespace {

TEST(MillisecondsText, IsPlainDecimal) {
    EXPECT_EQ(millisecondsText(0), "0");
    EXPECT_EQ(millisecondsText(1234567), "1234567");
    EXPECT_EQ(millisecondsText(-17), "-17");
    EXPECT_EQ(millisecondsText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(RatioText, HasFiveDecimalsAfterTwoRoundings) {
    struct Case {
        long double ratio;
        const char* text;
    };
    const Case cases[] = {
        {0.0L, "0.00000"},
        {2.5L, "2.50000"},
        {-2.5L, "-2.50000"},
        {0.123455L, "0.12346"},  // just below halfway, but the 18-digit expansion is not
        {0.123454999L, "0.12345"},
        {0.000004L, "0.00000"},
        {0.000005L, "0.00001"},
        {99.999996L, "100.00000"},
        {12.345678L, "12.34568"},
        {123456789.123456L, "123456789.12346"},
        {1e20L, "100000000000000000000.00000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ratioText(c.ratio), c.text) << static_cast<double>(c.ratio);
    }
}

}  // namespace
}  // namespace zembrat

#endif
