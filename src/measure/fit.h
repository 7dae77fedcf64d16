#pragma once

#include <span>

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

}  // namespace zembrat
