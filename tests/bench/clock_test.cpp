/*
 * Checks how milliseconds of the day become fractions of a day, and how a time of day is read or
 * carried forward. The carried clock takes a starting time and a monotonic source, which a test
 * can set by hand to cross midnight without waiting.
 */
#include "bench/clock.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

TEST(Clock, ValueIsTheFractionOfTheDay) {
    EXPECT_EQ(clockValue(0), 0.0);
    EXPECT_EQ(clockValue(43200000), 0.5);
    // Must be the very double that the long double quotient rounds to; the last reading of the day
    // below is allowed EXPECT_DOUBLE_EQ's four units in the last place.
    EXPECT_EQ(clockValue(1), static_cast<double>(1.0L / 86400000));
    EXPECT_DOUBLE_EQ(clockValue(86399999), 86399999.0 / 86400000);
}

TEST(Clock, LocalTimeOfDayIsWithinADay) {
    const std::int32_t reading = localTimeOfDay();
    EXPECT_GE(reading, 0);
    EXPECT_LT(reading, 86401000);  // a leap second may run to 86400999
}

// A monotonic source that says what the test last set.
struct ManualMonotonic {
    // Starts at 1000 s, not zero, so a clock that used the source's absolute value instead of its
    // advance would fail at the first step.
    std::chrono::nanoseconds now{1'000'000'000'000};
    MonotonicSource source() {
        return [this] { return now; };
    }
};

TEST(Clock, SteadyTimeOfDayAdvancesWithTheMonotonicSourceAndWrapsAtMidnight) {
    using namespace std::chrono_literals;
    ManualMonotonic monotonic;
    const Clock clock = steadyTimeOfDay(86'399'000, monotonic.source());  // 23:59:59.000
    struct Step {
        std::chrono::nanoseconds advance;
        std::int32_t reading;
    };
    const Step steps[] = {
        {0ns, 86'399'000}, {999'999ns, 86'399'000},  // a millisecond not yet complete
        {1ns, 86'399'001}, {999ms, 0},               // midnight
        {2500ms, 2'500},   {24h, 2'500},
    };
    for (const Step& step : steps) {
        // The advances add up: 999999 ns and 1 ns complete a millisecond, and 999 ms more reach
        // 86400000, which reads as 0.
        monotonic.now += step.advance;
        EXPECT_EQ(clock(), step.reading) << "after " << step.advance.count() << " ns more";
    }
}

TEST(Clock, SteadyTimeOfDayStartsFromTheLocalTime) {
    const std::int32_t before = localTimeOfDay();
    const std::int32_t reading = steadyTimeOfDay()();
    const std::int32_t after = localTimeOfDay();
    if (after >= before) {  // midnight did not pass between the readings
        EXPECT_GE(reading, before);
        EXPECT_LE(reading, after);
    }
}

}  // namespace
}  // namespace zembrat
