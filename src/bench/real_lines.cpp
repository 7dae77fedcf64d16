#include <cmath>

#include "bench/line_methods.h"
#include "bench/real6.h"

namespace zembrat {

namespace {

// Nearest row, ties to even (the default rounding mode).
std::int32_t nearestRow(const Extended& y) {
    return static_cast<std::int32_t>(roundedToInt64(y));
}

}  // namespace

void drawRealLine(DrawingSurface& surface, const TestSegment& segment) {
    const std::int32_t dy = segment.y2 - segment.y1;
    const std::int32_t dx = segment.x2 - segment.x1;
    // Stored rounded up to 40 bits, which is what tips exact halfway rows to the larger y.
    const Real6 slope = Real6::fromExtended(extended(dy) / extended(dx));
    for (std::int32_t x = 0; x <= dx; ++x) {
        const Extended y = slope.toExtended() * extended(x) + extended(segment.y1);
        PutPixel(surface, segment.x1 + x, nearestRow(y), kRealColour);
    }
}

}  // namespace zembrat
