#pragma once

#include <cstdint>

#include "bench/test_segment.h"
#include "surface/colour_table.h"
#include "surface/drawing_surface.h"

namespace zembrat {

inline constexpr Rgb kTraditionalPen{179, 0, 0};
inline constexpr std::uint8_t kRealColour = 5;
inline constexpr std::uint8_t kDigitalColour = 24;

// One repetition of each method. The loops are deliberately naive in the ways the benchmark
// measures: do not hoist, cache or fold anything out of them.

// The canvas's line primitive, setting the pen on every call.
void drawTraditionalLine(DrawingSurface& surface, const TestSegment& segment);

// y = k·x + y1 per column in extended precision, the slope k stored as a six-byte real and
// converted back at every pixel, each pixel written through PutPixel.
void drawRealLine(DrawingSurface& surface, const TestSegment& segment);

// An integer decision variable picks the row; pixels go straight into the kept row, which is
// fetched again only when it changes. Draws gentle segments left to right only.
void drawDigitalLine(DrawingSurface& surface, const TestSegment& segment);

}  // namespace zembrat
