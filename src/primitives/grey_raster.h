#pragma once

#include <algorithm>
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
    Coverage coverage() const override { return {kWidth, kHeight, pixels_}; }

protected:
    Raster8 raster() { return {pixels_.data(), kWidth, kHeight, kWidth}; }

private:
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight);
};

}  // namespace zembrat
