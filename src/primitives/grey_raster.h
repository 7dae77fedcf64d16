#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "primitives/line_primitive.h"
#include "primitives/raster8.h"

namespace zembrat {

// A primitive of our own that draws its coverage straight into an 8-bit grey raster: 0 is
// untouched, 255 fully covered.
class GreyRasterPrimitive : public LinePrimitive {
public:
    void clear() override { std::fill(pixels_.begin(), pixels_.end(), 0); }
    Coverage coverage() const override {
        return {kWidth, kHeight, {pixels_.begin(), pixels_.begin() + kPixels}};
    }

protected:
    Raster8 raster() { return {pixels_.data(), kWidth, kHeight, kWidth}; }

private:
    static constexpr std::ptrdiff_t kPixels = std::ptrdiff_t{kWidth} * kHeight;
    // Room after the last pixel for a block of 16 bytes read and written back whole from it.
    static constexpr std::ptrdiff_t kSpare = 15;
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(kPixels + kSpare);
};

}  // namespace zembrat
