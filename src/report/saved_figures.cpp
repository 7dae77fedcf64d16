#include "report/saved_figures.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "measure/processes.h"
#include "measure/statistics.h"
#include "support/plural.h"

namespace zembrat {

namespace {

// A figure written out and read back, perhaps through another tool's decimal printing, is the
// same figure to far better than this; a change a verdict could turn on is far larger.
constexpr double kRounding = 1e-9;

bool same(double stated, double computed) {
    return std::abs(stated - computed) <=
           kRounding * std::max(std::abs(stated), std::abs(computed));
}

std::optional<std::string> withSamples(const SavedFigures& figures, std::span<const double> samples,
                                       const std::vector<std::size_t>& roundsByProcess,
                                       const std::string& suffix) {
    // A process of more rounds than there are samples is refused before anything is summed:
    // enough counts of 2^53 would wrap the sum round to the number of samples.
    const bool noneTooMany = std::ranges::all_of(
        roundsByProcess, [&samples](std::size_t rounds) { return rounds <= samples.size(); });
    if (!noneTooMany) {
        return "it has " + plural(samples.size(), "sample", "samples") +
               " where rounds_by_process gives one process more";
    }
    if (samples.size() != totalRounds(roundsByProcess)) {
        return "it has " + plural(samples.size(), "sample", "samples") +
               " where rounds_by_process makes " + std::to_string(totalRounds(roundsByProcess));
    }
    const std::vector<double> computed = processMedians(samples, roundsByProcess);
    // One process's median is its samples' median; reports of one process may leave it out.
    if (!(figures.processMedians.empty() && computed.size() == 1)) {
        if (figures.processMedians.size() != computed.size()) {
            return "it has " +
                   plural(figures.processMedians.size(), "process median", "process medians") +
                   " for " + plural(computed.size(), "process", "processes");
        }
        for (std::size_t i = 0; i < computed.size(); ++i) {
            if (!same(figures.processMedians[i], computed[i])) {
                return "its process_medians_" + suffix + '[' + std::to_string(i) +
                       "] is not the median of that process's samples_" + suffix;
            }
        }
    }
    if (!same(figures.median, median(samples))) {
        return "its median_" + suffix + " is not the median of its samples_" + suffix;
    }
    return std::nullopt;
}

std::optional<std::string> withoutSamples(
    const SavedFigures& figures, const std::optional<std::vector<std::size_t>>& roundsByProcess,
    const std::string& suffix) {
    if (roundsByProcess && figures.processMedians.size() != roundsByProcess->size()) {
        return "it has " +
               plural(figures.processMedians.size(), "process median", "process medians") +
               " for " + plural(roundsByProcess->size(), "process", "processes");
    }
    const auto [least, greatest] = std::ranges::minmax(figures.processMedians);
    if (figures.median < least * (1 - kRounding) || figures.median > greatest * (1 + kRounding)) {
        return "its median_" + suffix + " lies outside its process_medians_" + suffix;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> disagreement(
    const SavedFigures& figures, const std::optional<std::vector<std::size_t>>& roundsByProcess,
    const std::string& suffix) {
    if (figures.samples) {
        return withSamples(figures, *figures.samples,
                           roundsByProcess.value_or(std::vector{figures.samples->size()}), suffix);
    }
    if (figures.processMedians.empty()) {
        return "it has neither samples_" + suffix + " nor process_medians_" + suffix;
    }
    return withoutSamples(figures, roundsByProcess, suffix);
}

}  // namespace zembrat
