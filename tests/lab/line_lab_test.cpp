#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/accuracy.h"
#include "lab/faster_above.h"
#include "lab/sweep.h"
#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

TEST(FasterAbove, LengthAboveWhichOneIsFaster) {
    struct Case {
        CostFit contender;
        CostFit other;
        std::string expected;
    };
    const Case cases[] = {
        {{10, 0.8, 1}, {2, 1.0, 1}, "39"},        // equal at 40 pixels: faster from 40 on
        {{10, 0.8, 1}, {2.5, 1.0, 1}, "36"},      // equal at 37.5 pixels
        {{1, 0.8, 1}, {2, 1.0, 1}, "always"},     // ahead from the start
        {{1, 1.2, 1}, {2, 1.0, 1}, "never"},      // ahead only for short lines
        {{5, 1.0, 1}, {2, 1.0, 1}, "never"},      // parallel, behind
        {{1, 1.0, 1}, {2, 1.0, 1}, "always"},     // parallel, ahead
        {{474, 0.25, 1}, {2, 0.375, 1}, "3775"},  // a large fixed cost needs a long line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fasterAbove(c.contender, c.other).text(), c.expected)
            << c.contender.fixedNs << " + " << c.contender.perPixelNs << "/px against "
            << c.other.fixedNs << " + " << c.other.perPixelNs << "/px";
    }
}

// A blank coverage of the primitives' raster, with these pixels set.
Coverage coverageWith(const std::vector<std::pair<int, int>>& pixels) {
    Coverage coverage{LinePrimitive::kWidth, LinePrimitive::kHeight,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(LinePrimitive::kWidth) *
                                                LinePrimitive::kHeight)};
    for (const auto& [x, y] : pixels) {
        coverage.values[static_cast<std::size_t>(y * coverage.width + x)] = 255;
    }
    return coverage;
}

TEST(Accuracy, IdealRowsAreTheNearestOrBothAtATie) {
    const Segment segment{10, 10, 14, 12};  // half a row a column: ties in every other one
    const std::vector<std::vector<int>> expected{{10}, {10, 11}, {11}, {11, 12}, {12}};
    for (int x = 10; x <= 14; ++x) {
        EXPECT_EQ(idealRows(segment, x), expected[static_cast<std::size_t>(x - 10)]) << x;
    }
    EXPECT_EQ(idealRows({0, 0, 40, 1}, 19), std::vector<int>{0});
    EXPECT_EQ(idealRows({0, 0, 40, 1}, 21), std::vector<int>{1});
}

TEST(Accuracy, CountsHandMadePixelSets) {
    const Segment segment{10, 10, 14, 12};
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        int missing;
        int extra;
        bool endPointDrawn;
    };
    const Case cases[] = {
        {"ideal, lower at ties", {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, 0, 0, true},
        {"ideal, upper at ties", {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}, 0, 0, true},
        {"end point left out", {{10, 10}, {11, 10}, {12, 11}, {13, 11}}, 1, 0, false},
        {"both rows at a tie",
         {{10, 10}, {11, 10}, {11, 11}, {12, 11}, {13, 11}, {14, 12}},
         0,
         1,
         true},
        {"a stray pixel", {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {40, 40}}, 0, 1, true},
        {"a row off", {{10, 11}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, 1, 1, true},
        {"nothing", {}, 5, 0, false},
    };
    for (const Case& c : cases) {
        const Accuracy accuracy = accuracyOf(coverageWith(c.pixels), segment);
        EXPECT_EQ(accuracy.missing, c.missing) << c.what;
        EXPECT_EQ(accuracy.extra, c.extra) << c.what;
        EXPECT_EQ(accuracy.endPointDrawn, c.endPointDrawn) << c.what;
        EXPECT_EQ(accuracy.touched, static_cast<int>(c.pixels.size())) << c.what;
    }
}

PrimitiveEntry entryNamed(const std::string& name) {
    for (const PrimitiveEntry& entry : availablePrimitives()) {
        if (entry.info.name == name) {
            return entry;
        }
    }
    ADD_FAILURE() << "no primitive " << name;
    return {};
}

TEST(Accuracy, OfOurMethods) {
    struct Case {
        const char* name;
        int missing;
        bool endPointDrawn;
    };
    for (const Case& c : {Case{"digital", 0, true}, Case{"real", 0, true}, Case{"plain", 0, true},
                          Case{"traditional", 1, false}}) {
        const auto line = entryNamed(c.name).make();
        line->draw(accuracySegment());
        const Accuracy accuracy = accuracyOf(line->coverage(), accuracySegment());
        EXPECT_EQ(accuracy.missing, c.missing) << c.name;
        EXPECT_EQ(accuracy.extra, 0) << c.name;
        EXPECT_EQ(accuracy.endPointDrawn, c.endPointDrawn) << c.name;
    }
}

}  // namespace
}  // namespace zembrat
