// The meter: what a sample is, decided once, and what follows from it.
#include "measure/meter.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

// Each row gives a counter and whether to normalise, then the label and variability expected of
// the meter built from them.
TEST(Meter, SaysWhatASampleIsOnce) {
    struct Case {
        Counter counter;
        bool normalise;
        const char* label;
        bool varies;
    };
    for (const Case& c :
         {Case{Counter::Time, false, "ns", true}, Case{Counter::Time, true, "ref", true},
          Case{Counter::Instructions, false, "instructions", false}}) {
        const std::optional<Meter> meter = Meter::of(c.counter, c.normalise);
        // Stops here on an empty result, because the lines below dereference it.
        ASSERT_TRUE(meter.has_value()) << c.label;
        EXPECT_STREQ(meter->label(), c.label);
        // The key is the statistic's name, an underscore and the label, as in median_ns.
        EXPECT_EQ(meter->key("median"), std::string("median_") + c.label);
        EXPECT_EQ(meter->varies(), c.varies) << c.label;
        EXPECT_EQ(meter->normalised(), c.normalise) << c.label;
        EXPECT_EQ(meter->counter(), c.counter) << c.label;
    }
    EXPECT_FALSE(Meter::of(Counter::Instructions, true).has_value()) << "counts need no reference";
    // An empty body may finish within one tick of the clock, so zero is accepted.
    EXPECT_GE(Meter().take([] {}), 0);
    EXPECT_THROW(Meter(Meter::Unit::Instructions).take([] {}), CountError) << "outside callgrind";
}

// What each unit makes of the same rounds: times are run as asked and get intervals; counts,
// which do not vary, run once and get none.
TEST(Meter, DecidesRoundsIntervalsUnitsAndFigures) {
    // Two warm-up rounds, seven kept rounds and a limit of 30 seconds.
    const RoundPlan asked{2, 7, 30.0};
    // Nine samples in order with median 14, which both groupings below cover in full: 9, or 3 + 3
    // + 3.
    const std::vector<double> samples{10, 11, 12, 13, 14, 15, 16, 17, 18};
    const std::vector<std::size_t> oneProcess{9};
    const std::vector<std::size_t> threeProcesses{3, 3, 3};
    struct Case {
        Meter::Unit unit;
        int warmup;
        int rounds;
        double unitOf2000nsBeside1000;
        const char* figureOfAThousandth;
    };
    // Only reference units divide by the reference: 2000 ns beside 1000 ns is 2, while the other
    // units leave 2000. They also keep 0.00123 readable where two decimals would show 0.00.
    for (const Case& c : {Case{Meter::Unit::Nanoseconds, 2, 7, 2000, "0.00"},
                          Case{Meter::Unit::ReferenceUnits, 2, 7, 2, "0.00123"},
                          Case{Meter::Unit::Instructions, 0, 1, 2000, "0.00"}}) {
        const Meter meter(c.unit);
        SCOPED_TRACE(meter.label());
        const RoundPlan plan = meter.rounds(asked);
        EXPECT_EQ(plan.warmup, c.warmup);
        EXPECT_EQ(plan.rounds, c.rounds);
        // Only a unit that varies keeps the time limit; a single counted round has no use for one.
        EXPECT_EQ(plan.timeLimitS.has_value(), meter.varies());
        EXPECT_DOUBLE_EQ(meter.inUnit(2000, 1000), c.unitOf2000nsBeside1000);
        EXPECT_EQ(meter.figure(0.00123, 2), c.figureOfAThousandth);

        // Drawn once and used for both groupings, which index the same nine samples. A unit that
        // does not vary draws none.
        const Resamples resamples = meter.resamples(threeProcesses, 200, 1);
        EXPECT_EQ(resamples.empty(), !meter.varies());
        for (const auto& rounds : {oneProcess, threeProcesses}) {
            const std::optional<Interval> interval =
                meter.medianInterval95(samples, rounds, resamples);
            ASSERT_EQ(interval.has_value(), meter.varies());
            if (interval) {
                EXPECT_LE(interval->low, 14);
                EXPECT_GE(interval->high, 14);
            }
        }
    }
}

}  // namespace
}  // namespace zembrat
