#pragma once

#include <vector>

#include "primitives/line_primitive.h"

namespace zembrat {

// The rows an ideal one-pixel line takes at column x of a gentle segment: the row nearest to
// the exact line through the two pixel centres, or both rows where it passes exactly halfway.
std::vector<int> idealRows(const Segment& segment, int x);

// Which pixels a primitive set, held against the ideal line: one pixel in every column from x1
// to x2 inclusive.
struct Accuracy {
    int missing;  // columns without any of their ideal rows
    int extra;    // pixels set beyond one of a column's ideal rows
    bool endPointDrawn;
    int touched;  // pixels with any coverage at all
};

Accuracy accuracyOf(const Coverage& coverage, const Segment& segment);

}  // namespace zembrat
