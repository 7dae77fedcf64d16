#include "report/compare.h"

#include <QJsonArray>
#include <algorithm>

#include "measure/statistics.h"
#include "measure/text_table.h"
#include "support/unreachable.h"

namespace zembrat {

namespace {

constexpr double kSignificance = 0.01;

Comparison compare(const SavedResult& older, const SavedResult& newer) {
    const double change = 100 * (newer.medianMs - older.medianMs) / older.medianMs;
    const double p = mannWhitneyPValue(older.samplesMs, newer.samplesMs);
    const char* verdict = p >= kSignificance ? "same" : change > 0 ? "slower" : "faster";
    return {older.method, older.mode, older.medianMs, newer.medianMs, change, p, verdict};
}

std::string signedPercent(double value) {
    std::string text = value > 0 ? "+" : "";
    text += fixed(value, 1);
    text += '%';
    return text;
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
        table.rows.push_back({c.method, c.mode, fixed(c.oldMedianMs, 3), fixed(c.newMedianMs, 3),
                              signedPercent(c.changePct), fixed(c.pValue, 4), c.verdict});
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
        table.rows.push_back({c.method, c.mode, shortest(c.oldMedianMs), shortest(c.newMedianMs),
                              shortest(c.changePct), shortest(c.pValue), c.verdict});
    }
    return table.csv();
}

std::string json(const std::vector<Comparison>& comparisons) {
    QJsonArray array;
    for (const Comparison& c : comparisons) {
        array.append(QJsonObject{{"method", QString::fromStdString(c.method)},
                                 {"mode", QString::fromStdString(c.mode)},
                                 {"old_median_ms", c.oldMedianMs},
                                 {"new_median_ms", c.newMedianMs},
                                 {"change_pct", c.changePct},
                                 {"p_value", c.pValue},
                                 {"verdict", QString::fromStdString(c.verdict)}});
    }
    return jsonText(document(kComparisonDocument, {{"comparison", array}}));
}

constexpr const char* kNote =
    "\nchange: of the median, new against old. p: two-sided Mann-Whitney U test on the samples;"
    " \"faster\" or \"slower\" where p < 0.01.\n";

}  // namespace

std::vector<Comparison> compareResults(const std::vector<SavedResult>& older,
                                       const std::vector<SavedResult>& newer) {
    std::vector<Comparison> comparisons;
    for (const SavedResult& old : older) {
        const auto same = std::find_if(newer.begin(), newer.end(), [&](const SavedResult& r) {
            return r.method == old.method && r.mode == old.mode;
        });
        if (same != newer.end()) {
            comparisons.push_back(compare(old, *same));
        }
    }
    return comparisons;
}

bool slowerBeyond(const std::vector<Comparison>& comparisons, double pct) {
    return std::any_of(comparisons.begin(), comparisons.end(), [pct](const Comparison& c) {
        return c.verdict == "slower" && c.changePct > pct;
    });
}

std::string formatComparisons(const std::vector<Comparison>& comparisons, Format format) {
    switch (format) {
        case Format::Table:
            return comparisonTable(comparisons).aligned() + kNote;
        case Format::Json:
            return json(comparisons);
        case Format::Csv:
            return csv(comparisons);
        case Format::Markdown:
            return comparisonTable(comparisons).markdown() + kNote;
    }
    unreachable();
}

}  // namespace zembrat
