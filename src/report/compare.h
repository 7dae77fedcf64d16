#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measure/format.h"
#include "report/report_json.h"

namespace zembrat {

inline constexpr DocumentKind kComparisonDocument{"comparison", 3};

// Below this p-value two sets of samples differ.
inline constexpr double kSignificance = 0.01;

enum class Verdict { Faster, Slower, Same, Undecided, Missing, New };
const char* verdictName(Verdict verdict);

// One method in one mode, as two reports measured it. Every figure comes from the samples.
struct Comparison {
    Method method;
    bool shortLines;
    std::optional<double> oldMedianMs;  // none where the old report lacks the row
    std::optional<double> newMedianMs;  // none where the new report lacks it
    std::optional<double> changePct;    // of the median, new against old: positive is slower
    std::optional<double> pValue;       // two-sided Mann-Whitney U on the two sets of samples
    // Faster or Slower where p < kSignificance; Same where it is not though it could have
    // been; Undecided where too few samples make p < kSignificance unreachable.
    Verdict verdict;
};

struct ComparisonReport {
    SavedContext older;
    SavedContext newer;
    std::vector<Comparison> comparisons;  // the old report's rows in order, then the new ones
};

ComparisonReport compareReports(const SavedReport& older, const SavedReport& newer);

// The smallest two-sided p-value the exact test can give for samples this many: no ordering
// of the samples is less likely than all of one set below all of the other.
double smallestAttainablePValue(std::size_t oldCount, std::size_t newCount);
// How many samples a side let a difference reach kSignificance.
std::size_t samplesForAVerdict();

// Whether the comparison fails a guard of this many per cent: a row slower by more, a row
// missing from the new report, or a row that could not be decided.
bool failsGuard(const std::vector<Comparison>& comparisons, double pct);

// Why two reports may not be comparable at all: their CPUs or build types differ.
std::vector<std::string> comparabilityWarnings(const ComparisonReport& report);

std::string formatComparisons(const ComparisonReport& report, Format format);

}  // namespace zembrat
