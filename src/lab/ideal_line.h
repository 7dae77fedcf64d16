#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "primitives/line_primitive.h"

namespace zembrat {

// The ideal one-pixel line, and what an entry's pixels are held against it with: what the
// accuracy check and the pixel survey both stand on.

struct Pixel {
    int x;
    int y;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// An ideal one-pixel line: one step a column (or a row, where the line is steep) from the
// first end point to the second, and at each step the pixel nearest the exact line through the
// two pixel centres, or both where it passes exactly halfway.
std::vector<std::vector<Pixel>> idealPixels(const Segment& segment);

// How an antialiased line shares its coverage at each step along its major axis: the coverage
// of an ideal one-pixel line adds up to 255 across the step, weighted about the exact line.
struct CoverageError {
    int worstSumDeviation = 0;    // from 255, at any step
    double worstCentreError = 0;  // of the coverage-weighted centre from the exact line, in pixels

    // The worse of the two, figure by figure.
    void worsen(const CoverageError& other) {
        worstSumDeviation = std::max(worstSumDeviation, other.worstSumDeviation);
        worstCentreError = std::max(worstCentreError, other.worstCentreError);
    }
    // What the wu line promises: 255 +-1, within 0.02 pixel.
    bool withinPromise() const { return worstSumDeviation <= 1 && worstCentreError <= 0.02; }
};

// The steps between the ends apart from the two end steps: a line that ends at a pixel's
// centre with a butt end covers that pixel by half, and shows 128 off there however good the
// rest of it is.
struct CoverageQuality {
    CoverageError interior;
    CoverageError ends;

    void worsen(const CoverageQuality& other) {
        interior.worsen(other.interior);
        ends.worsen(other.ends);
    }
    bool withinPromise() const { return interior.withinPromise() && ends.withinPromise(); }
};

CoverageQuality coverageQualityOf(const Coverage& coverage, const Segment& segment);

// The eight octants, each named by the direction of its major axis and then of its minor
// one (y grows downward): "+x+y" runs right and falls at most one row a column.
inline constexpr std::array<std::string_view, 8> kOctantNames{"+x+y", "+x-y", "-x+y", "-x-y",
                                                              "+y+x", "+y-x", "-y+x", "-y-x"};

// The octant a segment lies in; where it lies on a boundary, the gentle one, forward.
std::size_t octantOf(const Segment& segment);

// An entry's pixels in one octant held against the nearest ones: at an exact tie either of
// two pixels is nearest, so a line drawn half a pixel off shows only on segments that pass
// between pixel centres, as most do.
struct OctantPixels {
    int segments = 0;
    // Pixels set that are not the nearest, and steps left without any, but for the two end
    // points and near ties: where a line's pixels are not the nearest ones.
    int wrongPixels = 0;
    int ties = 0;             // steps where the line passes exactly halfway between two pixels
    int tiesTowardStart = 0;  // of them, those where the pixel nearer the start alone was set
    int tiesTowardEnd = 0;    // and where the pixel nearer the end point alone was
    // Steps where the line passes within 1/64 px of halfway and the pixel on the other side
    // was set, as fixed-point arithmetic may round: not counted as wrong.
    int nearTiesOtherWay = 0;
    int startsLeftOut = 0;
    int endsLeftOut = 0;
    int differingBothWays = 0;  // segments whose pixels drawn from either end differ
    // Antialiased entries: how their coverage lies about the exact line, the worst of the
    // octant's segments; their pixel counts above are not kept.
    std::optional<CoverageQuality> quality;
};

// The segment drawn from its other end.
inline Segment reversed(const Segment& s) {
    return {s.x2, s.y2, s.x1, s.y1};
}

}  // namespace zembrat
