#pragma once

#include "primitives/raster8.h"
#include "primitives/stroke.h"

namespace zembrat {

// An antialiased line in the manner of Xiaolin Wu's: at each step along the major axis the two
// pixels either side of the exact line through the pixel centres share 255 of coverage by
// their distance from it, so that every step's coverage adds up to 255 and its weighted centre
// lies on the line. Fixed point with 32 fractional bits keeps the drift under 2^-22 pixel over
// the longest segment. Pixels outside the raster are left out.
void drawWuLine(const Raster8& raster, const Segment& segment);

}  // namespace zembrat
