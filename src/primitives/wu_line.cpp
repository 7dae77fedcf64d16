/*
 * Draws a one-pixel antialiased line by stepping along its longer axis and sharing 255 between the
 * two pixels on either side of the exact position on the other axis. WuPrimitive hands its raster
 * to drawWuLine, which does all the work. Pixels are overwritten, not blended, so where lines
 * cross the later one's values stand.
 */
#include "primitives/wu_line.h"

#include "primitives/entry_files.h"
#include "primitives/grey_raster.h"

namespace zembrat {

namespace {

constexpr int kFractionBits = 32;
constexpr std::int64_t kOne = std::int64_t{1} << kFractionBits;

class WuPrimitive : public GreyRasterPrimitive {
public:
    using GreyRasterPrimitive::GreyRasterPrimitive;

    void draw(const Segment& segment, const Stroke& /*one pixel*/) override {
        drawWuLine(raster(), segment);
    }
};

}  // namespace

void drawWuLine(const Raster8& raster, const Segment& s) {
    const bool steep = std::abs(s.y2 - s.y1) > std::abs(s.x2 - s.x1);
    const int major = steep ? std::abs(s.y2 - s.y1) : std::abs(s.x2 - s.x1);
    const int majorSign = (steep ? s.y2 - s.y1 : s.x2 - s.x1) < 0 ? -1 : 1;
    const int minorDelta = steep ? s.x2 - s.x1 : s.y2 - s.y1;
    const int majorLimit = steep ? raster.height : raster.width;
    const int minorLimit = steep ? raster.width : raster.height;
    // Swapping the two strides lets one loop serve steep and flat lines.
    const std::ptrdiff_t majorStep = steep ? raster.stride : 1;
    const std::ptrdiff_t minorStep = steep ? 1 : raster.stride;

    // The minor coordinate in fixed point, and its change a step, rounded to nearest.
    std::int64_t across = std::int64_t{steep ? s.x1 : s.y1} << kFractionBits;
    // Division truncates towards zero, so half the divisor is added with the sign of the delta. A
    // single point has major 0 and must not divide.
    const std::int64_t slope = major == 0 ? 0
                                          : (static_cast<std::int64_t>(minorDelta) * kOne +
                                             (minorDelta < 0 ? -major : major) / 2) /
                                                major;
    int along = steep ? s.y1 : s.x1;
    for (int step = 0; step <= major; ++step, along += majorSign, across += slope) {
        // Skipped, not ended: a line that starts outside may still enter, and across must keep
        // advancing.
        if (along < 0 || along >= majorLimit) {
            continue;
        }
        // At 2.25, below is 2 and far is 64, leaving 191 for the near pixel.
        const auto below = static_cast<int>(across >> kFractionBits);  // floor, as >> rounds down
        const std::int64_t fraction = across & (kOne - 1);
        // The far pixel's share, to the nearest 255th.
        const auto far = static_cast<int>((fraction * 255 + kOne / 2) >> kFractionBits);
        std::uint8_t* const at = raster.pixels + along * majorStep;
        if (below >= 0 && below < minorLimit) {
            at[below * minorStep] = static_cast<std::uint8_t>(255 - far);
        }
        // below may be -1, with this pixel still on the raster's edge. A zero share writes
        // nothing, so it does not erase ink already there.
        if (far > 0 && below + 1 >= 0 && below + 1 < minorLimit) {
            at[(below + 1) * minorStep] = static_cast<std::uint8_t>(far);
        }
    }
}

std::vector<PrimitiveEntry> wuEntries() {
    return {{{"wu", PrimitiveKind::Method, "", {.antialiased = true, .clips = true}},
             [](const RowPitch& pitch) { return std::make_unique<WuPrimitive>(pitch); }}};
}

}  // namespace zembrat
