#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "lab/ideal_line.h"
#include "primitives/line_primitive.h"

namespace zembrat {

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
    // The survey's findings, octant by octant (kOctantNames's order).
    std::array<OctantPixels, kOctantNames.size()> octants{};
};

// One segment's pixels.
Accuracy accuracyOf(const Coverage& coverage, const Segment& segment);

// The pixels of an ideal wide line with butt ends: those whose centres lie in the rectangle
// this wide about the segment between the end points' centres. A centre on its edge is in on
// one side only, from the start up to but not including the end and, across, on the side to
// the left of the way the line runs (y grows downward): so a line along an axis is exactly
// width pixels wide and length long, and lines meeting end to end share no pixel.
std::vector<Pixel> idealWidePixels(const Segment& segment, int width);

// A wide or dashed line's pixels held against the ideal one, summed over the segments drawn.
// Wide: the ideal rectangle's pixels; missing, those left unset; extra, those set beyond it.
// Dashed: the steps along the major axis; missing, steps on a dash left empty; extra, steps
// between dashes with a pixel set. An antialiased entry's pixel is set from half coverage.
struct StrokePixels {
    int segments = 0;
    int ideal = 0;  // pixels of the ideal wide lines; steps on a dash of the ideal dashed ones
    int missing = 0;
    int extra = 0;
};

// The primitive's stroke on every octant's segment both ways (the accuracy segment alone for
// gentle-only entries); none for a one-pixel solid stroke. Leaves the primitive cleared.
std::optional<StrokePixels> measureStrokePixels(LinePrimitive& primitive, const Capabilities& can,
                                                const Stroke& stroke);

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
