#pragma once

#include <string>
#include <vector>

#include "measure/format.h"
#include "report/report_json.h"

namespace zembrat {

inline constexpr DocumentKind kComparisonDocument{"comparison", 2};

// One method in one mode, as two reports measured it.
struct Comparison {
    std::string method;
    std::string mode;
    double oldMedianMs;
    double newMedianMs;
    double changePct;     // of the median, new against old: positive is slower
    double pValue;        // two-sided Mann-Whitney U on the two sets of samples
    std::string verdict;  // "faster" or "slower" where p < 0.01, else "same"
};

// Every method and mode present in both, in the old report's order.
std::vector<Comparison> compareResults(const std::vector<SavedResult>& older,
                                       const std::vector<SavedResult>& newer);

// Whether any result got slower, by the verdict, by more than this many per cent.
bool slowerBeyond(const std::vector<Comparison>& comparisons, double pct);

std::string formatComparisons(const std::vector<Comparison>& comparisons, Format format);

}  // namespace zembrat
