#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measure/fit.h"

namespace zembrat {

// Where the digital method and another primitive cross as lines grow, by their fits.
struct Crossover {
    enum class Faster { Digital, Other, Neither };
    // Digital: the digital method is faster at every measured length, or on one side of the
    // crossing; Other: the other primitive at every measured length; Neither: the fits agree.
    Faster faster;
    std::optional<int> belowLength;  // the digital method faster for lines shorter than this
    std::optional<int> aboveLength;  // the digital method faster for lines longer than this
    // Where the crossing lies against the measured lengths.
    enum class Place { None, BelowRange, InRange, BeyondRange };
    Place place;
    // The crossing length's 95% interval over the bootstrap's resamples; none where some of
    // them do not cross the same way, so the interval is not bounded.
    std::optional<Interval> ci95;

    bool inMeasuredRange() const { return place == Place::InRange; }
    bool undecided() const { return inMeasuredRange() && !ci95; }
    std::string text() const;
};

// From the two fits, and the pairs of their resampled fits (resampled alike, by drawnFrom), over
// the measured lengths from shortest to longest.
Crossover crossover(const CostFit& digital, const CostFit& other,
                    const std::vector<CostFit>& digitalResampled,
                    const std::vector<CostFit>& otherResampled, const Resamples& drawnFrom,
                    int shortest, int longest);

}  // namespace zembrat
