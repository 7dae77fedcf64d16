/*
 * Checks that clockValue turns the milliseconds of a day into its fraction, and that
 * localTimeOfDay reads within one day, a leap second included.
 */
#include "bench/clock.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

TEST(Clock, ValueIsTheFractionOfTheDay) {
    EXPECT_EQ(clockValue(0), 0.0);
    EXPECT_EQ(clockValue(43200000), 0.5);
    // Compared exactly: the quotient is taken in long double and rounded to double once.
    EXPECT_EQ(clockValue(1), static_cast<double>(1.0L / 86400000));
    EXPECT_DOUBLE_EQ(clockValue(86399999), 86399999.0 / 86400000);
}

TEST(Clock, LocalTimeOfDayIsWithinADay) {
    const std::int32_t reading = localTimeOfDay();
    EXPECT_GE(reading, 0);
    EXPECT_LT(reading, 86401000);  // a leap second may run to 86400999
}

}  // namespace
}  // namespace zembrat
