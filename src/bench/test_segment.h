#pragma once

#include <cstdint>

namespace zembrat {

// The segment every repetition of a run draws. The line methods read it while they draw, and
// re-read some fields inside their loops, as the measurement requires.
struct TestSegment {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    friend bool operator==(const TestSegment&, const TestSegment&) = default;
};

}  // namespace zembrat
