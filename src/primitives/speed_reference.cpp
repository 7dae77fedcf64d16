#include "primitives/speed_reference.h"

#include <chrono>

#include "primitives/plain_integer_line.h"

namespace zembrat {

// Here, built with the measured code's fixed layout, and not where it is used: its loop must
// not move when the code around the sweep changes.
double SpeedReferenceWorkload::timeNs() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kLines; ++i) {
        plainIntegerLine(pixels_.data(), kWidth, 0, 0, kWidth - 1, kRise, 0);
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

}  // namespace zembrat
