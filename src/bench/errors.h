#pragma once

#include <stdexcept>

#include "bench/test_segment.h"

namespace zembrat {

class DrawingSurface;

// A result too large for the six-byte real (or not a number at all).
class EOverflow : public std::runtime_error {
public:
    EOverflow() : std::runtime_error("Floating point overflow") {}
};

// A real or digital run whose segment does not lie inside the surface: those methods write
// unchecked, so the run refuses before drawing anything.
class SegmentOutsideSurface : public std::runtime_error {
public:
    SegmentOutsideSurface(const TestSegment& segment, const DrawingSurface& surface);
};

}  // namespace zembrat
