#include "report/compare.h"

#include <QJsonArray>
#include <array>
#include <cmath>
#include <map>

#include "measure/statistics.h"
#include "measure/text_table.h"
#include "support/unreachable.h"

namespace zembrat {

namespace {

// The verdicts' names, in the enumeration's order.
constexpr std::array kVerdictNames{"faster", "slower", "same", "undecided", "missing", "new"};

using RowKey = std::pair<Method, bool>;

RowKey keyOf(const SavedResult& result) {
    return {result.method, result.shortLines};
}

Comparison compare(const SavedResult& older, const SavedResult& newer) {
    const double oldMedian = median(older.samplesMs);
    const double newMedian = median(newer.samplesMs);
    const double change = 100 * (newMedian - oldMedian) / oldMedian;
    const double p = mannWhitneyPValue(older.samplesMs, newer.samplesMs);
    Verdict verdict = Verdict::Same;
    if (smallestAttainablePValue(older.samplesMs.size(), newer.samplesMs.size()) >= kSignificance) {
        verdict = Verdict::Undecided;
    } else if (p < kSignificance) {
        verdict = change > 0 ? Verdict::Slower : Verdict::Faster;
    }
    return {older.method, older.shortLines, oldMedian, newMedian, change, p, verdict};
}

Comparison unmatched(const SavedResult& result, bool inOld) {
    const double m = median(result.samplesMs);
    return {result.method,
            result.shortLines,
            inOld ? std::optional(m) : std::nullopt,
            inOld ? std::nullopt : std::optional(m),
            std::nullopt,
            std::nullopt,
            inOld ? Verdict::Missing : Verdict::New};
}

std::string optionalFixed(const std::optional<double>& value, int decimals) {
    return value ? fixed(*value, decimals) : "-";
}

std::string optionalShortest(const std::optional<double>& value) {
    return value ? shortest(*value) : "";
}

std::string signedPercent(const std::optional<double>& value) {
    if (!value) {
        return "-";
    }
    return (*value > 0 ? "+" : "") + fixed(*value, 1) + '%';
}

std::string contextText(const SavedContext& context) {
    return "zembrat-report " + context.version + ", " + context.date + "; " + context.cpu + ", " +
           context.buildType;
}

std::string heading(const ComparisonReport& report) {
    return "old: " + contextText(report.older) + "\nnew: " + contextText(report.newer) + "\n\n";
}

TextTable comparisonTable(const std::vector<Comparison>& comparisons) {
    TextTable table{{{"method", false},
                     {"mode", false},
                     {"old median (ms)", true},
                     {"new median (ms)", true},
                     {"change", true},
                     {"p", true},
                     {"verdict", false}},
                    {}};
    for (const Comparison& c : comparisons) {
        table.rows.push_back({methodName(c.method), modeName(c.shortLines),
                              optionalFixed(c.oldMedianMs, 3), optionalFixed(c.newMedianMs, 3),
                              signedPercent(c.changePct), optionalFixed(c.pValue, 4),
                              verdictName(c.verdict)});
    }
    return table;
}

std::string csv(const std::vector<Comparison>& comparisons) {
    TextTable table;
    for (const char* name :
         {"method", "mode", "old_median_ms", "new_median_ms", "change_pct", "p_value", "verdict"}) {
        table.columns.push_back({name, false});
    }
    for (const Comparison& c : comparisons) {
        table.rows.push_back({methodName(c.method), modeName(c.shortLines),
                              optionalShortest(c.oldMedianMs), optionalShortest(c.newMedianMs),
                              optionalShortest(c.changePct), optionalShortest(c.pValue),
                              verdictName(c.verdict)});
    }
    return table.csv();
}

QJsonObject savedContextJson(const SavedContext& context) {
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    return {{"version", text(context.version)},
            {"date", text(context.date)},
            {"cpu", text(context.cpu)},
            {"build_type", text(context.buildType)}};
}

std::string json(const ComparisonReport& report) {
    QJsonArray array;
    for (const Comparison& c : report.comparisons) {
        array.append(QJsonObject{{"method", methodName(c.method)},
                                 {"mode", modeName(c.shortLines)},
                                 {"old_median_ms", orNull(c.oldMedianMs)},
                                 {"new_median_ms", orNull(c.newMedianMs)},
                                 {"change_pct", orNull(c.changePct)},
                                 {"p_value", orNull(c.pValue)},
                                 {"verdict", verdictName(c.verdict)}});
    }
    return jsonText(document(kComparisonDocument, {{"old", savedContextJson(report.older)},
                                                   {"new", savedContextJson(report.newer)},
                                                   {"comparison", array}}));
}

constexpr const char* kNote =
    "\nchange: of the median, new against old. p: two-sided Mann-Whitney U test on the "
    "samples; \"faster\" or \"slower\" where p < 0.01; \"undecided\" where too few samples "
    "can never reach it; \"missing\" and \"new\": in one report only.\n";

}  // namespace

const char* verdictName(Verdict verdict) {
    return kVerdictNames.at(static_cast<std::size_t>(verdict));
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

ComparisonReport compareReports(const SavedReport& older, const SavedReport& newer) {
    std::map<RowKey, const SavedResult*> newRows;
    for (const SavedResult& result : newer.results) {
        newRows.emplace(keyOf(result), &result);
    }
    ComparisonReport report{older.context, newer.context, {}};
    std::map<RowKey, bool> seen;
    for (const SavedResult& old : older.results) {
        if (!seen.emplace(keyOf(old), true).second) {
            continue;  // a row given twice counts once
        }
        const auto match = newRows.find(keyOf(old));
        report.comparisons.push_back(match != newRows.end() ? compare(old, *match->second)
                                                            : unmatched(old, true));
    }
    for (const SavedResult& result : newer.results) {
        if (seen.emplace(keyOf(result), true).second) {
            report.comparisons.push_back(unmatched(result, false));
        }
    }
    return report;
}

bool failsGuard(const std::vector<Comparison>& comparisons, double pct) {
    return std::any_of(comparisons.begin(), comparisons.end(), [pct](const Comparison& c) {
        return (c.verdict == Verdict::Slower && *c.changePct > pct) ||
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

std::string formatComparisons(const ComparisonReport& report, Format format) {
    switch (format) {
        case Format::Table:
            return heading(report) + comparisonTable(report.comparisons).aligned() + kNote;
        case Format::Json:
            return json(report);
        case Format::Csv:
            return csv(report.comparisons);
        case Format::Markdown:
            return heading(report) + comparisonTable(report.comparisons).markdown() + kNote;
    }
    unreachable();
}

}  // namespace zembrat
