#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "lab/sweep.h"
#include "primitives/line_primitive.h"

namespace zembrat {

// A picture that could not be drawn.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const std::string& reason)
        : std::runtime_error("cannot draw the picture: " + reason) {}
};

// The lab's pictures, drawn with PLplot's cairo driver in a child process (PLplot may end the
// process it runs in), each checked to be a whole PNG; built only where PLplot was found. Each
// throws PictureError.

// The workload's chart: the cost chart, or where the workload has families (slopes, widths)
// the family chart.
std::string chartPng(const SweepOutcome& outcome, const Meter& meter, Workload workload);

// Per line against segment length, both axes logarithmic and labelled at 1, 2 and 5 of each
// decade: each entry's medians with their 95% intervals and its fitted cost line in its own
// colour and marker, a legend, the workload and the unit in the title, and the speed
// reference's drift beneath (timed sweeps only), all in the meter's unit. A PNG.
std::string costChartPng(const SweepOutcome& outcome, const Meter& meter, Workload workload);

// Per pixel against the family, both axes logarithmic, the families named on theirs (slopes as
// rise over run, widths in pixels): each primitive's fitted per-pixel cost in each family with
// its 95% interval, in its own colour and marker. A PNG.
std::string familyChartPng(const SweepOutcome& outcome, const Meter& meter, Workload workload);

// The short segment of the picture, each primitive's pixels enlarged 16 times, side by side and
// labelled, with the ideal line drawn over them, under a heading that names the segment. A PNG.
inline constexpr Segment kPictureSegment{2, 2, 22, 5};
std::string pixelPicturePng(const std::vector<PrimitiveEntry>& primitives);

// Whether the bytes are a whole PNG: its signature first, its end chunk last.
bool wholePng(const std::string& bytes);

}  // namespace zembrat
