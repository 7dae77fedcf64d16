#include "lab/crossover.h"

#include <cmath>

#include "document/text_table.h"
#include "lab/workload.h"
#include "support/unreachable.h"

namespace zembrat {

namespace {

// No line is shorter: a crossing below it is no crossing at all.
constexpr double kShortestLength = 1;

// The other's cost less the digital method's at p pixels is gap + slope * p: the digital
// method is faster where that is above zero.
struct Difference {
    double gap;
    double slope;
};

Difference differenceOf(const CostFit& digital, const CostFit& other) {
    return {other.fixedNs - digital.fixedNs, other.perPixelNs - digital.perPixelNs};
}

// The length at which the two cost the same; none where they never do.
std::optional<double> crossingLength(const Difference& d) {
    if (d.slope == 0) {
        return std::nullopt;
    }
    return -d.gap / d.slope - pixelsOfLength(0.0);
}

// Thousands apart for reading: 3,056 px.
std::string pixels(double length) {
    std::string digits = std::to_string(std::lround(length));
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits + " px";
}

// The crossing of every resample that crosses as the fits do, or none when any does not.
std::optional<Interval> crossingInterval(const std::vector<CostFit>& digital,
                                         const std::vector<CostFit>& other,
                                         const Resamples& drawnFrom, double slopeSign) {
    std::vector<double> crossings;
    for (std::size_t i = 0; i < digital.size(); ++i) {
        const Difference d = differenceOf(digital[i], other[i]);
        const std::optional<double> length = crossingLength(d);
        if (!length || d.slope * slopeSign <= 0 || *length < kShortestLength) {
            return std::nullopt;
        }
        crossings.push_back(*length);
    }
    if (crossings.empty()) {
        return std::nullopt;
    }
    return drawnFrom.interval95(std::move(crossings));
}

}  // namespace

Crossover crossover(const CostFit& digital, const CostFit& other,
                    const std::vector<CostFit>& digitalResampled,
                    const std::vector<CostFit>& otherResampled, const Resamples& drawnFrom,
                    int shortest, int longest) {
    const Difference d = differenceOf(digital, other);
    const std::optional<double> length = crossingLength(d);
    if (!length || *length < kShortestLength) {
        // No crossing at any length a line can have: one side is ahead everywhere.
        const double atShortest = d.gap + d.slope * pixelsOfLength(double(shortest));
        const Crossover::Faster faster = atShortest > 0   ? Crossover::Faster::Digital
                                         : atShortest < 0 ? Crossover::Faster::Other
                                                          : Crossover::Faster::Neither;
        return {faster, std::nullopt, std::nullopt, Crossover::Place::None, std::nullopt};
    }
    const Crossover::Place place = *length < shortest  ? Crossover::Place::BelowRange
                                   : *length > longest ? Crossover::Place::BeyondRange
                                                       : Crossover::Place::InRange;
    const std::optional<Interval> interval =
        crossingInterval(digitalResampled, otherResampled, drawnFrom, d.slope);
    const int whole = static_cast<int>(std::lround(*length));
    if (d.slope > 0) {
        return {Crossover::Faster::Digital, std::nullopt, whole, place, interval};
    }
    return {place == Crossover::Place::BelowRange ? Crossover::Faster::Other
                                                  : Crossover::Faster::Digital,
            whole, std::nullopt, place, interval};
}

// Worded from the other primitive's side, since it is that primitive's row that says it.
std::string Crossover::text() const {
    if (faster == Faster::Neither) {
        return "as fast as digital";
    }
    const std::string side = faster == Faster::Other ? "faster" : "slower";
    // Digital faster above a length is the other faster below it, and the reverse.
    const std::string where = aboveLength   ? "below " + pixels(*aboveLength)
                              : belowLength ? "above " + pixels(*belowLength)
                                            : "";
    switch (place) {
        case Place::None:
            return side + " than digital at every length";
        case Place::BelowRange:  // on the same side at every length measured
            return side + " than digital above " +
                   pixels(aboveLength ? *aboveLength : *belowLength) + " (every measured length)";
        case Place::BeyondRange:
            return "faster than digital " + where + " (beyond the measured range)";
        case Place::InRange:
            if (!ci95) {
                return "undecided (the fits cross near " +
                       pixels(aboveLength ? *aboveLength : *belowLength) + ")";
            }
            if (ci95->low == ci95->high) {  // counted: no spread to show
                return "faster than digital " + where;
            }
            return "faster than digital " + where + " (95%: " + fixed(ci95->low, 0) + "-" +
                   fixed(ci95->high, 0) + ")";
    }
    unreachable();
}

}  // namespace zembrat
