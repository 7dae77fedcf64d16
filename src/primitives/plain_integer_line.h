#pragma once

#include <cstdint>

namespace zembrat {

// A gentle left-to-right line as fast as plain C++ draws it: everything in locals, the row
// stepped by its stride, one store a pixel. The yardstick our methods are held against.
inline void plainIntegerLine(std::uint8_t* pixels, int stride, int x1, int y1, int x2, int y2,
                             std::uint8_t colour) {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y1) * stride;
    int decision = 2 * dy - dx;
    for (int x = x1; x <= x2; ++x) {
        row[x] = colour;
        if (decision > 0) {
            row += stride;
            decision -= 2 * dx;
        }
        decision += 2 * dy;
    }
}

}  // namespace zembrat
