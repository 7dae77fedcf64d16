/*
 * Fits a cost line, a fixed part plus a part per pixel, to timings, and compares two such lines to
 * find the length above which one primitive is faster. The fit works in pixels and the answer is a
 * segment length, one less than the pixels.
 */
#include "report/fit.h"

#include <cmath>

namespace zembrat {

namespace {

// The pixels of a segment of this length.
double pixelsOf(double length) {
    return length + 1;
}

}  // namespace

// The loops run over ns, so pixels must hold at least as many values.
CostFit fitCost(std::span<const double> pixels, std::span<const double> ns) {
    double sumW = 0;
    double sumX = 0;
    double sumY = 0;
    for (std::size_t i = 0; i < ns.size(); ++i) {
        const double w = 1 / (ns[i] * ns[i]);
        sumW += w;
        sumX += w * pixels[i];
        sumY += w * ns[i];
    }
    const double meanX = sumX / sumW;
    const double meanY = sumY / sumW;
    double sxx = 0;
    double sxy = 0;
    double syy = 0;
    for (std::size_t i = 0; i < ns.size(); ++i) {
        const double w = 1 / (ns[i] * ns[i]);
        sxx += w * (pixels[i] - meanX) * (pixels[i] - meanX);
        sxy += w * (pixels[i] - meanX) * (ns[i] - meanY);
        syy += w * (ns[i] - meanY) * (ns[i] - meanY);
    }
    const double slope = sxy / sxx;
    const double residual = syy - slope * sxy;
    // Equal times give syy = 0, and the quotient would be 0 / 0, so such a fit counts as perfect.
    return {meanY - slope * meanX, slope, syy > 0 ? 1 - residual / syy : 1.0};
}

std::string FasterAbove::text() const {
    switch (kind) {
        case Kind::Always:
            return "always";
        case Kind::Never:
            return "never";
        case Kind::Length:
            return std::to_string(length);
    }
    return {};
}

FasterAbove fasterAbove(const CostFit& contender, const CostFit& other) {
    const double shortest = pixelsOf(0);
    if (contender.perPixelNs >= other.perPixelNs) {
        // No faster as lines grow: it wins nowhere above a length, or everywhere if it wins
        // at the start and the lines never meet.
        const bool parallelAndAhead =
            contender.perPixelNs == other.perPixelNs && contender.fixedNs < other.fixedNs;
        return {parallelAndAhead ? FasterAbove::Kind::Always : FasterAbove::Kind::Never};
    }
    // Costs of 10 + 1 x and 4 + 2 x meet at 6 / 1 = 6 pixels, which is length 5: the two tie
    // there, and the contender is faster from length 6 on.
    const double crossing =
        (contender.fixedNs - other.fixedNs) / (other.perPixelNs - contender.perPixelNs);
    if (crossing < shortest) {
        return {FasterAbove::Kind::Always};
    }
    return {FasterAbove::Kind::Length, static_cast<int>(std::floor(crossing - 1))};
}

}  // namespace zembrat
