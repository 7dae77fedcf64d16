/*
 * Draws the segment through the canvas; moveTo sets the start, so it precedes lineTo.
 */
#include "bench/line_methods.h"

namespace zembrat {

void drawTraditionalLine(DrawingSurface& surface, const TestSegment& segment) {
    surface.canvas().setPenColour(kTraditionalPen);
    surface.canvas().moveTo(segment.x1, segment.y1);
    surface.canvas().lineTo(segment.x2, segment.y2);
}

}  // namespace zembrat
