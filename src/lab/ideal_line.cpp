/*
 * Computes the exact line between two pixel centres and measures coverage against it. idealPixels
 * lists the nearest pixels step by step in integer arithmetic, so that ties are found exactly,
 * while coverageQualityOf compares the centre of the drawn coverage in floating point. Both walk
 * the longer axis from the first end point, and an exact diagonal counts as not steep, as it does
 * in octantOf.
 */
#include "lab/ideal_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zembrat {

namespace {

// The minor coordinates nearest minor0 + step * dMinor / dMajor: one, or two at a tie.
std::vector<int> nearestMinor(int minor0, int step, int dMinor, int dMajor) {
    // Both signs flip together, leaving the quotient unchanged but the denominator positive, as
    // the rounding below needs. dMajor must not be zero.
    long numerator = static_cast<long>(step) * dMinor;
    long denominator = dMajor;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Division rounds toward zero, so negatives are rounded down by hand: -7/4 gives -2, leaving
    // an excess of 1/4, and the nearest is -2. With 3/2 the doubled excess equals the denominator,
    // a tie between 1 and 2.
    const long below =
        numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
    const long twiceExcess = 2 * (numerator - below * denominator);
    const int low = minor0 + static_cast<int>(below);
    if (twiceExcess == denominator) {
        return {low, low + 1};
    }
    return {twiceExcess < denominator ? low : low + 1};
}

}  // namespace

std::vector<std::vector<Pixel>> idealPixels(const Segment& s) {
    const int dx = s.x2 - s.x1;
    const int dy = s.y2 - s.y1;
    const bool steep = std::abs(dy) > std::abs(dx);
    const int steps = steep ? std::abs(dy) : std::abs(dx);
    const int direction = (steep ? dy : dx) < 0 ? -1 : 1;
    std::vector<std::vector<Pixel>> pixels;
    for (int step = 0; step <= steps; ++step) {
        const int along = step * direction;
        std::vector<Pixel>& at = pixels.emplace_back();
        // A segment of one point has no direction to divide by, so it is its own single pixel.
        if (steps == 0) {
            at.push_back({s.x1, s.y1});
        } else if (steep) {
            for (const int x : nearestMinor(s.x1, along, dx, dy)) {
                at.push_back({x, s.y1 + along});
            }
        } else {
            for (const int y : nearestMinor(s.y1, along, dy, dx)) {
                at.push_back({s.x1 + along, y});
            }
        }
    }
    return pixels;
}

CoverageQuality coverageQualityOf(const Coverage& coverage, const Segment& s) {
    const int dx = s.x2 - s.x1;
    const int dy = s.y2 - s.y1;
    const bool steep = std::abs(dy) > std::abs(dx);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const int direction = (steep ? dy : dx) < 0 ? -1 : 1;
    const int across = steep ? coverage.width : coverage.height;
    CoverageQuality quality;
    for (int step = 0; step <= steps; ++step) {
        // Segments of one step or none have only ends, and their interior figures stay zero.
        CoverageError& error = step == 0 || step == steps ? quality.ends : quality.interior;
        const int along = (steep ? s.y1 : s.x1) + step * direction;
        const double exact =
            (steep ? s.x1 : s.y1) + (steps == 0 ? 0.0 : double(step) * (steep ? dx : dy) / steps);
        long sum = 0;
        double moment = 0;
        for (int m = 0; m < across; ++m) {
            // The whole column or row is summed, so anything else drawn across it counts as well.
            // Coverage 191 at 4 and 64 at 5 sums to 255, centred at about 4.25.
            const int value = steep ? coverage.at(m, along) : coverage.at(along, m);
            sum += value;
            moment += double(m) * value;
        }
        error.worstSumDeviation =
            std::max(error.worstSumDeviation, static_cast<int>(std::abs(sum - 255)));
        // With nothing set there is no centre to compare; the sum's deviation of 255 already
        // records the gap.
        if (sum > 0) {
            error.worstCentreError =
                std::max(error.worstCentreError, std::abs(moment / double(sum) - exact));
        }
    }
    return quality;
}

std::size_t octantOf(const Segment& s) {
    const int dx = s.x2 - s.x1;
    const int dy = s.y2 - s.y1;
    const bool steep = std::abs(dy) > std::abs(dx);
    const int major = steep ? dy : dx;
    const int minor = steep ? dx : dy;
    // The bits follow the order of kOctantNames: dx 3, dy -5 is steep with a negative major, so 4
    // + 2 = 6, "-y+x".
    return (steep ? 4U : 0U) + (major < 0 ? 2U : 0U) + (minor < 0 ? 1U : 0U);
}

}  // namespace zembrat
