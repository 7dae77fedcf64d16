#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

TEST(Primitives, EachDrawsItsStartPixelAndStaysNearItsSegment) {
    const std::vector<PrimitiveEntry> primitives = availablePrimitives();
    ASSERT_GE(primitives.size(), 6U) << "our methods, the yardstick and Qt are always there";
    const std::vector<std::string>& names = allPrimitiveNames();
    for (const PrimitiveEntry& entry : primitives) {
        SCOPED_TRACE(entry.info.name);
        EXPECT_NE(std::find(names.begin(), names.end(), entry.info.name), names.end());
        const auto line = entry.make();
        // cairo's butt caps leave the one-pixel diagonal of length 1 without its start pixel,
        // so that segment is held only to staying near.
        // The lab's long gentle segments, corner to corner, and the shortest diagonal.
        for (const Segment& s :
             {Segment{50, 150, 450, 160}, Segment{16, 100, 816, 120},
              Segment{0, 0, LinePrimitive::kWidth - 1, 255}, Segment{16, 100, 17, 101}}) {
            line->clear();
            line->draw(s);
            const Coverage coverage = line->coverage();
            ASSERT_EQ(coverage.values.size(),
                      static_cast<std::size_t>(LinePrimitive::kWidth) * LinePrimitive::kHeight);
            if (s.x2 - s.x1 > 1) {
                EXPECT_NE(coverage.at(s.x1, s.y1), 0) << "start (" << s.x1 << ", " << s.y1 << ")";
            }
            // Antialiasing may shade a neighbour of the segment's box, nothing further.
            int far = 0;
            for (int y = 0; y < coverage.height; ++y) {
                for (int x = 0; x < coverage.width; ++x) {
                    const bool near =
                        x >= s.x1 - 1 && x <= s.x2 + 1 && y >= s.y1 - 1 && y <= s.y2 + 1;
                    far += !near && coverage.at(x, y) != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(far, 0) << "pixels far from (" << s.x1 << ", " << s.y1 << ")-(" << s.x2
                              << ", " << s.y2 << ")";
        }
        line->clear();
        const Coverage cleared = line->coverage();
        EXPECT_TRUE(std::all_of(cleared.values.begin(), cleared.values.end(),
                                [](std::uint8_t value) { return value == 0; }));
    }
}

}  // namespace
}  // namespace zembrat
