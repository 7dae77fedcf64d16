#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "measure/statistics.h"
#include "report/report_json.h"

namespace zembrat {

// Below this p-value two sets of samples differ.
inline constexpr double kSignificance = 0.01;

enum class Verdict { Faster, Slower, Same, Undecided, Missing, New, More, Fewer };
const char* verdictName(Verdict verdict);

// One method in one mode, as two reports measured it. Every figure comes from the samples.
struct Comparison {
    std::string row;                 // method, or the sweep's entry
    std::string column;              // mode, or the sweep's length
    std::optional<double> oldValue;  // the median ms, or the instructions per line; none
    std::optional<double> newValue;  // where that report lacks the row
    // New against old, positive is slower, or more: of times measured in several processes,
    // the ratio of the processes' geometric means, with its 95% interval; of times of one
    // process, the median of the ratios of every pair of samples.
    std::optional<double> changePct;
    std::optional<Interval> change95Pct;
    // Of times: two-sided, Welch's t-test on the logarithms of the process medians where both
    // reports ran several processes, else the Mann-Whitney U test on the samples.
    std::optional<double> pValue;
    // Times: Faster or Slower where p < kSignificance, as the test's statistic lies; Same
    // where p is not though it could have been; Undecided where the test's method cannot
    // reach kSignificance with these samples. Counts: More or Fewer beyond countChangePct,
    // else Same.
    Verdict verdict;
    bool byProcesses = false;             // decided from the process medians
    std::optional<std::string> family{};  // the sweep's family of the row, where it has one
    // Whether the test's method could reach kSignificance with these samples at all.
    bool reachable = true;
    // Of times: p by Holm's method over every row tested, which the verdict rests on.
    std::optional<double> holmP{};
};

struct ComparisonReport {
    SavedKind kind;
    Counter counter;
    std::string unit;  // the reports' own
    SavedContext older;
    SavedContext newer;
    std::vector<Comparison> comparisons;  // the old report's rows in order, then the new ones
};

// The geometric mean of the changes of every row both reports have, in per cent: benchstat's
// summary row. None where no row has both.
std::optional<double> geometricMeanChangePct(const std::vector<Comparison>& comparisons);

// Throws ReportFileError when one report times and the other counts, or they are not of one
// kind.
ComparisonReport compareReports(const SavedReport& older, const SavedReport& newer,
                                const std::string& olderName, const std::string& newerName);

// The smallest two-sided p-value the exact test can give for samples this many: no ordering
// of the samples is less likely than all of one set below all of the other.
double smallestAttainablePValue(std::size_t oldCount, std::size_t newCount);
// How many samples a side let a difference reach kSignificance.
std::size_t samplesForAVerdict();

// Whether the comparison fails a guard of this many per cent: a row slower (or counting more)
// by more, a row missing from the new report, or a row that could not be decided.
bool failsGuard(const std::vector<Comparison>& comparisons, double pct);

// Why two reports may not be comparable at all: their CPUs or build types differ.
std::vector<std::string> comparabilityWarnings(const ComparisonReport& report);

// The comparison as a document, for any format.
Document comparisonDocument(const ComparisonReport& report);

}  // namespace zembrat
