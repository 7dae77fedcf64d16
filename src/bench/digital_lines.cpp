/*
 * Draws a segment left to right, one pixel a column, with only integer additions and a sign test
 * per step; it needs 0 <= dy <= dx.
 */
#include "bench/line_methods.h"

namespace zembrat {

void drawDigitalLine(DrawingSurface& surface, const TestSegment& segment) {
    const std::int32_t dx = segment.x2 - segment.x1;
    const std::int32_t dy = segment.y2 - segment.y1;
    std::int32_t x = segment.x1;
    std::int32_t y = segment.y1;
    surface.row(y)[x] = kDigitalColour;

    const std::int32_t stayIncrement = 2 * dy;
    const std::int32_t advanceIncrement = 2 * (dy - dx);
    // For dx 400 and dy 10 this starts at -380, reaches 0 after 19 steps, and the row first
    // advances on step 21.
    std::int32_t decision = 2 * dy - dx;
    std::uint8_t* row = surface.row(y);
    while (x < segment.x2) {
        ++x;
        // A decision of exactly zero keeps the row.
        if (decision <= 0) {
            decision += stayIncrement;
        } else {
            ++y;
            decision += advanceIncrement;
            row = surface.row(y);
        }
        row[x] = kDigitalColour;
    }
}

}  // namespace zembrat
