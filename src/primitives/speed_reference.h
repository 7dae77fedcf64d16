#pragma once

#include <cstdint>
#include <vector>

namespace zembrat {

// The speed reference: the plain loop drawing one fixed segment a few times, a few µs in all, on
// a raster of its own. Timed beside every batch, it shows the machine's speed changing.
class SpeedReferenceWorkload {
public:
    double timeNs();

private:
    static constexpr int kWidth = 401;
    static constexpr int kRise = 10;
    static constexpr int kLines = 8;
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(kWidth * (kRise + 1));
};

}  // namespace zembrat
