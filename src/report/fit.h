#pragma once

#include <optional>
#include <span>
#include <string>

namespace zembrat {

// ns per line = fixed + perPixel x pixels.
struct CostFit {
    double fixedNs;
    double perPixelNs;
    double r2;

    double at(double pixels) const { return fixedNs + perPixelNs * pixels; }
};

// The least-squares fit of y = a + b x with every point weighted by 1 / y^2, so that each
// counts by its relative error: timings from 1 to 800 pixels differ a thousandfold, and plain
// least squares would let the long lines' noise swamp the fixed cost. R^2 is weighted alike.
// Needs two points with different x and every y above zero.
CostFit fitCost(std::span<const double> pixels, std::span<const double> ns);

// Where one primitive gets faster than another as lines grow: from a length on, always, or
// never.
struct FasterAbove {
    enum class Kind { Length, Always, Never };
    Kind kind;
    int length = 0;  // with Kind::Length: faster for every segment longer than this

    std::string text() const;
};

// For the gentle segments of the sweep, where a segment of length L has L + 1 pixels.
FasterAbove fasterAbove(const CostFit& contender, const CostFit& other);

}  // namespace zembrat
