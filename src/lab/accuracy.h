#pragma once

#include <optional>
#include <vector>

#include "primitives/line_primitive.h"

namespace zembrat {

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
struct CoverageQuality {
    int worstSumDeviation;    // from 255, at any step
    double worstCentreError;  // of the coverage-weighted centre from the exact line, in pixels

    // What the wu line promises: 255 +-1, within 0.02 pixel.
    bool withinPromise() const { return worstSumDeviation <= 1 && worstCentreError <= 0.02; }
};

CoverageQuality coverageQualityOf(const Coverage& coverage, const Segment& segment);

// Which pixels a primitive set, held against the ideal line.
struct Accuracy {
    int missing;         // steps without any of their ideal pixels
    int extra;           // pixels set beyond one at a step, or off the line
    bool endPointDrawn;  // in every segment drawn
    int touched;         // pixels with any coverage at all
    int segments = 1;    // segments drawn to count these
    // Whether each segment drawn from either end set the same pixels; none where it was
    // drawn one way only.
    std::optional<bool> sameBothWays;
    // For antialiased primitives that draw every octant, the worst over them, both ways.
    std::optional<CoverageQuality> quality;
};

// One segment's pixels.
Accuracy accuracyOf(const Coverage& coverage, const Segment& segment);

// The segment the gentle-only primitives are held to: the digital method's long one.
Segment accuracySegment();
// One segment in each octant, 400 pixels along and 10 across, from the raster's middle.
std::vector<Segment> octantSegments();

// The primitive's pixels of the accuracy segment, if it draws gentle segments only, else of
// every octant's segment drawn both ways, summed; antialiased primitives' touched pixels are
// of the accuracy segment, and their coverage quality the worst of every octant both ways.
// Leaves the primitive cleared.
Accuracy measureAccuracy(LinePrimitive& primitive, const PrimitiveInfo& info);

}  // namespace zembrat
