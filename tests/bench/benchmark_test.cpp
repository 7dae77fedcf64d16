/*
 * Drives a Benchmark with scripted clock readings and checks what a run leaves behind: pixels on
 * the surface, and the texts made from its result. The fixture's run() queues a start and an end
 * reading, runs one method and passes the result through runTexts(). A Benchmark remembers the
 * latest traditional time from run to run, so the order of runs within a test decides the ratios.
 * The last test does without the fixture because it needs a surface of a different size for each
 * case.
 */
#include "bench/benchmark.h"

#include <gtest/gtest.h>

#include <deque>

#include "bench/errors.h"
#include "bench/line_methods.h"
#include "bench/result_text.h"
#include "surface/surface_fixture.h"

namespace zembrat {
namespace {

constexpr std::int32_t kMillisecondsPerDay = 86400000;

// A clock that answers with the readings it was given, in order.
class ScriptedClock {
public:
    // The returned function holds this object's address, not a copy of the readings, so a later
    // script() still reaches a Benchmark that was given the function earlier. The ScriptedClock
    // must therefore stay in place and outlive the function.
    Clock clock() {
        return [this] {
            if (readings_.empty()) {
                // front() on an empty deque is undefined, so a reading too many is reported as a
                // failure and answered with 0.
                ADD_FAILURE() << "the clock was read more often than scripted";
                return 0;
            }
            const std::int32_t reading = readings_.front();
            readings_.pop_front();
            return reading;
        };
    }
    // Replaces whatever is left, so readings one run did not take cannot slip into the next.
    void script(std::int32_t start, std::int32_t end) { readings_ = {start, end}; }
    bool used() const { return readings_.empty(); }

private:
    std::deque<std::int32_t> readings_;
};

class BenchmarkTest : public testing::SurfaceTest {
protected:
    // The run as the window words it.
    RunTexts run(Method method, bool shortLines, std::int32_t start, std::int32_t end) {
        clock.script(start, end);
        const RunResult result = benchmark.run(method, shortLines);
        // Together with the failure on an empty script, this holds a run to exactly two readings.
        EXPECT_TRUE(clock.used());
        return runTexts(method, result);
    }

    // Must be declared before benchmark: members are initialised in order of declaration, and
    // benchmark's initialiser calls clock.clock().
    ScriptedClock clock;
    Benchmark benchmark{surface, clock.clock()};
};

TEST_F(BenchmarkTest, EachRunSetsItsMethodsSegment) {
    struct Case {
        Method method;
        bool shortLines;
        TestSegment segment;
        std::int32_t repetitions;
    };
    const Case cases[] = {
        {Method::Traditional, false, {50, 50, 450, 60}, 10000},
        {Method::Traditional, true, {50, 75, 60, 76}, 100000},
        {Method::Real, false, {50, 100, 450, 110}, 10000},
        {Method::Real, true, {50, 125, 60, 126}, 100000},
        {Method::Digital, false, {50, 150, 450, 160}, 10000},
        {Method::Digital, true, {50, 175, 60, 176}, 100000},
    };
    for (const Case& c : cases) {
        const RunPlan plan = runPlan(c.method, c.shortLines);
        EXPECT_EQ(plan.repetitions, c.repetitions);
        EXPECT_EQ(plan.segment, c.segment);
        // The six segments lie apart, so this start pixel is still white although the earlier
        // cases have already drawn on the same surface.
        EXPECT_EQ(pixel(c.segment.x1, c.segment.y1), testing::kWhiteIndex);
        run(c.method, c.shortLines, 1000, 1000);
        EXPECT_NE(pixel(c.segment.x1, c.segment.y1), testing::kWhiteIndex);
    }
}

TEST_F(BenchmarkTest, ElapsedMillisecondsShowTheClockDifference) {
    struct Case {
        Method method;
        std::int32_t start;
        std::int32_t end;
        const char* milliseconds;
    };
    // With a factor of about 86400552.96, a difference of 200000 ms comes to 200000 * 86400552.96
    // / 86400000 = 200001.28 and shows as 200001, while 250 ms gains only 0.0016 and stays 250.
    const Case cases[] = {
        {Method::Digital, 1000, 1000, "0"},
        {Method::Digital, 1000, 1250, "250"},
        {Method::Traditional, 1000, 1250, "250"},
        // The factor is 1 / 1.1574E-8, not 86400000: a millisecond more every 156249.
        {Method::Real, 1000, 201000, "200001"},
        {Method::Traditional, 1000, 201000, "200001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.method, false, c.start, c.end).milliseconds, c.milliseconds)
            << c.start << " to " << c.end;
    }
}

// Zero elapsed time gives a word instead of a quotient. It also wins over the 0.00000 shown when
// no traditional run has been made, as none has here.
TEST_F(BenchmarkTest, RunWithinOneTickShowsInfinity) {
    const RunTexts result = run(Method::Digital, true, 5000, 5000);
    EXPECT_EQ(result.milliseconds, "0");
    EXPECT_EQ(result.ratio, "infinity");
}

// GoogleTest builds a new fixture for each test, so this Benchmark has no traditional time to
// compare with.
TEST_F(BenchmarkTest, RatioIsZeroBeforeAnyTraditionalRun) {
    EXPECT_EQ(run(Method::Real, false, 1000, 1005).ratio, "0.00000");
}

TEST_F(BenchmarkTest, RatioIsTheLastTraditionalTimeOverThisRunsTime) {
    const RunTexts traditional = run(Method::Traditional, false, 1000, 1100);
    EXPECT_EQ(traditional.milliseconds, "100");
    EXPECT_FALSE(traditional.ratio.has_value());

    // 100 / 25 = 4 and 100 / 40 = 2.5. The second is a short run held against a long traditional
    // one: a single remembered time serves both lengths.
    EXPECT_EQ(run(Method::Digital, false, 2000, 2025).ratio, "4.00000");
    EXPECT_EQ(run(Method::Real, true, 3000, 3040).ratio, "2.50000");
    // Takes the place of the 100 ms, so the next ratio is 50 / 25 = 2 and not 4.
    run(Method::Traditional, true, 4000, 4050);
    EXPECT_EQ(run(Method::Digital, true, 5000, 5025).ratio, "2.00000");
}

TEST_F(BenchmarkTest, RunsAcrossMidnightWrapOnce) {
    // The plain difference is 10 - 86399990 = -86399980; one day added makes it 20.
    const RunTexts traditional = run(Method::Traditional, false, kMillisecondsPerDay - 10, 10);
    EXPECT_EQ(traditional.milliseconds, "20");

    const RunTexts digital = run(Method::Digital, false, kMillisecondsPerDay - 5, 5);
    EXPECT_EQ(digital.milliseconds, "10");
    EXPECT_EQ(digital.ratio, "2.00000");
}

TEST_F(BenchmarkTest, RunsDrawInTheirOwnBands) {
    run(Method::Traditional, false, 0, 0);
    run(Method::Real, false, 0, 0);
    run(Method::Digital, true, 0, 0);
    // Checked only after the last run, which shows that no run wiped the line of an earlier one.
    EXPECT_EQ(pixel(50, 50), 4);
    EXPECT_EQ(pixel(50, 100), kRealColour);
    EXPECT_EQ(pixel(50, 175), kDigitalColour);
}

TEST(BenchmarkOnASmallSurface, OwnMethodsRefuseASegmentOutsideIt) {
    struct Case {
        int width;
        int height;
        Method method;
        bool shortLines;
        bool refused;
    };
    // 451 by 177 is the smallest surface that holds every segment: the long ones end at x = 450,
    // the lowest short one at y = 176. Each refused size misses by a single column or row, such as
    // height 126 for the real short line that ends on row 126.
    const Case cases[] = {
        {451, 177, Method::Real, false, false},        {451, 177, Method::Digital, false, false},
        {451, 177, Method::Real, true, false},         {451, 177, Method::Digital, true, false},
        {450, 233, Method::Real, false, true},         {450, 233, Method::Digital, false, true},
        {513, 176, Method::Digital, true, true},       {513, 126, Method::Real, true, true},
        {100, 100, Method::Traditional, false, false},  // the canvas clips
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " by " << c.height);
        DrawingSurface surface;
        surface.setUp(c.width, c.height);
        Benchmark benchmark{surface, [] { return 0; }};
        if (!c.refused) {
            EXPECT_NO_THROW(benchmark.run(c.method, c.shortLines));
            continue;
        }
        try {
            benchmark.run(c.method, c.shortLines);
            ADD_FAILURE() << "the run went ahead";
        } catch (const SegmentOutsideSurface& error) {
            const TestSegment& s = runPlan(c.method, c.shortLines).segment;
            EXPECT_EQ(std::string(error.what()),
                      "The segment (" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ")-(" +
                          std::to_string(s.x2) + ", " + std::to_string(s.y2) +
                          ") does not fit in the " + std::to_string(c.width) + " by " +
                          std::to_string(c.height) + " pixel drawing surface.");
        }
        // A refusal must come before the first pixel is written. A check made only on reaching the
        // edge of the 450 wide surface would already have left 400 pixels behind.
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                ASSERT_EQ(surface.row(y)[x], testing::kWhiteIndex) << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace zembrat
