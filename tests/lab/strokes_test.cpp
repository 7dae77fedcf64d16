// Wide, dashed, clipped and connected lines: the ideals they are held to, their pixels a line,
// and the workloads that draw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "lab/accuracy.h"
#include "lab/workload.h"
#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

constexpr int kW = LinePrimitive::kWidth;
constexpr int kH = LinePrimitive::kHeight;

std::set<std::pair<int, int>> pixelSet(const std::vector<Pixel>& pixels) {
    std::set<std::pair<int, int>> set;
    for (const Pixel& p : pixels) {
        set.insert({p.x, p.y});
    }
    return set;
}

// Every pixel of columns x0..x1 and rows y0..y1.
std::set<std::pair<int, int>> box(int x0, int x1, int y0, int y1) {
    std::set<std::pair<int, int>> set;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            set.insert({x, y});
        }
    }
    return set;
}

TEST(WideLines, AlongAnAxisTheIdealIsWidthByLengthOnTheLeftAtATie) {
    struct Case {
        Segment segment;
        int width;
        std::set<std::pair<int, int>> pixels;
    };
    // y grows downward, so the left of a line running right is the row above it.
    const Case cases[] = {
        {{10, 10, 20, 10}, 2, box(10, 19, 9, 10)},  {{10, 10, 20, 10}, 3, box(10, 19, 9, 11)},
        {{10, 10, 20, 10}, 8, box(10, 19, 6, 13)},  {{20, 10, 10, 10}, 2, box(11, 20, 10, 11)},
        {{10, 10, 10, 20}, 2, box(10, 11, 10, 19)}, {{10, 20, 10, 10}, 3, box(9, 11, 11, 20)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelSet(idealWidePixels(c.segment, c.width)), c.pixels)
            << c.segment.x1 << "," << c.segment.y1 << "-" << c.segment.x2 << "," << c.segment.y2
            << " " << c.width << " px";
    }
}

TEST(WideLines, SlantedTheIdealHoldsTheRectanglesAreaAndALineCutInTwoIsTheSameLine) {
    // Counted apart, by a few lines of Python with whole numbers: at these slopes the pixels
    // are within a pixel or two of the rectangle's area. (At slope 1 and 3 px they are 18% more:
    // five diagonals of centres lie within 1.5 px of the line.)
    struct Case {
        Segment segment;
        int width;
        std::size_t pixels;
    };
    for (const Case& c :
         {Case{{100, 100, 497, 213}, 2, 825}, Case{{100, 100, 497, 213}, 8, 3303},
          Case{{100, 100, 337, 291}, 3, 913}, Case{{600, 500, 553, 101}, 3, 1205}}) {
        const Segment& s = c.segment;
        EXPECT_EQ(idealWidePixels(s, c.width).size(), c.pixels) << c.width << " px";
        EXPECT_NEAR(static_cast<double>(c.pixels), std::hypot(s.x2 - s.x1, s.y2 - s.y1) * c.width,
                    2);
    }
    for (const int width : {2, 3, 8}) {
        // Cut where a pixel centre lies on it: the two halves share no pixel, and together
        // are the whole.
        const std::set<std::pair<int, int>> first =
            pixelSet(idealWidePixels({10, 10, 40, 19}, width));
        const std::set<std::pair<int, int>> second =
            pixelSet(idealWidePixels({40, 19, 70, 28}, width));
        std::set<std::pair<int, int>> both = first;
        both.insert(second.begin(), second.end());
        EXPECT_EQ(both.size(), first.size() + second.size()) << width << " px";
        EXPECT_EQ(both, pixelSet(idealWidePixels({10, 10, 70, 28}, width))) << width << " px";
    }
}

TEST(Dashes, StepsFallOnTheDashesFromTheStart) {
    const std::vector<int> x11perf{3, 2};
    const std::vector<bool> expected{true, true, true,  false, false, true,
                                     true, true, false, false, true};
    for (std::size_t step = 0; step < expected.size(); ++step) {
        EXPECT_EQ(onADash(static_cast<int>(step), x11perf), expected[step]) << step;
    }
    EXPECT_TRUE(onADash(0, {1, 3, 2, 1}));
    EXPECT_FALSE(onADash(1, {1, 3, 2, 1}));
    EXPECT_TRUE(onADash(4, {1, 3, 2, 1}));
    EXPECT_TRUE(onADash(5, {1, 3, 2, 1}));
    EXPECT_FALSE(onADash(6, {1, 3, 2, 1}));
    EXPECT_TRUE(onADash(7, {1, 3, 2, 1}));
}

TEST(Workloads, APixelsOfALineAreTheIdealStrokes) {
    struct Case {
        int length;
        Stroke stroke;
        int pixels;
    };
    const Case cases[] = {
        {10, {}, 11},
        {10, {.width = 3}, 30},
        {800, {.width = 8}, 6400},
        {10, {.wideLine = true}, 10},       // a rectangle one pixel wide, not a step a pixel
        {10, {.dashes = kDashPattern}, 7},  // steps 0-2, 5-7, 10
        {1, {.dashes = kDashPattern}, 2},
        {4, {.dashes = kDashPattern}, 3},
        {7, {.dashes = {1, 1}}, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linePixels(c.length, c.stroke), c.pixels)
            << c.length << " px, " << c.stroke.width << " wide";
    }
    EXPECT_EQ(workloadStroke(Workload::Wide, 3, true),
              (Stroke{.width = 3, .antialiased = true, .wideLine = true}));
    EXPECT_EQ(workloadStroke(Workload::Dashed, 3, false), (Stroke{.dashes = kDashPattern}));
    EXPECT_EQ(workloadStroke(Workload::Clipped, 3, false), Stroke{});
}

int majorOf(const Segment& s) {
    return std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
}

bool inside(int x, int y) {
    return x >= 0 && x < kW && y >= 0 && y < kH;
}

TEST(Workloads, ClippedSegmentsHaveHalfTheirLengthOutsideFromEitherEndInEveryDirection) {
    for (const int length : {2, 10, 101, 800, 1000}) {
        const std::vector<Segment> segments = clippedSegments(length, 7);
        ASSERT_EQ(segments.size(), static_cast<std::size_t>(kRandomSegments));
        std::set<int> octants;
        int startsOutside = 0;
        for (const Segment& s : segments) {
            ASSERT_EQ(majorOf(s), length);
            const bool steep = std::abs(s.y2 - s.y1) > std::abs(s.x2 - s.x1);
            // Steps outside along the major axis: half the length, rounded down.
            int outside = 0;
            for (int t = 0; t <= length; ++t) {
                const int dx = s.x2 - s.x1;
                const int dy = s.y2 - s.y1;
                const int along = (steep ? s.y1 : s.x1) + t * ((steep ? dy : dx) < 0 ? -1 : 1);
                outside += along < 0 || along >= (steep ? kH : kW) ? 1 : 0;
            }
            ASSERT_EQ(outside, length / 2) << s.x1 << "," << s.y1 << "-" << s.x2 << "," << s.y2;
            // The minor axis stays inside, so that the half inside is drawn.
            ASSERT_TRUE(steep ? (s.x1 >= 0 && s.x1 < kW && s.x2 >= 0 && s.x2 < kW)
                              : (s.y1 >= 0 && s.y1 < kH && s.y2 >= 0 && s.y2 < kH));
            startsOutside += inside(s.x1, s.y1) ? 0 : 1;
            octants.insert((s.x2 < s.x1 ? 1 : 0) + (s.y2 < s.y1 ? 2 : 0) + (steep ? 4 : 0));
        }
        EXPECT_EQ(octants.size(), 8U) << length;
        EXPECT_GT(startsOutside, kRandomSegments / 3) << length;
        EXPECT_LT(startsOutside, 2 * kRandomSegments / 3) << length;
        EXPECT_EQ(segments[5], clippedSegments(length, 7)[5]) << "seeded";
    }
}

TEST(Workloads, ThePolylineIsOneConnectedPathInsideTheRasterThatTurns) {
    for (const int length : {1, 10, 400, 1000}) {
        const std::vector<Segment> path = polylinePath(length, 3);
        ASSERT_EQ(path.size(), static_cast<std::size_t>(kPathVertices - 1));
        std::set<std::pair<int, int>> directions;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const Segment& s = path[i];
            ASSERT_EQ(majorOf(s), length) << i;
            ASSERT_TRUE(inside(s.x1, s.y1) && inside(s.x2, s.y2)) << i;
            if (i > 0) {
                ASSERT_EQ(s.x1, path[i - 1].x2) << i;
                ASSERT_EQ(s.y1, path[i - 1].y2) << i;
            }
            directions.insert({s.x2 - s.x1, s.y2 - s.y1});
        }
        // Turning by seeded angles: many directions, not back and forth along one.
        EXPECT_GT(directions.size(), length == 1 ? 4U : 50U) << length;
        EXPECT_EQ(path.back(), polylinePath(length, 3).back()) << "seeded";
    }
}

TEST(Workloads, AMarginKeepsVariedSegmentsThatFarFromTheEdges) {
    for (const Segment& s : variedSegments(200, 5, 8)) {
        ASSERT_GE(std::min({s.x1, s.y1, s.x2, s.y2}), 8);
        ASSERT_LE(std::max(s.x1, s.x2), kW - 1 - 8);
        ASSERT_LE(std::max(s.y1, s.y2), kH - 1 - 8);
    }
}

// A line that draws every stroke as its one-pixel line, and one that draws a rectangle of the
// stroke's width: what an entry ignoring its stroke would look like, and what it should.
class StrokeIgnored : public LinePrimitive {
public:
    void draw(const Segment& s, const Stroke&) override {
        for (const std::vector<Pixel>& step : idealPixels(s)) {
            set(step.front());
        }
    }
    void clear() override { std::ranges::fill(pixels_, 0); }
    Coverage coverage() const override { return {kWidth, kHeight, pixels_}; }
    std::optional<int> pitchBytes() const override { return std::nullopt; }

protected:
    void set(const Pixel& p) { pixels_[static_cast<std::size_t>(p.y * kWidth + p.x)] = 255; }

private:
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight);
};

class IdealWide : public StrokeIgnored {
public:
    void draw(const Segment& s, const Stroke& stroke) override {
        for (const Pixel& p : idealWidePixels(s, stroke.width)) {
            set(p);
        }
    }
};

TEST(StrokePixels, CountWhatAWideOrDashedLineMissesAndAdds) {
    const Capabilities can{.widestStroke = kAnyWidth, .dashes = true};
    StrokeIgnored ignored;
    IdealWide ideal;
    EXPECT_FALSE(measureStrokePixels(ideal, can, Stroke{}).has_value()) << "a plain line";

    const StrokePixels right = *measureStrokePixels(ideal, can, Stroke{.width = 3});
    EXPECT_EQ(right.segments, 16);
    EXPECT_GT(right.ideal, 16 * 400 * 3 - 16 * 10);
    EXPECT_EQ(right.missing, 0);
    EXPECT_EQ(right.extra, 0);
    const StrokePixels narrow = *measureStrokePixels(ignored, can, Stroke{.width = 3});
    EXPECT_GT(narrow.missing, right.ideal / 2) << "two of three rows left out";

    const StrokePixels solid = *measureStrokePixels(ignored, can, Stroke{.dashes = kDashPattern});
    EXPECT_EQ(solid.missing, 0);
    EXPECT_EQ(solid.extra, 16 * (401 - linePixels(400, Stroke{.dashes = kDashPattern})))
        << "every step between dashes drawn";
}

}  // namespace
}  // namespace zembrat
