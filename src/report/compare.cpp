#include "report/compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "document/text_table.h"
#include "measure/json.h"
#include "measure/processes.h"
#include "measure/statistics.h"
#include "support/names.h"

namespace zembrat {

namespace {

constexpr std::array<Named<Verdict>, 8> kVerdictNames{{{Verdict::Faster, "faster"},
                                                       {Verdict::Slower, "slower"},
                                                       {Verdict::Same, "same"},
                                                       {Verdict::Undecided, "undecided"},
                                                       {Verdict::Missing, "missing"},
                                                       {Verdict::New, "new"},
                                                       {Verdict::More, "more"},
                                                       {Verdict::Fewer, "fewer"}}};

using RowKey = std::tuple<std::string, std::string, std::string>;

// From reports of several processes, the process is the unit: rounds within one process share
// what the process drew (where its code and data lie, its CPU), so that two processes of one
// program differ by more than their rounds say. The verdict, the change and its interval come
// from Welch's test on the logarithms of the process medians.
std::optional<Comparison> compareProcessMedians(const SavedResult& older,
                                                const SavedResult& newer) {
    const std::optional<ProcessComparison> test =
        compareProcesses(older.processMedians, newer.processMedians);
    if (!test) {
        return std::nullopt;
    }
    const auto pct = [](double ratio) { return 100 * (ratio - 1); };
    Verdict verdict = Verdict::Same;
    if (test->pValue < kSignificance) {
        verdict = test->ratio > 1 ? Verdict::Slower : Verdict::Faster;
    }
    return Comparison{older.row,
                      older.column,
                      median(older.samples),
                      median(newer.samples),
                      pct(test->ratio),
                      Interval{pct(test->ratio95.low), pct(test->ratio95.high)},
                      test->pValue,
                      verdict,
                      true};
}

// The verdict's direction and its significance come from one statistic, U; the change shown
// is the estimate that lies on U's side. Where the samples cannot reach significance by the
// test's method, or (past kMaxRatioPairs) the medians' change disagrees with U, nothing is
// decided.
Comparison compareTimes(const SavedResult& older, const SavedResult& newer) {
    if (std::optional<Comparison> byProcesses = compareProcessMedians(older, newer)) {
        return *byProcesses;
    }
    const double oldMedian = median(older.samples);
    const double newMedian = median(newer.samples);
    const RankComparison test = mannWhitney(older.samples, newer.samples);
    const std::optional<PairRatio> pairs = pairRatio(older.samples, newer.samples);
    const double ratio = pairs ? pairs->estimate : newMedian / oldMedian;
    const double change = 100 * (ratio - 1);
    std::optional<Interval> change95;
    if (pairs && pairs->ci95) {
        change95 = Interval{100 * (pairs->ci95->low - 1), 100 * (pairs->ci95->high - 1)};
    }
    const int changeSide = change > 0 ? 1 : change < 0 ? -1 : 0;
    Verdict verdict = Verdict::Same;
    if (test.smallestPValue >= kSignificance) {
        verdict = Verdict::Undecided;
    } else if (test.pValue < kSignificance) {
        verdict = test.side != changeSide ? Verdict::Undecided
                  : test.side > 0         ? Verdict::Slower
                                          : Verdict::Faster;
    }
    Comparison comparison{older.row, older.column, oldMedian,   newMedian,
                          change,    change95,     test.pValue, verdict};
    comparison.reachable = test.smallestPValue < kSignificance;
    return comparison;
}

// Every row is tested at once, and of twenty-five rows of one program one would read "slower"
// at p < 0.01 by chance a quarter of the time: Holm's method over the rows that could be
// significant keeps the chance of any false "faster" or "slower" among them below
// kSignificance. A row whose adjusted p is not below it shows no significant difference.
void correctForManyComparisons(std::vector<Comparison>& comparisons) {
    std::vector<Comparison*> tested;
    std::vector<double> pValues;
    for (Comparison& c : comparisons) {
        if (c.pValue && c.reachable) {
            tested.push_back(&c);
            pValues.push_back(*c.pValue);
        }
    }
    const std::vector<double> adjusted = holmAdjusted(pValues);
    for (std::size_t i = 0; i < tested.size(); ++i) {
        tested[i]->holmP = adjusted[i];
        if (adjusted[i] >= kSignificance) {
            tested[i]->verdict = Verdict::Same;
        }
    }
}

// Counts do not vary from run to run: no test, only a threshold for what is a change.
Comparison compareCounts(const SavedResult& older, const SavedResult& newer, Counter counter) {
    const double oldCount = older.samples.front();
    const double newCount = newer.samples.front();
    const double change = 100 * (newCount - oldCount) / oldCount;
    const double threshold = countChangePct(counter);
    const Verdict verdict = change > threshold    ? Verdict::More
                            : change < -threshold ? Verdict::Fewer
                                                  : Verdict::Same;
    return {older.row, older.column, oldCount,     newCount,
            change,    std::nullopt, std::nullopt, verdict};
}

Comparison unmatched(const SavedResult& result, bool inOld) {
    const double m = median(result.samples);
    return {result.row,
            result.column,
            inOld ? std::optional(m) : std::nullopt,
            inOld ? std::nullopt : std::optional(m),
            std::nullopt,
            std::nullopt,
            std::nullopt,
            inOld ? Verdict::Missing : Verdict::New};
}

std::string optionalFixed(const std::optional<double>& value, int decimals) {
    return value ? fixed(*value, decimals) : "-";
}

std::string signedPercent(const std::optional<double>& value) {
    if (!value) {
        return "-";
    }
    return (*value > 0 ? "+" : "") + fixed(*value, 1) + '%';
}

// The change as hyperfine puts it, "1.32 ± 0.05 times slower": the ratio, from the side of the
// faster of the two, and the further of its interval's ends from it.
std::string ratioText(const Comparison& c) {
    if (!c.changePct) {
        return "-";
    }
    const auto ratioOf = [](double pct) { return 1 + pct / 100; };
    const bool slower = *c.changePct >= 0;
    const auto seen = [slower](double ratio) { return slower ? ratio : 1 / ratio; };
    const double ratio = seen(ratioOf(*c.changePct));
    const std::string way = slower ? " times slower" : " times faster";
    // Medians a million times apart (or an infinity between them) say no ratio worth digits.
    constexpr double kLargestShown = 1e6;
    if (!(ratio <= kLargestShown)) {
        return "more than " + fixed(kLargestShown, 0) + way;
    }
    std::string reach;
    if (c.change95Pct) {
        const double a = seen(ratioOf(c.change95Pct->low));
        const double b = seen(ratioOf(c.change95Pct->high));
        const double further = std::max(std::abs(a - ratio), std::abs(b - ratio));
        reach = further <= kLargestShown ? " ± " + fixed(further, 2) : " ± more than a million";
    }
    return fixed(ratio, 2) + reach + way;
}

// What a verdict says in a table: of times, "same" says only that no difference was shown.
std::string verdictText(Verdict verdict, Counter counter) {
    return verdict == Verdict::Same && counter == Counter::Time ? "no significant difference"
                                                                : verdictName(verdict);
}

std::string contextText(const SavedContext& context) {
    return "zembrat-report " + context.version + ", " + context.date + "; " + context.cpu + ", " +
           context.buildType + (context.label ? "; " + *context.label : "");
}

// Where the two documents' machines differ, a line saying so: their figures then compare two
// machines, not two builds.
std::string machinesText(const SavedContext& older, const SavedContext& newer) {
    if (older.cpu == newer.cpu && older.machine == newer.machine) {
        return "";
    }
    const auto machine = [](const SavedContext& c) {
        return c.cpu + (c.machine.empty() ? "" : " (" + c.machine + ")");
    };
    return "Different machines: old " + machine(older) + "; new " + machine(newer) + ".\n";
}

// The names of a row's two keys: a run's method and mode, or a sweep's entry and length.
struct KeyNames {
    const char* row;
    const char* column;
};

KeyNames keyNames(SavedKind kind) {
    return kind == SavedKind::Sweep ? KeyNames{"primitive", "length"} : KeyNames{"method", "mode"};
}

// The compared value's name in the table and in the JSON and CSV keys: a run's median
// milliseconds, a timed sweep's median per line (ns, or reference units), or instructions per
// line.
struct ValueNames {
    std::string header;
    std::string key;
};

ValueNames valueNames(const ComparisonReport& report) {
    if (isCount(report.counter)) {
        return {report.unit + "/line", report.unit + "_per_line"};
    }
    const std::string per = report.kind == SavedKind::Sweep ? "/line" : "";
    return {report.unit + per, "median_" + report.unit};
}

// A sweep's length is a number, as the sweep writes it; a run's mode a word.
JsonValue columnValue(const Comparison& c, SavedKind kind) {
    return kind == SavedKind::Sweep ? JsonValue(static_cast<std::int64_t>(std::stoll(c.column)))
                                    : JsonValue(c.column);
}

// Each comparison's fields, declared once: the data formats take them all, in the order their
// readers have always had; the table the answer first, so that a narrow terminal moves only
// the medians below.
struct ComparisonFields {
    Fields<Comparison> data;
    Fields<Comparison> table;
};

ComparisonFields comparisonFields(const ComparisonReport& report) {
    using F = Field<Comparison>;
    const ValueNames value = valueNames(report);
    const bool counted = isCount(report.counter);
    const KeyNames keys = keyNames(report.kind);
    const auto figure = [decimals = counted ? 1 : 3](const std::string& key,
                                                     const std::string& header,
                                                     std::optional<double> Comparison::*which) {
        return F::shown(
            key, header, [which](const Comparison& c) { return orNull(c.*which); },
            [which, decimals](const Comparison& c) { return optionalFixed(c.*which, decimals); },
            Align::Right);
    };
    // The row as the table names it ("runs-wide 3 px"), in CSV too; JSON keeps the family
    // apart, as the sweep writes it.
    const F row{keys.row,
                keys.row,
                [](const Comparison& c) { return JsonValue(c.row); },
                [](const Comparison& c) { return rowText(c.row, c.family); },
                false,
                ShownIn::Text | ShownIn::Json};
    const F rowInCsv = F::dataOnly(
        keys.row, [](const Comparison& c) { return JsonValue(rowText(c.row, c.family)); },
        ShownIn::Csv);
    const F column = F::shown(
        keys.column, keys.column,
        [kind = report.kind](const Comparison& c) { return columnValue(c, kind); },
        [](const Comparison& c) { return c.column; });
    const F oldValue = figure("old_" + value.key, "old " + value.header, &Comparison::oldValue);
    const F newValue = figure("new_" + value.key, "new " + value.header, &Comparison::newValue);
    const F pValue = F::dataOnly("p_value", [](const Comparison& c) { return orNull(c.pValue); });
    const F holmP = F::shown(
        "p_holm", counted ? "p" : "p (Holm)", [](const Comparison& c) { return orNull(c.holmP); },
        [](const Comparison& c) { return optionalFixed(c.holmP, 4); }, Align::Right);
    const F verdict = F::shown(
        "verdict", "verdict", [](const Comparison& c) { return JsonValue(verdictName(c.verdict)); },
        [counter = report.counter](const Comparison& c) {
            return verdictText(c.verdict, counter);
        });
    Fields<Comparison> data{
        row, rowInCsv, column, oldValue, newValue,
        F::dataOnly("change_pct", [](const Comparison& c) { return orNull(c.changePct); }),
        F::dataOnly("change_ci95_low_pct",
                    [](const Comparison& c) { return intervalEnd(c.change95Pct, &Interval::low); }),
        F::dataOnly(
            "change_ci95_high_pct",
            [](const Comparison& c) { return intervalEnd(c.change95Pct, &Interval::high); }),
        pValue, verdict,
        // Last, after the columns CSV has always had.
        F::dataOnly("p_holm", [](const Comparison& c) { return orNull(c.holmP); }),
        F::dataOnly(
            "decided_by",
            [](const Comparison& c) {
                return c.pValue ? JsonValue(c.byProcesses ? "process medians" : "samples")
                                : JsonValue();
            },
            ShownIn::Json)};
    // A sweep's family in a field of its own, as the sweep writes it; a run has none.
    if (report.kind == SavedKind::Sweep) {
        data.push_back(F::dataOnly(
            "family", [](const Comparison& c) { return orNull(c.family); }, ShownIn::Json));
    }
    const F change = F::textOnly(
        counted ? "change" : "new against old (95%)",
        [counted](const Comparison& c) {
            return counted ? signedPercent(c.changePct) : ratioText(c);
        },
        Align::Right);
    Fields<Comparison> table{row, column, change, verdict};
    if (!counted) {
        table.push_back(holmP);
    }
    table.insert(table.end(), {oldValue, newValue});
    return {data, table};
}

JsonValue savedContextJson(const SavedContext& context) {
    return {{"version", JsonValue(context.version)}, {"date", JsonValue(context.date)},
            {"cpu", JsonValue(context.cpu)},         {"build_type", JsonValue(context.buildType)},
            {"machine", JsonValue(context.machine)}, {"label", orNull(context.label)}};
}

constexpr const char* kTimeNote =
    "new against old: the median of the ratios of every pair of samples (Hodges-Lehmann), ± "
    "the further end of its 95% interval (Moses's). p: two-sided Mann-Whitney U test on the "
    "samples; \"faster\" or \"slower\" where p (Holm) < 0.01, the way the test's U lies; "
    "\"undecided\" where these samples can never reach it by the test's method; \"missing\" "
    "and \"new\": in one report only.\n";

constexpr const char* kProcessNote =
    "Both reports ran several processes, and a process is what is replicated.\n"
    "new against old: the ratio of the process medians' geometric means, ± the further end of "
    "its 95% interval. p: two-sided, Welch's t-test on the logarithms of the process medians; "
    "\"faster\" or \"slower\" where p (Holm) < 0.01. \"missing\" and \"new\": in one report "
    "only.\n";

// How the many rows are held together, under the note of their test.
std::string correctionNote(const ComparisonReport& report) {
    const auto tested = std::ranges::count_if(
        report.comparisons, [](const Comparison& c) { return c.holmP.has_value(); });
    return "p (Holm): each p adjusted by Holm's method over the " + std::to_string(tested) +
           " rows tested, so that the chance of any false \"faster\" or \"slower\" among them "
           "stays below 1%.\n";
}

// benchstat's summary row: the changes' geometric mean, under the table.
std::string geometricMeanText(const ComparisonReport& report) {
    const std::optional<double> pct = geometricMeanChangePct(report.comparisons);
    if (!pct) {
        return "";
    }
    const bool counted = isCount(report.counter);
    Comparison summary{};
    summary.changePct = pct;
    return "geometric mean of the changes: " + (counted ? signedPercent(pct) : ratioText(summary)) +
           "\n";
}

std::string noteOf(const ComparisonReport& report) {
    if (isCount(report.counter)) {
        return "change: of the count per line, new against old; \"more\" or \"fewer\" "
               "beyond " +
               fixed(countChangePct(report.counter), 1) +
               "%; \"missing\" and \"new\": in one report only.\n";
    }
    const bool byProcesses =
        std::ranges::any_of(report.comparisons, [](const Comparison& c) { return c.byProcesses; });
    return (byProcesses ? kProcessNote : kTimeNote) + correctionNote(report);
}

}  // namespace

const char* verdictName(Verdict verdict) {
    return nameOf(kVerdictNames, verdict);
}

double smallestAttainablePValue(std::size_t oldCount, std::size_t newCount) {
    // 2 / C(n + m, n), by a product that stays within doubles.
    double orderings = 1;
    for (std::size_t i = 1; i <= oldCount; ++i) {
        orderings = orderings * static_cast<double>(newCount + i) / static_cast<double>(i);
    }
    return std::min(1.0, 2 / orderings);
}

std::size_t samplesForAVerdict() {
    std::size_t count = 1;
    while (smallestAttainablePValue(count, count) >= kSignificance) {
        ++count;
    }
    return count;
}

ComparisonReport compareReports(const SavedReport& older, const SavedReport& newer,
                                const std::string& olderName, const std::string& newerName) {
    const auto what = [](Counter counter) {
        return counter == Counter::Time ? std::string("times runs")
                                        : std::string("counts ") + counterName(counter);
    };
    if (older.kind != newer.kind) {
        throw ReportFileError(olderName + " and " + newerName +
                              " are not of one kind: compare a run report with a run report, a "
                              "sweep with a sweep");
    }
    if (older.counter != newer.counter) {
        throw ReportFileError(olderName + " " + what(older.counter) + " and " + newerName + " " +
                              what(newer.counter) + ": compare reports of one counter");
    }
    if (older.unit != newer.unit) {
        throw ReportFileError(olderName + " gives its figures in " + older.unit + " and " +
                              newerName + " in " + newer.unit +
                              ": compare reports of one unit (both --normalise, or neither)");
    }
    if (older.workload != newer.workload) {
        throw ReportFileError(olderName + " sweeps the " + older.workload + " workload and " +
                              newerName + " the " + newer.workload +
                              ": compare sweeps of one workload");
    }
    const auto compare = [counter = older.counter](const SavedResult& o, const SavedResult& n) {
        return isCount(counter) ? compareCounts(o, n, counter) : compareTimes(o, n);
    };
    std::map<RowKey, const SavedResult*> newRows;
    for (const SavedResult& result : newer.results) {
        newRows.emplace(keyOf(result), &result);
    }
    ComparisonReport report{older.kind,    older.counter, older.unit,
                            older.context, newer.context, {}};
    std::map<RowKey, bool> seen;
    for (const SavedResult& old : older.results) {
        seen.emplace(keyOf(old), true);  // each row once, as the reading checked
        const auto match = newRows.find(keyOf(old));
        if (match != newRows.end() && old.repetitions && match->second->repetitions &&
            *old.repetitions != *match->second->repetitions) {
            throw ReportFileError(old.row + " " + old.column + " draws " +
                                  std::to_string(*old.repetitions) + " lines a run in " +
                                  olderName + " and " +
                                  std::to_string(*match->second->repetitions) + " in " + newerName +
                                  ": compare runs of one plan");
        }
        Comparison& added = report.comparisons.emplace_back(
            match != newRows.end() ? compare(old, *match->second) : unmatched(old, true));
        added.family = old.family;
    }
    for (const SavedResult& result : newer.results) {
        if (seen.emplace(keyOf(result), true).second) {
            report.comparisons.push_back(unmatched(result, false));
            report.comparisons.back().family = result.family;
        }
    }
    if (report.counter == Counter::Time) {
        correctForManyComparisons(report.comparisons);
    }
    return report;
}

std::optional<double> geometricMeanChangePct(const std::vector<Comparison>& comparisons) {
    double logs = 0;
    int count = 0;
    for (const Comparison& c : comparisons) {
        if (c.changePct && c.oldValue && c.newValue) {
            logs += std::log1p(*c.changePct / 100);
            ++count;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return 100 * std::expm1(logs / count);
}

bool failsGuard(const std::vector<Comparison>& comparisons, double pct) {
    return std::any_of(comparisons.begin(), comparisons.end(), [pct](const Comparison& c) {
        return ((c.verdict == Verdict::Slower || c.verdict == Verdict::More) &&
                *c.changePct > pct) ||
               c.verdict == Verdict::Missing || c.verdict == Verdict::Undecided;
    });
}

std::vector<std::string> comparabilityWarnings(const ComparisonReport& report) {
    std::vector<std::string> warnings;
    if (report.older.cpu != report.newer.cpu) {
        warnings.push_back("the reports come from different CPUs ('" + report.older.cpu +
                           "' and '" + report.newer.cpu + "'): times may differ for that alone");
    }
    if (report.older.buildType != report.newer.buildType) {
        warnings.push_back("the reports come from different build types ('" +
                           report.older.buildType + "' and '" + report.newer.buildType + "')");
    }
    return warnings;
}

Document comparisonDocument(const ComparisonReport& report) {
    const ComparisonFields declared = comparisonFields(report);
    const Sheet comparisons = sheetOf(declared.data, report.comparisons, 2);
    return {kComparisonDocument,
            {},
            {words("old: " + contextText(report.older) + "\nnew: " + contextText(report.newer) +
                   "\n" + machinesText(report.older, report.newer) + "\n"),
             table(sheetOf(declared.table, report.comparisons, 2)),
             words(geometricMeanText(report) + "\n" + noteOf(report))},
            comparisons,
            {{"counter", counterName(report.counter)},
             {"old", savedContextJson(report.older)},
             {"new", savedContextJson(report.newer)},
             {"same_machine", machinesText(report.older, report.newer).empty()},
             {"correction", report.counter == Counter::Time ? JsonValue("holm") : JsonValue()},
             {"geometric_mean_change_pct", orNull(geometricMeanChangePct(report.comparisons))},
             {"comparison", comparisons.objects()}}};
}

}  // namespace zembrat
