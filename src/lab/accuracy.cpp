#include "lab/accuracy.h"

#include <algorithm>

namespace zembrat {

std::vector<int> idealRows(const Segment& segment, int x) {
    const int dx = segment.x2 - segment.x1;
    const int rise = (x - segment.x1) * (segment.y2 - segment.y1);  // the ideal y is y1 + rise/dx
    const int below = segment.y1 + (rise >= 0 ? rise / dx : -((-rise + dx - 1) / dx));
    const int twiceExcess = 2 * (rise - (below - segment.y1) * dx);
    if (twiceExcess == dx) {
        return {below, below + 1};
    }
    return {twiceExcess < dx ? below : below + 1};
}

Accuracy accuracyOf(const Coverage& coverage, const Segment& segment) {
    Accuracy accuracy{0, 0, coverage.at(segment.x2, segment.y2) != 0, 0};
    std::vector<bool> counted(coverage.values.size(), false);
    for (int x = segment.x1; x <= segment.x2; ++x) {
        const std::vector<int> rows = idealRows(segment, x);
        const auto setRows =
            std::count_if(rows.begin(), rows.end(), [&](int y) { return coverage.at(x, y) != 0; });
        accuracy.missing += setRows == 0 ? 1 : 0;
        accuracy.extra += setRows > 1 ? static_cast<int>(setRows) - 1 : 0;
        for (const int y : rows) {
            counted[static_cast<std::size_t>(y * coverage.width + x)] = true;
        }
    }
    for (std::size_t i = 0; i < coverage.values.size(); ++i) {
        const bool set = coverage.values[i] != 0;
        accuracy.touched += set ? 1 : 0;
        accuracy.extra += set && !counted[i] ? 1 : 0;
    }
    return accuracy;
}

}  // namespace zembrat
