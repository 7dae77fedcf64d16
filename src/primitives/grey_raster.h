#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "primitives/line_primitive.h"
#include "primitives/raster8.h"
#include "support/page_aligned.h"

namespace zembrat {

// A primitive of our own that draws its coverage straight into an 8-bit grey raster: 0 is
// untouched, 255 fully covered.
class GreyRasterPrimitive : public LinePrimitive {
public:
    explicit GreyRasterPrimitive(const RowPitch& pitch)
        : pitch_(pitch.bytesFor(1)), pixels_(static_cast<std::size_t>(pitch_) * kHeight + kSpare) {}

    void clear() override { std::fill(pixels_.begin(), pixels_.end(), 0); }
    Coverage coverage() const override {
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            const auto row = pixels_.begin() + std::ptrdiff_t{y} * pitch_;
            coverage.values.insert(coverage.values.end(), row, row + kWidth);
        }
        return coverage;
    }
    std::optional<int> pitchBytes() const override { return pitch_; }

protected:
    Raster8 raster() { return {pixels_.data(), kWidth, kHeight, pitch_}; }

private:
    // Room after the last pixel for a block of 16 bytes read and written back whole from it.
    static constexpr std::ptrdiff_t kSpare = 15;
    int pitch_;
    PageAlignedVector<std::uint8_t> pixels_;
};

}  // namespace zembrat
