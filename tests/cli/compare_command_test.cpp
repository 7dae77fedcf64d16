/*
 * Checks how two saved reports are compared, from the statistics up to the text, CSV, JSON and
 * exit status of the compare command. Most command tests build a document as a JSON object, write
 * it into the fixture's folder, run the command on two such files and look at the outcome: 0 for a
 * comparison made, 1 for a failed guard, 2 for a refused file. The statistical tests skip the
 * files and hand structures straight to the comparison, with seeded random numbers. Run reports
 * are judged from samples or process medians, timed sweeps from process medians, and counted
 * sweeps from single counts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cli/report_fixture.h"
#include "document/render.h"
#include "measure/processes.h"
#include "measure/statistics.h"
#include "report/compare.h"

namespace zembrat {
namespace {

using testing::Outcome;
using testing::parsed;
using testing::quick;
using testing::report;
using testing::ReportFiles;

// One result of a run report before it becomes JSON. The samples are in milliseconds, and
// savedReport works the stored median out from them, so a test that changes the samples gets a
// matching median with them.
struct Row {
    QString method;
    QString mode;
    std::vector<double> samples;
};

QJsonArray array(const std::vector<double>& values) {
    QJsonArray result;
    for (const double value : values) {
        result.append(value);
    }
    return result;
}

// A report of one process, as the report writes one.
QJsonObject savedReport(const std::vector<Row>& rows, const QString& cpu = "a CPU") {
    QJsonArray results;
    for (const Row& row : rows) {
        // A row without samples gets a median of 0, so that median is not asked about an empty
        // list. The refusal test needs such a row to reach the command, which then complains of
        // the missing samples.
        results.append(QJsonObject{{"method", row.method},
                                   {"mode", row.mode},
                                   {"samples_ms", array(row.samples)},
                                   {"median_ms", row.samples.empty() ? 0 : median(row.samples)}});
    }
    // No rounds_by_process is given here; threeProcessFile adds it to the same document when the
    // samples belong to several processes. The schema must stay at 2 for a run, since the refusal
    // test shows 3 turned away.
    return {{"document", "run"},
            {"schema", 2},
            {"context", QJsonObject{{"version", "0.2.0"}, {"cpu", cpu}, {"build_type", "Release"}}},
            {"results", results}};
}

// Scales all samples alike, so the change of the median is known beforehand: a factor of 1.5 is a
// change of 50%. The order is kept, and with a positive factor so are the ranks within the list.
std::vector<double> times(const std::vector<double>& samples, double factor) {
    std::vector<double> scaled;
    for (const double sample : samples) {
        scaled.push_back(sample * factor);
    }
    return scaled;
}

// Six samples with no ties. The median is (4.0 + 4.05) / 2 = 4.025, the figure several tests
// expect, and the whole list spans 3.9 to 4.2, so 1.5 times it starts at 5.85 and does not overlap
// the original.
const std::vector<double> kDigital{4.0, 4.1, 3.9, 4.2, 4.05, 3.95};
// Also six samples without ties, with the median (29.1 + 29.2) / 2 = 29.15.
const std::vector<double> kReal{29.0, 29.3, 29.1, 29.2, 28.9, 29.4};

// One row changes and one stays as it was, so a verdict that leaked from one row to the other
// would show. The same two files then go through the table, the guard on both sides of the change,
// and the reversed order.
TEST_F(ReportFiles, CompareJudgesEachMethodAndModeFromTheSamples) {
    write(path("old.json"), savedReport({{"digital", "long", kDigital}, {"real", "short", kReal}}));
    write(path("new.json"),
          savedReport({{"digital", "long", times(kDigital, 1.5)}, {"real", "short", kReal}}));

    const Outcome outcome =
        report({"compare", path("old.json"), path("new.json"), "--format", "json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const QJsonDocument document = parsed(outcome.out);
    // The comparison carries a schema number of its own, apart from the 2 of the run reports it
    // was made from.
    EXPECT_EQ(document["schema"].toInt(), 3);
    EXPECT_EQ(document["document"].toString(), "comparison");
    EXPECT_EQ(document["old"]["cpu"].toString(), "a CPU");
    const QJsonArray comparison = document["comparison"].toArray();
    ASSERT_EQ(comparison.size(), 2);
    EXPECT_EQ(comparison[0]["method"].toString(), "digital");
    EXPECT_NEAR(comparison[0]["old_median_ms"].toDouble(), 4.025, 1e-12);
    EXPECT_NEAR(comparison[0]["change_pct"].toDouble(), 50.0, 1e-9);
    // Six samples a side can be interleaved in C(12, 6) = 924 ways, and two of those are wholly
    // apart, one in each direction. That gives 2 / 924, about 0.0022, which is below 0.01 and so
    // allows a verdict.
    EXPECT_NEAR(comparison[0]["p_value"].toDouble(), 2.0 / 924, 1e-12);  // fully apart, 6 and 6
    EXPECT_EQ(comparison[0]["verdict"].toString(), "slower");
    EXPECT_EQ(comparison[1]["verdict"].toString(), "same");
    EXPECT_EQ(comparison[1]["p_value"].toDouble(), 1.0);

    const Outcome table = report({"compare", path("old.json"), path("new.json")});
    // Searching backwards from position 0 can match at the start alone, so this says that the
    // table begins with the text.
    EXPECT_EQ(table.out.rfind("old: zembrat-report 0.2.0, ; a CPU, Release\n", 0), 0U) << table.out;

    const Outcome guarded =
        report({"compare", path("old.json"), path("new.json"), "--fail-above", "10"});
    EXPECT_EQ(guarded.status, 1);
    EXPECT_NE(guarded.out.find("slower"), std::string::npos);
    EXPECT_EQ(guarded.err,
              "zembrat-report: the guard fails: a result is slower by more than "
              "10%, missing or undecided\n");
    // The row is still slower, but by 50%, which is within the 60% allowed: the guard needs a
    // change past its limit, not merely a verdict of slower.
    EXPECT_EQ(report({"compare", path("old.json"), path("new.json"), "--fail-above", "60"}).status,
              0);

    // With the files swapped the median falls from 6.0375 to 4.025, a third less, and the verdict
    // has to turn with it.
    const Outcome reversed = report({"compare", path("new.json"), path("old.json")});
    EXPECT_NE(reversed.out.find("faster"), std::string::npos) << reversed.out;
}

// Two machines of one model name are told apart by their family, model, stepping, caches and
// memory, and a label names each run.
TEST_F(ReportFiles, CompareSaysWhereTheMachinesDifferAndShowsTheLabels) {
    // Builds a report whose machine differs in its model number alone, beside the label. The
    // context is taken out as a copy, so it has to be stored back into the report once it is
    // filled in, or the added fields would be lost.
    const auto onMachine = [](int model, const QString& label) {
        QJsonObject report = savedReport({{"digital", "long", kDigital}}, "AMD EPYC");
        QJsonObject context = report["context"].toObject();
        context["cpu_family"] = 25;
        context["cpu_model"] = model;
        context["cpu_stepping"] = 1;
        context["caches"] =
            QJsonArray{QJsonObject{{"level", 2}, {"type", "Unified"}, {"size_kib", 1024}}};
        // 24680700 KiB is 24102.2 MiB, which the text below shows as 24102 MiB, without the
        // fraction.
        context["memory_kib"] = 24680700;
        context["label"] = label;
        report["context"] = context;
        return report;
    };
    write(path("v1.json"), onMachine(17, "v1"));
    write(path("v2.json"), onMachine(17, "v2"));
    write(path("other.json"), onMachine(1, "v2"));
    const Outcome same = report({"compare", path("v1.json"), path("v2.json")});
    ASSERT_EQ(same.status, 0) << same.err;
    // The blank line straight after the two headings matters: it leaves no room for a line about
    // different machines, although the labels differ. A label is therefore no part of what makes a
    // machine the same.
    EXPECT_EQ(same.out.rfind("old: zembrat-report 0.2.0, ; AMD EPYC, Release; v1\n"
                             "new: zembrat-report 0.2.0, ; AMD EPYC, Release; v2\n\n",
                             0),
              0U)
        << same.out;
    const Outcome differ = report({"compare", path("v1.json"), path("other.json"), "--wide"});
    EXPECT_NE(differ.out.find("Different machines: old AMD EPYC (family 25, model 17, stepping 1; "
                              "L2 Unified 1024K; 24102 MiB); new AMD EPYC (family 25, model 1,"),
              std::string::npos)
        << differ.out;
    const Outcome json =
        report({"compare", path("v1.json"), path("other.json"), "--format", "json"});
    const QJsonDocument document = parsed(json.out);
    // The fallback is the opposite of what is expected, here and in the check of the matching
    // machines below, so a missing same_machine field fails the test instead of passing as the
    // right answer.
    EXPECT_FALSE(document["same_machine"].toBool(true));
    EXPECT_EQ(document["new"]["label"].toString(), "v2");
    EXPECT_TRUE(parsed(report({"compare", path("v1.json"), path("v2.json"), "--format", "json"})
                           .out)["same_machine"]
                    .toBool(false));
}

// A context's numbers come from a file that may hold anything: one no whole number can be is
// shown as 0, never as what a conversion past its range makes of it.
TEST_F(ReportFiles, AContextNumberPastAnyWholeNumberIsShownAsNone) {
    // Model and memory are passed as JSON values so that numbers far beyond a 64-bit integer can
    // be put in. The stepping of 1.5 covers the other case, a number in range that is not whole,
    // and it is shown as 0 in both reports.
    const auto onMachine = [](const QJsonValue& model, const QJsonValue& memory) {
        QJsonObject report = savedReport({{"digital", "long", kDigital}}, "AMD EPYC");
        QJsonObject context = report["context"].toObject();
        context["cpu_family"] = 25;
        context["cpu_model"] = model;
        context["cpu_stepping"] = 1.5;
        context["memory_kib"] = memory;
        report["context"] = context;
        return report;
    };
    // The old report has usable numbers beside its odd stepping: 2048 KiB appears as 2 MiB. This
    // shows that a bad field is zeroed by itself and does not take its neighbours with it.
    write(path("old.json"), onMachine(17, 2048));
    write(path("new.json"), onMachine(1e300, -1e300));
    const Outcome outcome = report({"compare", path("old.json"), path("new.json"), "--wide"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("old AMD EPYC (family 25, model 17, stepping 0; 2 MiB); "
                               "new AMD EPYC (family 25, model 0, stepping 0; 0 MiB)"),
              std::string::npos)
        << outcome.out;
}

// Undecided is not a pass: the guard fails when the samples could not have shown a slowdown. Four
// a side give at best 2 / C(8, 4) = 2 / 70, about 0.029, while five give 2 / 252, about 0.008,
// hence the advice to measure 5 rounds.
TEST_F(ReportFiles, TooFewSamplesAreUndecidedAndFailTheGuard) {
    // Three times slower, but four samples a side can never give p < 0.01.
    const std::vector<double> four{4.0, 4.1, 3.9, 4.2};
    write(path("old.json"), savedReport({{"digital", "long", four}}));
    write(path("new.json"), savedReport({{"digital", "long", times(four, 3)}}));
    const Outcome outcome =
        report({"compare", path("old.json"), path("new.json"), "--fail-above", "10"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.out.find("undecided"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("1 result is undecided: these samples can never reach p < 0.01 by "
                               "the test's method, or the test and the change disagree; measure "
                               "5 or more rounds a side"),
              std::string::npos)
        << outcome.err;
}

// Samples whose medians, or whose sample counts and ties, would mislead a verdict taken from
// the medians' change or from the exact test's bounds alone.
TEST_F(ReportFiles, TheVerdictFollowsTheTestItsSignificanceComesFrom) {
    // The values run from 1.00 to 1.13 and from 10.14 to 10.28, so the median of the 29 is the
    // first of the upper cluster, 10.14. After doubling, the new samples are larger in 631 of the
    // 841 pairs, which the rank test can tell from chance despite the overlap.
    std::vector<double> twoClusters;  // 14 near 1 ms, 15 near 10 ms, as a noisy machine gives
    for (int i = 0; i < 29; ++i) {
        twoClusters.push_back((i < 14 ? 1.0 : 10.0) + 0.01 * i);
    }
    std::vector<double> evenMedians{1, 2, 3, 4, 5, 6, 7};  // new: same median, slower by rank
    // Both lists have 4 in the middle, so their medians show no change. By rank the new list wins
    // 30.5 of 49 pairs, a tie counting as half, against 24.5 expected by chance: a lean, but not a
    // significant one.
    std::vector<double> slowerByRank{1.5, 2.5, 3.5, 4, 8, 9, 10};
    // 250 distinct values from 3.000 to 3.249, all above the two old samples they are set against.
    // Counting orderings would allow 2 / C(252, 2) = 2 / 31626, far below 0.01, yet undecided is
    // expected: such sizes must be held to the bound of the test that is used on them.
    std::vector<double> many(250);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = 3.0 + 0.001 * static_cast<double>(i);
    }
    struct Case {
        const char* name;
        std::vector<double> older;
        std::vector<double> newer;
        const char* verdict;
        int guardStatus;  // under --fail-above 5
    };
    // In the third case the tied 1s matter. Without a tie, five a side wholly apart would reach 2
    // / 252 and get a verdict; with one, the p-value comes from the approximation, whose smallest
    // value is above 0.01 here, so the row is undecided and the guard fails.
    const Case cases[] = {
        {"every sample doubled, the medians crossing clusters", twoClusters, times(twoClusters, 2),
         "slower", 1},
        {"equal medians, slower by rank", evenMedians, slowerByRank, "no significant difference",
         0},
        {"5 a side wholly apart, two old samples tied",
         {1, 1, 1.1, 1.2, 1.3},
         {2, 2.1, 2.2, 2.3, 2.4},
         "undecided",
         1},
        {"2 against 250 wholly apart", {1, 1.01}, many, "undecided", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(path("old.json"), savedReport({{"digital", "long", c.older}}));
        write(path("new.json"), savedReport({{"digital", "long", c.newer}}));
        const Outcome outcome =
            report({"compare", path("old.json"), path("new.json"), "--fail-above", "5"});
        EXPECT_EQ(outcome.status, c.guardStatus) << outcome.out << outcome.err;
        // The spaces around the verdict make this match a whole table cell, not a word inside a
        // note. The table spells the verdict out as "no significant difference", where the JSON
        // and CSV say "same".
        EXPECT_NE(outcome.out.find("  " + std::string(c.verdict) + "  "), std::string::npos)
            << outcome.out;
        EXPECT_EQ(outcome.out.find("  faster  "), std::string::npos) << outcome.out;
    }
}

// Twenty rows of a report of three processes, each process's median off its row's true time by
// a relative spread, as measured: a process is the unit, and its rounds say little of it.
SavedReport threeProcessReport(std::mt19937& random, double factor, double spread) {
    // The noise is added to the logarithm, so it works as a factor: a spread of 0.01 moves a
    // process by about 1% whatever the row's time, and a time can't come out negative. The
    // generator is passed by reference, so successive reports differ while a seed still repeats
    // the whole test.
    std::normal_distribution<double> noise(0, spread);
    SavedReport report{SavedKind::Run, Counter::Time, {}, {}, {}, "ms"};
    for (int row = 0; row < 20; ++row) {
        // The rows' true times are 1 to 20 times the factor, so two reports with factors 1.0 and
        // 1.1 differ by 10% in every row, whatever its size.
        const double truth = factor * (1 + row);
        std::vector<double> medians;
        std::vector<double> samples;
        for (int process = 0; process < 3; ++process) {
            medians.push_back(truth * std::exp(noise(random)));
            // Rounds far more alike than processes: alone they would call any two reports apart.
            for (int round = 0; round < 5; ++round) {
                // The five rounds of a process lie within 0.4% of each other, less than half the
                // 1% spread between processes that most calls ask for. Fifteen such samples taken
                // as independent would overstate the evidence.
                samples.push_back(medians.back() * (1 + 0.001 * round));
            }
        }
        report.results.push_back(
            {"row " + std::to_string(row), "long", std::nullopt, samples, std::nullopt, medians});
    }
    return report;
}

// Counts through a projection onto the verdict field. The count is cast to int so that it compares
// with plain integers in the expectations without a sign or width mismatch.
int countOf(const ComparisonReport& report, Verdict verdict) {
    return static_cast<int>(std::ranges::count(report.comparisons, verdict, &Comparison::verdict));
}

TEST(Compare, ReportsOfSeveralProcessesAreJudgedByProcess) {
    std::mt19937 random(3);
    const SavedReport before = threeProcessReport(random, 1.0, 0.01);
    const ComparisonReport again =
        compareReports(before, threeProcessReport(random, 1.0, 0.01), "old", "new");
    // One row in twenty may stray, as the noise is random and a fixed seed need not give a clean
    // draw.
    EXPECT_GE(countOf(again, Verdict::Same), 19) << "of 20 rows of one program";
    for (const Comparison& c : again.comparisons) {
        EXPECT_TRUE(c.byProcesses);
        // Both the change and its interval are optional, so the interval is asserted before it is
        // read. The interval must contain the change it belongs to, which would break if the two
        // were worked out from different figures.
        ASSERT_TRUE(c.change95Pct);
        EXPECT_LE(c.change95Pct->low, *c.changePct);
        EXPECT_GE(c.change95Pct->high, *c.changePct);
    }
    const ComparisonReport slower =
        compareReports(before, threeProcessReport(random, 1.1, 0.01), "old", "new");
    EXPECT_EQ(countOf(slower, Verdict::Slower), 20) << "every row 10% slower";
    for (const Comparison& c : slower.comparisons) {
        // The tolerance of 3 points allows for the 1% noise of both sides. The lower end being
        // above zero is the stricter demand: an interval reaching 0 would contradict the verdict
        // of slower.
        EXPECT_NEAR(*c.changePct, 10, 3) << c.row;
        EXPECT_GT(c.change95Pct->low, 0) << c.row;
    }
    EXPECT_NE(rendered(comparisonDocument(slower), Format::Table, 80).find("Welch's t-test"),
              std::string::npos);
}

// Two reports of one program, twenty rows each: without a correction one compare in five would
// call some row "slower" or "faster" at p < 0.01 by chance. Holm's method over the rows keeps
// that to about one in a hundred, and a real change of every row is still found; the summary
// row is the changes' geometric mean.
TEST(Compare, ManyRowsOfOneProgramAreHeldToOneErrorRate) {
    std::mt19937 random(11);
    int withAFinding = 0;
    constexpr int kCompares = 400;
    // With 20 rows each tested at 0.01, a compare without correction has a chance of 1 - 0.99^20,
    // about 18%, of at least one false finding, or some 73 in 400. The limit below is 400 x 5 /
    // 100 = 20, well under that and well above the 4 or so expected at one in a hundred.
    for (int i = 0; i < kCompares; ++i) {
        // The order in which the two arguments draw their numbers is left open by the language.
        // Both are made with the same factor and spread, so either order tests the same thing.
        const ComparisonReport again =
            compareReports(threeProcessReport(random, 1.0, 0.02),
                           threeProcessReport(random, 1.0, 0.02), "old", "new");
        // Counts compares, not rows: a compare with three stray rows adds 1, as one with a single
        // stray row does. Undecided rows would count as findings too, since anything but Same
        // lowers the count.
        withAFinding += countOf(again, Verdict::Same) < 20 ? 1 : 0;
        for (const Comparison& c : again.comparisons) {
            ASSERT_TRUE(c.holmP && c.pValue);
            // Holm's method multiplies a p-value by the number of hypotheses still in play, which
            // is at least 1, so the corrected value can't be smaller than the raw one.
            EXPECT_GE(*c.holmP, *c.pValue);
        }
    }
    EXPECT_LE(withAFinding, kCompares * 5 / 100) << "at least 95% find nothing anywhere";
    const ComparisonReport slower = compareReports(
        threeProcessReport(random, 1.0, 0.01), threeProcessReport(random, 1.2, 0.01), "old", "new");
    EXPECT_EQ(countOf(slower, Verdict::Slower), 20) << "every row 20% slower";
    // The mean is optional and is asserted before it is read. All rows were made 20% slower, so
    // their geometric mean is close to 20 as well, and averaging over 20 rows justifies a narrower
    // tolerance than a single row gets.
    ASSERT_TRUE(geometricMeanChangePct(slower.comparisons));
    EXPECT_NEAR(*geometricMeanChangePct(slower.comparisons), 20, 2);
    const std::string table = rendered(comparisonDocument(slower), Format::Table, 120);
    EXPECT_NE(table.find("p (Holm)"), std::string::npos) << table;
    EXPECT_NE(table.find("geometric mean of the changes: 1.2"), std::string::npos) << table;
    EXPECT_NE(table.find("Holm's method over the 20 rows tested"), std::string::npos) << table;
}

TEST(Compare, TablesGiveEachChangeAsARatioWithItsIntervalHyperfinesWay) {
    const SavedContext context{"0.2.0", "2026-12-14", "AMD EPYC", "Release"};
    // Builds a comparison directly from a percentage, with an old median of 1.0, so the new one
    // equals the ratio: 32% gives 1.32. The interval is in percent too, and the verdict is handed
    // in, which leaves just the rendering under test.
    const auto row = [](double pct, double low, double high, Verdict verdict) {
        return Comparison{"digital",           "long", 1.0,     1 + pct / 100, pct,
                          Interval{low, high}, 0.5,    verdict, true};
    };
    const ComparisonReport report{
        SavedKind::Run,
        Counter::Time,
        "ms",
        context,
        context,
        {row(32, 27, 37, Verdict::Slower), row(-25, -30, -20, Verdict::Faster),
         row(-1.2, -31.2, 41.8, Verdict::Same)}};
    const std::string table = rendered(comparisonDocument(report), Format::Table, 80);
    // A decrease is turned round: -25% is a ratio of 0.75, shown as 1 / 0.75 = 1.33 times faster.
    // Its interval of -30 to -20 becomes 1.25 to 1.43, and the margin of 0.10 is the distance to
    // the farther end, 0.095 rounded. The third row works alike: 1 / 0.688 - 1 / 0.988 = 0.44.
    for (const char* text : {"1.32 ± 0.05 times slower", "1.33 ± 0.10 times faster",
                             "1.01 ± 0.44 times faster", "no significant difference"}) {
        EXPECT_NE(table.find(text), std::string::npos) << text << " in\n" << table;
    }
    // Medians worlds apart: a word for it, not "inf ± nan" nor three hundred digits.
    const double inf = std::numeric_limits<double>::infinity();
    const auto far = [](double oldMs, double newMs, double pct, Interval interval) {
        return Comparison{"digital", "long", oldMs,           newMs, pct,
                          interval,  0.5,    Verdict::Slower, true};
    };
    // Three ways to overflow the text: a ratio of 1e24 with an infinite change, a finite ratio of
    // 1e8, and an ordinary ratio of 1.5 whose interval is absurdly wide. The first two lose their
    // number, while the third keeps 1.50 and has its margin replaced by words.
    const ComparisonReport extreme{
        SavedKind::Run,
        Counter::Time,
        "ms",
        context,
        context,
        {far(1e-9, 1e15, inf, {1e20, inf}), far(1, 1e8, 1e10, {1e9, 1e11}),
         far(1, 1.5, 50, {-1e300, 1e300})}};
    const std::string extremes = rendered(comparisonDocument(extreme), Format::Table, 200);
    EXPECT_EQ(extremes.find("inf"), std::string::npos) << extremes;
    EXPECT_EQ(extremes.find("nan"), std::string::npos) << extremes;
    EXPECT_NE(extremes.find("more than 1000000 times slower"), std::string::npos) << extremes;
    EXPECT_NE(extremes.find("1.50 ± more than a million times slower"), std::string::npos)
        << extremes;
}

TEST(Statistics, TheRankTestSaysWhichWayAndHowSureItCouldBe) {
    const RankComparison apart =
        mannWhitney(std::vector<double>{1, 2, 3, 4, 5}, std::vector<double>{6, 7, 8, 9, 10});
    // A side of 1 means that the second list tends to be larger, and -1 that it is smaller. Five
    // against five has 252 orderings, so 2 / 252 is both the p-value here and the smallest one
    // possible.
    EXPECT_EQ(apart.side, 1);
    EXPECT_DOUBLE_EQ(apart.pValue, 2.0 / 252);
    EXPECT_DOUBLE_EQ(apart.smallestPValue, 2.0 / 252);
    const RankComparison tied =
        mannWhitney(std::vector<double>{1, 1, 3, 4, 5}, std::vector<double>{6, 7, 8, 9, 10});
    // The two 1s rule out the exact count of orderings. The lists are still wholly apart, so the
    // p-value has to equal the smallest attainable one, now taken from the approximation too;
    // mixing the two methods would make a verdict seem within reach.
    EXPECT_DOUBLE_EQ(tied.pValue, tied.smallestPValue) << "wholly apart, by the approximation";
    EXPECT_GT(tied.smallestPValue, 0.01);
    EXPECT_EQ(mannWhitney(std::vector<double>{6, 7, 8}, std::vector<double>{1, 2, 3}).side, -1);
    // The four ratios are 2, 1, 4 and 2, and their median is 2.
    EXPECT_DOUBLE_EQ(pairRatio(std::vector<double>{1, 2}, std::vector<double>{2, 4})->estimate, 2);
}

TEST(Comparison, PairRatioIntervalIsMosessBetweenTheKthPairsFromEitherEnd) {
    // Against ten ones the 100 ratios are b's values ten times over; k = floor(50 - 1.96 x
    // sqrt(100 x 21 / 12)) = 24, so the interval runs from the 25th ratio to the 76th: 3 and 8.
    const std::vector<double> ones(10, 1.0);
    const std::vector<double> b{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::optional<PairRatio> ratio = pairRatio(ones, b);
    // The 50th ratio in order is 5 and the 51st is 6, so the median of the 100 is 5.5. For the
    // interval, the 21st to 30th ratios are all 3 and the 71st to 80th all 8, which covers the
    // 25th and the 76th.
    EXPECT_DOUBLE_EQ(ratio->estimate, 5.5);
    EXPECT_DOUBLE_EQ(ratio->ci95->low, 3);
    EXPECT_DOUBLE_EQ(ratio->ci95->high, 8);
    // With two a side the same formula gives 2 - 1.96 x sqrt(4 x 5 / 12), about -0.5, so there is
    // no pair to start counting from and the interval is left out.
    EXPECT_FALSE(pairRatio(std::vector<double>{1, 2}, std::vector<double>{2, 4})->ci95)
        << "four pairs cannot reach 95%";
}

// File names are bytes: one that is not UTF-8 is read as it is, and shown safely.
TEST_F(ReportFiles, ReadsFilesWhoseNamesAreNotUtf8) {
    const std::string here = folder.path().toStdString() + '/';
    const std::string latin1 = here + "r\xe9port.json";
    write(path("good.json"), savedReport({{"digital", "long", kDigital}}));
    // The copy goes through std::filesystem, which on a POSIX system hands the name's bytes on
    // unchanged. A QString decoded from UTF-8 would hold a replacement character in place of the
    // lone 0xE9 and so name a different file.
    std::filesystem::copy_file(path("good.json"), latin1);
    const Outcome outcome = report({"compare", latin1, path("good.json")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const Outcome missing = report({"compare", here + "n\xe9.json", path("good.json")});
    EXPECT_EQ(missing.status, 2);
    // The expected bytes are the UTF-8 form of U+FFFD, the replacement character: the message
    // stays valid UTF-8 even though the name is not.
    EXPECT_NE(missing.err.find("n\xef\xbf\xbd.json': No such file"), std::string::npos)
        << missing.err;
}

// Two of the C(n + m, n) orderings are wholly apart: C(8, 4) = 70, C(10, 5) = 252 and C(12, 3) =
// 220. For one sample a side both orderings are, so the value is 1. Five is the first equal size
// whose bound, 0.0079, is below 0.01.
TEST(Compare, SmallestAttainablePValues) {
    EXPECT_DOUBLE_EQ(smallestAttainablePValue(4, 4), 2.0 / 70);
    EXPECT_DOUBLE_EQ(smallestAttainablePValue(5, 5), 2.0 / 252);
    EXPECT_DOUBLE_EQ(smallestAttainablePValue(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(smallestAttainablePValue(3, 9), 2.0 / 220);
    EXPECT_EQ(samplesForAVerdict(), 5U);
}

TEST_F(ReportFiles, RowsInOneReportOnlyAreListedAndAMissingOneFailsTheGuard) {
    write(path("old.json"),
          savedReport({{"digital", "long", kDigital}, {"real", "short", kReal}}, "one CPU"));
    write(path("new.json"),
          savedReport({{"digital", "long", kDigital}, {"traditional", "long", kReal}},
                      "another CPU"));
    const Outcome outcome = report(
        {"compare", path("old.json"), path("new.json"), "--format", "csv", "--fail-above", "50"});
    EXPECT_EQ(outcome.status, 1);
    // The first row compares kDigital with itself, so its change is 0, but the interval still
    // reflects the spread of the samples. Of the 36 ratios the 6th smallest is 3.95 / 4.1, or
    // -3.66%, and the 6th largest 4.1 / 3.95, or +3.80%. A row found in one file alone keeps its
    // median and leaves the comparison columns empty.
    EXPECT_EQ(outcome.out,
              "method,mode,old_median_ms,new_median_ms,change_pct,change_ci95_low_pct,"
              "change_ci95_high_pct,p_value,verdict,p_holm\n"
              "digital,long,4.025,4.025,0,-3.658536585365846,3.7974683544303556,1,same,1\n"
              "real,short,29.15,,,,,,missing,\n"
              "traditional,long,,29.15,,,,,new,\n");
    // The command is called directly here, with its own error stream, because the warning about
    // the CPUs is what has to be seen. A warning is all it is: the comparison above was made in
    // spite of the different CPUs.
    std::ostringstream out;
    std::ostringstream err;  // with the warnings, which the fixture sets aside
    const std::vector<std::string> arguments{"compare", path("old.json"), path("new.json")};
    runReport(arguments, out, err, false);
    EXPECT_NE(err.str().find("warning: the reports come from different CPUs ('one CPU' and "
                             "'another CPU')"),
              std::string::npos)
        << err.str();
}

// A timed sweep of runs with one point at 100 pixels, whose figures are these.
QJsonObject timedSweep(bool normalised, const QJsonObject& figures) {
    // The figures come from the caller and the length is added here, so a test decides for itself
    // which medians and units the point has. The normalise setting has to fit them: false for the
    // _ns fields, true for the _ref ones.
    QJsonObject point = figures;
    point["length"] = 100;
    return {{"document", "sweep"},
            {"schema", 4},
            {"counter", "time"},
            {"settings", QJsonObject{{"workload", "gentle"}, {"normalise", normalised}}},
            {"sweep", QJsonArray{QJsonObject{{"name", "runs"}, {"points", QJsonArray{point}}}}}};
}

// Two processes a side that agree to the digit leave no spread to test: undecided, and what
// would decide it is more processes, not more rounds.
TEST_F(ReportFiles, AnUndecidedSweepAsksForMoreProcesses) {
    // Equal process medians have a variance of zero, so a test that divides the difference by its
    // spread has nothing to divide by. A change from 30 to 36 thus stays undecided, however clear
    // it looks.
    const auto alike = [](double ns) {
        return QJsonObject{{"median_ns", ns}, {"process_medians_ns", QJsonArray{ns, ns}}};
    };
    write(path("old.json"), timedSweep(false, alike(30)));
    write(path("new.json"), timedSweep(false, alike(36)));
    const Outcome outcome = report({"compare", path("old.json"), path("new.json")});
    EXPECT_NE(outcome.out.find("undecided"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("; measure 5 or more processes a side (--processes)"),
              std::string::npos)
        << outcome.err;
}

// Timed sweeps compare point by point from their process medians, with the change's interval;
// a sweep of times and one of multiples of the speed reference do not compare.
TEST_F(ReportFiles, TimedSweepsCompareFromTheirProcesses) {
    // Three processes at 1% below, at and 1% above the level, so their median is the stored one,
    // 30 times the level. With 1.2 that makes 36 against 30, a change of 20%.
    const auto medians = [](double level) {
        return QJsonObject{
            {"median_ns", 30 * level},
            {"process_medians_ns", QJsonArray{30 * level, 30.3 * level, 29.7 * level}}};
    };
    write(path("old.json"), timedSweep(false, medians(1.0)));
    write(path("new.json"), timedSweep(false, medians(1.2)));
    const Outcome outcome =
        report({"compare", path("old.json"), path("new.json"), "--format", "json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const QJsonObject row = parsed(outcome.out)["comparison"][0].toObject();
    EXPECT_EQ(row["primitive"].toString(), "runs");
    // toInteger falls back to 0 for a string, so a length written as text would fail here.
    EXPECT_EQ(row["length"].toInteger(), 100) << "a number, as the sweep writes it";
    EXPECT_DOUBLE_EQ(row["old_median_ns"].toDouble(), 30);
    EXPECT_NEAR(row["change_pct"].toDouble(), 20, 1e-6);
    // The lower end has to be below the change yet above 10%: the interval must have some width,
    // but three processes this close together should not leave it very wide.
    EXPECT_LT(row["change_ci95_low_pct"].toDouble(), 20);
    EXPECT_GT(row["change_ci95_low_pct"].toDouble(), 10);
    EXPECT_EQ(row["decided_by"].toString(), "process medians");
    EXPECT_EQ(row["verdict"].toString(), "slower");
    EXPECT_NE(report({"compare", path("old.json"), path("new.json")}).out.find("old ns/line"),
              std::string::npos);

    QJsonObject normalised = medians(1.0);
    // The figures in ns are taken out before those relative to the speed reference go in, so the
    // document has one unit and the refusal can come from the two files' units alone.
    normalised.remove("median_ns");
    normalised.remove("process_medians_ns");
    normalised["median_ref"] = 0.015;
    normalised["process_medians_ref"] = QJsonArray{0.015, 0.016};
    write(path("ref.json"), timedSweep(true, normalised));
    const Outcome mixed = report({"compare", path("old.json"), path("ref.json")});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.err.find("gives its figures in ns and"), std::string::npos) << mixed.err;
}

// A counted sweep with these instructions per line for runs at 100 and 800 pixels.
QJsonObject countedSweep(double at100, double at800) {
    const QJsonArray points{QJsonObject{{"length", 100}, {"median_instructions", at100}},
                            QJsonObject{{"length", 800}, {"median_instructions", at800}}};
    return {{"document", "sweep"},
            {"schema", 4},
            {"counter", "instructions"},
            {"sweep", QJsonArray{QJsonObject{{"name", "runs"}, {"points", points}}}}};
}

TEST_F(ReportFiles, CountedSweepsCompareEntryByEntryAndLengthByLength) {
    write(path("old.json"), countedSweep(300, 900));
    write(path("new.json"), countedSweep(300, 950));
    const Outcome outcome = report(
        {"compare", path("old.json"), path("new.json"), "--format", "csv", "--fail-above", "2"});
    EXPECT_EQ(outcome.status, 1) << "800 px grew by 5.6%";
    // The change is 50 / 900 = 5.56%, past the limit of 2. Counts are compared without a test, so
    // a difference is reported as more, not slower, and the equal pair as same.
    EXPECT_EQ(outcome.out,
              "primitive,length,old_instructions_per_line,new_instructions_per_line,change_pct,"
              "change_ci95_low_pct,change_ci95_high_pct,p_value,verdict,p_holm\n"
              "runs,100,300,300,0,,,,same,\n"
              "runs,800,900,950,5.555555555555555,,,,more,\n");

    write(path("run.json"), savedReport({{"digital", "long", kDigital}}));
    const Outcome mixed = report({"compare", path("run.json"), path("new.json")});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.err.find("are not of one kind"), std::string::npos) << mixed.err;
}

// A counted sweep of one entry with these points, as a crafted file may give them.
QJsonObject craftedSweep(const QString& entry, const QJsonArray& lengths,
                         const QString& workload = "gentle") {
    QJsonArray points;
    for (const QJsonValue length : lengths) {
        points.append(QJsonObject{{"length", length}, {"median_instructions", 300}});
    }
    return {{"document", "sweep"},
            {"schema", 4},
            {"counter", "instructions"},
            {"settings", QJsonObject{{"workload", workload}}},
            {"sweep", QJsonArray{QJsonObject{{"name", entry}, {"points", points}}}}};
}

// The settings are replaced as a whole, with the workload named again beside the seed. Two sweeps
// made with different seeds are alike in everything else, lengths and counts included.
QJsonObject randomSweep(int seed) {
    QJsonObject sweep = craftedSweep("runs", {10, 20}, "random");
    sweep["settings"] = QJsonObject{{"workload", "random"}, {"seed", seed}};
    return sweep;
}

// Changes the first result and leaves the others alone. The JSON containers come out as copies, so
// the changes are stored back from the inside out: row into list, list into report.
QJsonObject withRepetitions(QJsonObject report, int repetitions) {
    QJsonArray results = report["results"].toArray();
    QJsonObject first = results[0].toObject();
    first["repetitions"] = repetitions;
    results[0] = first;
    report["results"] = results;
    return report;
}

// A counted wide sweep of runs-wide at 3 and 8 px, its 100 px lines costing these.
QJsonObject wideSweep(double at3, double at8) {
    QJsonArray entries;
    for (const auto& [family, count] : {std::pair{"3 px", at3}, std::pair{"8 px", at8}}) {
        entries.append(QJsonObject{
            {"name", "runs-wide"},
            {"family", family},
            {"points", QJsonArray{QJsonObject{{"length", 100}, {"median_instructions", count}}}}});
    }
    return {{"document", "sweep"},
            {"schema", 4},
            {"counter", "instructions"},
            {"settings", QJsonObject{{"workload", "wide"}}},
            {"sweep", entries}};
}

TEST_F(ReportFiles, SweepsCompareFamilyByFamily) {
    write(path("old.json"), wideSweep(900, 2000));
    write(path("new.json"), wideSweep(900, 2100));
    const Outcome outcome =
        report({"compare", path("old.json"), path("new.json"), "--format", "csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // In the CSV the family is joined to the name, which keeps the columns the same as for sweeps
    // without families. The 8 px row grows from 2000 to 2100, or 5%, and the 3 px row must not be
    // affected.
    EXPECT_NE(outcome.out.find("runs-wide 3 px,100,900,900,0,,,,same,\n"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("runs-wide 8 px,100,2000,2100,5,,,,more,\n"), std::string::npos)
        << outcome.out;
    // In the JSON the entry is its name, and the family a field of its own, as the sweep has it.
    const Outcome json =
        report({"compare", path("old.json"), path("new.json"), "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonArray rows = parsed(json.out)["comparison"].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]["primitive"].toString(), "runs-wide");
    EXPECT_EQ(rows[1]["family"].toString(), "8 px");
    EXPECT_EQ(rows[1]["verdict"].toString(), "more");
}

TEST_F(ReportFiles, CraftedDocumentsThatWouldMisleadAreRefused) {
    const QJsonObject good = craftedSweep("runs", {10, 20});
    const QJsonObject run = savedReport({{"digital", "long", kDigital}});
    struct Case {
        const char* name;
        QJsonObject older;
        QJsonObject newer;
        std::string fault;
    };
    // The last case shows why repetitions count: halved times would read as twice as fast, but
    // that run also drew 500 lines instead of 1000. In the others a match would be ambiguous, as
    // with a point or row given twice, or the name or length is not one that a sweep can have.
    const Case cases[] = {
        {"another workload", good, craftedSweep("runs", {10, 20}, "random"),
         "sweeps the gentle workload and "},
        {"another seed", randomSweep(1), randomSweep(2),
         "sweeps the random (seed 1) workload and "},
        {"a table-breaking name", good, craftedSweep("runs|x", {10, 20}),
         "sweep[0] names no entry of the lab's"},
        {"a formula for a name", good, craftedSweep("=HYPERLINK(\"x\")", {10, 20}),
         "sweep[0] names no entry of the lab's"},
        {"a length that is not whole", good, craftedSweep("runs", {1.5, 2.5}),
         "sweep[0] has a point without a whole length"},
        {"a length of zero", good, craftedSweep("runs", {0, 20}),
         "sweep[0] has a point without a whole length"},
        {"a negative length", good, craftedSweep("runs", {-10, 20}),
         "sweep[0] has a point without a whole length"},
        {"a point twice", good, craftedSweep("runs", {10, 10}), "it gives runs 10 twice"},
        {"a row twice", run,
         savedReport({{"digital", "long", kDigital}, {"digital", "long", times(kDigital, 2)}}),
         "it gives digital long twice"},
        {"other repetitions", withRepetitions(run, 1000),
         withRepetitions(savedReport({{"digital", "long", times(kDigital, 0.5)}}), 500),
         "digital long draws 1000 lines a run in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(path("old.json"), c.older);
        write(path("new.json"), c.newer);
        const Outcome outcome = report({"compare", path("old.json"), path("new.json")});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(c.fault), std::string::npos) << outcome.err;
        // The first newline is also the last character, so the message is exactly one line,
        // whatever text the file had in it.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line";
        EXPECT_EQ(outcome.out, "");
    }
}

// A report of three processes of five rounds, with every figure as the report works it out.
QJsonObject threeProcessFile() {
    const std::vector<std::size_t> rounds{5, 5, 5};
    QJsonArray results;
    for (const auto& [method, level] : {std::pair{"digital", 4.0}, std::pair{"real", 29.0}}) {
        std::vector<double> samples;
        for (int i = 0; i < 15; ++i) {
            samples.push_back(level * (1 + 0.01 * (i % 5) + 0.003 * (i / 5)));
        }
        results.append(QJsonObject{{"method", method},
                                   {"mode", "long"},
                                   {"samples_ms", array(samples)},
                                   {"median_ms", median(samples)},
                                   {"process_medians_ms", array(processMedians(samples, rounds))}});
    }
    QJsonObject report = savedReport({});
    report["rounds_by_process"] = QJsonArray{5, 5, 5};
    report["results"] = results;
    return report;
}

// A timed sweep of two processes of three rounds, its one point as the sweep writes it.
QJsonObject twoProcessSweep() {
    const std::vector<double> samples{30, 31, 29, 33, 32, 34};
    QJsonObject sweep = timedSweep(false, {{"median_ns", median(samples)},
                                           {"samples_ns", array(samples)},
                                           {"process_medians_ns", QJsonArray{30, 33}}});
    sweep["rounds_by_process"] = QJsonArray{3, 3};
    return sweep;
}

using Edit = std::function<void(QJsonObject& row)>;

// The document with one row (or the sweep's one point) changed by the edit.
QJsonObject edited(QJsonObject document, const Edit& edit) {
    const bool sweep = document.contains("sweep");
    QJsonArray rows =
        sweep ? document["sweep"][0]["points"].toArray() : document["results"].toArray();
    QJsonObject row = rows[rows.size() - 1].toObject();
    edit(row);
    rows[rows.size() - 1] = row;
    if (!sweep) {
        document["results"] = rows;
        return document;
    }
    QJsonArray entries = document["sweep"].toArray();
    QJsonObject entry = entries[0].toObject();
    entry["points"] = rows;
    entries[0] = entry;
    document["sweep"] = entries;
    return document;
}

// Multiplies the values from a given index on, and all of them by default. The lambda keeps the
// key as a pointer, so it must outlive the edit, which the string literals used here do.
Edit scaled(const char* key, double factor, qsizetype from = 0) {
    return [=](QJsonObject& row) {
        QJsonArray values = row[key].toArray();
        for (qsizetype i = from; i < values.size(); ++i) {
            values[i] = values[i].toDouble() * factor;
        }
        row[key] = values;
    };
}

Edit replaced(const char* key, const QJsonValue& value) {
    return [=](QJsonObject& row) { row[key] = value; };
}

// Edited as an attacker or a broken tool would, one field of one row: compare must refuse the
// document rather than judge it by whichever field it reads, so the guard cannot be passed.
TEST_F(ReportFiles, RowsWhoseFiguresDoNotHoldTogetherAreRefused) {
    const QJsonObject run = threeProcessFile();
    const QJsonObject sweep = twoProcessSweep();
    const std::string real = "results[1] (real long) does not hold together: ";
    const std::string point = "sweep[0] at 100 does not hold together: ";
    struct Case {
        const char* name;
        QJsonObject base;
        Edit edit;
        std::string fault;
    };
    // Doubling from index 8 hits the last two rounds of the second process and all of the third.
    // The second's median is its middle round, index 7, and doubling two larger values leaves it
    // in the middle. So the first fault is at process_medians_ms[2], not [1].
    const Case cases[] = {
        {"every sample ten times slower", run, scaled("samples_ms", 10),
         real + "its process_medians_ms[0] is not the median of that process's samples_ms"},
        {"half the samples twice as slow", run, scaled("samples_ms", 2, 8),
         real + "its process_medians_ms[2] is not the median of that process's samples_ms"},
        {"five samples a side, apart with ties", run,
         replaced("samples_ms", QJsonArray{58, 58, 58, 59, 60}),
         real + "it has 5 samples where rounds_by_process makes 15"},
        {"process medians scaled", run, scaled("process_medians_ms", 0.5),
         real + "its process_medians_ms[0] is not the median of that process's samples_ms"},
        {"one process's samples removed", run,
         [](QJsonObject& row) {
             QJsonArray samples = row["samples_ms"].toArray();
             // Ten samples are left, the first two processes complete, so their medians still
             // agree. The count against rounds_by_process is what gives the edit away.
             while (samples.size() > 10) {
                 samples.removeLast();
             }
             row["samples_ms"] = samples;
         },
         real + "it has 10 samples where rounds_by_process makes 15"},
        {"stored median altered", run, replaced("median_ms", 20.0),
         real + "its median_ms is not the median of its samples_ms"},
        {"a sweep's samples scaled", sweep, scaled("samples_ns", 3),
         point + "its process_medians_ns[0] is not the median of that process's samples_ns"},
        {"a sweep's process medians scaled", sweep, scaled("process_medians_ns", 3),
         point + "its process_medians_ns[0] is not the median of that process's samples_ns"},
        {"a sweep's median altered", sweep, replaced("median_ns", 60.0),
         point + "its median_ns is not the median of its samples_ns"},
        {"an older sweep's median outside", sweep,
         [](QJsonObject& row) {
             // Without samples the median can't be worked out again, so it is held to the range of
             // the process medians instead: 90 is outside 30 to 33.
             row.remove("samples_ns");
             row["median_ns"] = 90.0;
         },
         point + "its median_ns lies outside its process_medians_ns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(path("old.json"), c.base);
        write(path("new.json"), edited(c.base, c.edit));
        // The unedited document is compared with itself first. If it were refused too, the refusal
        // below would say nothing about the edit.
        const Outcome accepted = report({"compare", path("old.json"), path("old.json")});
        EXPECT_EQ(accepted.status, 0) << "as written: " << accepted.err;
        const Outcome outcome =
            report({"compare", path("old.json"), path("new.json"), "--fail-above", "5"});
        EXPECT_EQ(outcome.status, 2);
        // The whole message is compared, not searched, so it must name the edited file and give
        // just this one fault.
        EXPECT_EQ(outcome.err, "zembrat-report: '" + path("new.json") +
                                   "' is not a zembrat-report JSON run report of schema 2 or "
                                   "sweep of schema 4: " +
                                   c.fault + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(ReportFiles, CompareOfAReportWithItselfFindsNoChange) {
    const std::string saved = path("runs.json");
    // This report is really measured, not built, so its times are unknown and the checks below
    // avoid them. Six rounds are enough for a verdict, which needs at least five samples a side.
    ASSERT_EQ(
        report({"--format", "json", "--output", saved, "--rounds", "6", "--warmup", "0"}).status,
        0);
    const Outcome outcome =
        report({"compare", saved, saved, "--format", "csv", "--fail-above", "0"});
    // The limit of 0 is the strictest the guard is given here, and a change of exactly 0 does not
    // exceed it.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(outcome.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              "method,mode,old_median_ms,new_median_ms,change_pct,change_ci95_low_pct,"
              "change_ci95_high_pct,p_value,verdict,p_holm");
    int rows = 0;
    for (; std::getline(lines, line); ++rows) {
        // No change, in an interval about it.
        EXPECT_TRUE(std::regex_search(line, std::regex(",0,-[0-9.e-]+,[0-9.e-]+,1,same,1$")))
            << line;
    }
    EXPECT_EQ(rows, 6);

    // Written to a file as the other commands write theirs: the same text, nothing on stdout.
    const std::string written = path("comparison.csv");
    const Outcome toFile =
        report({"compare", saved, saved, "--format", "csv", "--output", written});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    QFile file(QString::fromStdString(written));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), outcome.out);
}

TEST_F(ReportFiles, CompareRefusesWhatIsNotAReportOrCannotBeTrusted) {
    // Opening for writing creates the file, and the temporary object closes it at once, so
    // text.json is empty. That is enough to be refused as not JSON.
    QFile(QString::fromStdString(path("text.json"))).open(QIODevice::WriteOnly);
    write(path("old-schema.json"), {{"rounds", 5}, {"results", QJsonArray{}}});
    write(path("sweep.json"), {{"document", "sweep"}, {"schema", 2}, {"sweep", QJsonArray{}}});
    write(path("newer.json"), {{"document", "run"}, {"schema", 3}, {"results", QJsonArray{}}});
    // The document is well formed, but one process gives no spread between processes, so it can't
    // be compared.
    write(path("timed-sweep.json"),
          timedSweep(false, {{"median_ns", 30.0}, {"process_medians_ns", QJsonArray{30.0}}}));
    write(path("no-samples.json"),
          {{"schema", 2}, {"results", QJsonArray{QJsonObject{{"method", "real"}}}}});
    write(path("empty-samples.json"), savedReport({{"real", "long", {}}}));
    write(path("zero.json"), savedReport({{"real", "long", {1, 0, 2}}}));
    // The bad sample is in the second row, so the fault must name results[1]: all rows are
    // checked, not just the first.
    write(path("negative.json"), savedReport({{"digital", "long", {1}}, {"real", "long", {-1}}}));
    write(path("escape.json"), savedReport({{"\x1b]0;owned\x07", "long", {1}}}));
    // The length of 6 is needed: without it the conversion would stop at the NUL and give plain
    // "long", a mode the command accepts.
    write(path("nul.json"), savedReport({{"digital", QString::fromUtf8("long\0x", 6), {1}}}));
    write(path("good.json"), savedReport({{"digital", "long", kDigital}}));
    // The literal is split after \x9b because a hex escape takes in as many hex digits as follow,
    // and the 2 would become part of it.
    write(path("document-escape.json"), {{"document", QString::fromUtf8("\x1b]0;owned\x07\xc2\x9b"
                                                                        "2J\xe2\x80\xae")},
                                         {"schema", 2}});
    // The smallest double above zero. It is positive and yet refused, so the check asks for more
    // than a sample greater than 0.
    write(path("subnormal.json"), savedReport({{"real", "long", {5e-324}}}));
    QFile infinite(QString::fromStdString(path("infinite.json")));
    ASSERT_TRUE(infinite.open(QIODevice::WriteOnly));
    // Written as raw text because QJsonDocument would store an infinite number as null. 1e999 is
    // too large for a double.
    infinite.write(R"({"schema": 2, "results": [{"method": "digital", "mode": "long",
                   "samples_ms": [1e999]}]})");
    // Closing flushes the buffered text, so that the command finds the whole file when it reads
    // it.
    infinite.close();
    const std::string fifo = path("fifo");
    // A FIFO without a writer would block a plain open for reading, and /dev/zero has no end. Both
    // must be refused for not being regular files, or the test would hang rather than fail.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = path("huge.json");
    ASSERT_TRUE(QFile(QString::fromStdString(huge)).open(QIODevice::WriteOnly));
    // One MiB above the limit of 64 that the message names. The file is refused for its size, so
    // its content, which is no JSON either, is not what gets reported.
    ASSERT_EQ(truncate(huge.c_str(), 65 * 1024 * 1024), 0);  // sparse: takes no room

    const auto notA = [this](const char* name) {
        return "'" + path(name) +
               "' is not a zembrat-report JSON run report of schema 2 or sweep of schema 4: ";
    };
    struct Case {
        std::string file;
        std::string fault;
    };
    const Case cases[] = {
        {path("missing.json"), "cannot read '" + path("missing.json") + "': No such file"},
        {"/dev/zero", "cannot read '/dev/zero': not a regular file"},
        {fifo, "cannot read '" + fifo + "': not a regular file"},
        {huge, "cannot read '" + huge + "': more than 64 MiB"},
        {path("text.json"), notA("text.json") + "not JSON"},
        {path("old-schema.json"), notA("old-schema.json") + "it has no schema"},
        {path("sweep.json"), notA("sweep.json") + "it has schema 2"},
        {path("timed-sweep.json"),
         notA("timed-sweep.json") +
             "sweep[0] at 100 has fewer than two process medians: a timed sweep compares from "
             "its processes (sweep --processes 2 or more)"},
        {path("newer.json"), notA("newer.json") + "it has schema 3"},
        {path("no-samples.json"), notA("no-samples.json") + "results[0] names no known method"},
        {path("empty-samples.json"), notA("empty-samples.json") + "results[0] has no samples_ms"},
        {path("zero.json"),
         notA("zero.json") + "results[0] has a sample that is not a time above zero"},
        {path("negative.json"),
         notA("negative.json") + "results[1] has a sample that is not a time above zero"},
        {path("infinite.json"), notA("infinite.json") + "not JSON"},
        {path("escape.json"), notA("escape.json") + "results[0] names no known method and mode"},
        {path("nul.json"), notA("nul.json") + "results[0] names no known method and mode"},
        {path("document-escape.json"),
         notA("document-escape.json") +
             "it is a \\x1b]0;owned\\x07\\x9b2J\\u{202e} document of schema 2"},
        {path("subnormal.json"),
         notA("subnormal.json") + "results[0] has a sample that is not a time above zero"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = report({"compare", path("good.json"), c.file});
        EXPECT_EQ(outcome.status, 2) << c.file;
        // Only the start is compared, since the system's wording goes on after "No such file".
        EXPECT_EQ(outcome.err.rfind("zembrat-report: " + c.fault, 0), 0U) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line";
        for (const char* control : {"\x1b", "\xc2\x9b", "\xe2\x80\xae"}) {
            EXPECT_EQ(outcome.err.find(control), std::string::npos)
                << "no control reaches the terminal: " << outcome.err;
        }
        EXPECT_EQ(outcome.out, "");
    }
}

}  // namespace
}  // namespace zembrat
