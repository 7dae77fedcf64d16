#include "report/measurement.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "document/render.h"
#include "report/results.h"
#include "report/run_output.h"

namespace zembrat {
namespace {

// The digital method in short mode, with the traditional runs the ratio needs.
Measurements digitalShort() {
    MeasureSettings settings;
    settings.methods = {Method::Digital};
    settings.modes = {true};
    return measurementPlan(settings);
}

// What a process's rounds gave each of the plan's rows, at a level of its own.
RoundSamples process(double level, std::size_t rounds) {
    RoundSamples samples{{}, {rounds}, {12, 1, 2, 0, 12, 1}};
    for (std::size_t t = 0; t < digitalShort().taskCount(); ++t) {
        TaskSamples& task = samples.tasks.emplace_back();
        for (std::size_t r = 0; r < rounds; ++r) {
            task.samples.push_back(level * (1 + 0.001 * static_cast<double>(r)));
        }
    }
    return samples;
}

Measurements pooled(const std::vector<RoundSamples>& processes) {
    return withSamples(digitalShort(), zembrat::pooled(processes));
}

TEST(RunProcesses, PoolProcessAfterProcessIntoThePlansRows) {
    const Measurements all = pooled({process(1.0, 4), process(1.1, 5)});
    EXPECT_EQ(all.roundsByProcess, (std::vector<std::size_t>{4, 5}));
    EXPECT_EQ(all.batches, (BatchTally{24, 2, 4, 0, 12, 1}));
    ASSERT_EQ(all.rows.size(), 1U);
    ASSERT_EQ(all.rows.front().samples.size(), 9U);
    EXPECT_DOUBLE_EQ(all.rows.front().samples[4], 1.1);
    EXPECT_EQ(all.unlistedTraditional.front().samples.size(), 9U);
}

// Over several processes a row's interval comes from the two-level bootstrap, and spans how
// far apart the processes lie; it says how its spread divides between and within them.
TEST(RunProcesses, ResultsSpanTheProcesses) {
    const std::vector<Result> results =
        summarise(pooled({process(1.0, 5), process(1.06, 5), process(0.97, 5)}));
    ASSERT_EQ(results.size(), 1U);
    const Result& digital = results.front();
    ASSERT_EQ(digital.processMedians.size(), 3U);
    EXPECT_NEAR(digital.processMedians[1], 1.06 * 1.002, 1e-9);
    ASSERT_TRUE(digital.ci95Ms && digital.spread);
    EXPECT_LE(digital.ci95Ms->low, 0.98);
    EXPECT_GE(digital.ci95Ms->high, 1.06);
    EXPECT_GT(digital.spread->betweenProcessPct, 2);
    EXPECT_LT(digital.spread->withinProcessPct, 0.5);
    EXPECT_EQ(widestIntervalPct(results), halfWidthPct(*digital.ci95Ms, digital.medianMs));
}

}  // namespace
}  // namespace zembrat

namespace zembrat {
namespace {

// An interval that reaches more than half its median away says little: the table marks it.
TEST(RunTable, MarksAnIntervalWiderThanHalfItsMedian) {
    const Measurements measurements = pooled({process(1.0, 5), process(2.2, 5), process(0.9, 5)});
    RunReport report{.context = {},
                     .settings = {},
                     .meter = Meter(),
                     .roundsByProcess = measurements.roundsByProcess,
                     .batches = measurements.batches,
                     .precisionReachedPct = std::nullopt,
                     .results = summarise(measurements),
                     .counts = {}};
    ASSERT_GT(halfWidthPct(*report.results.front().ci95Ms, report.results.front().medianMs), 50);
    const std::string table = rendered(runReportDocument(report), Format::Table, std::nullopt);
    EXPECT_NE(table.find("% (wide)"), std::string::npos) << table;
    EXPECT_NE(table.find("(wide): the interval reaches more than 50%"), std::string::npos);

    report.results = summarise(pooled({process(1.0, 5), process(1.01, 5), process(0.99, 5)}));
    EXPECT_EQ(rendered(runReportDocument(report), Format::Table, std::nullopt).find("(wide)"),
              std::string::npos);
}

}  // namespace
}  // namespace zembrat
