// The lab's lines of our own: the run-slice line against the digital method's rule, Wu's line
// against its coverage promise, and the limit against the run-slice line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "bench/line_methods.h"
#include "lab/accuracy.h"
#include "primitives/every_entry.h"
#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

constexpr int kW = LinePrimitive::kWidth;
constexpr int kH = LinePrimitive::kHeight;

// Every octant both ways, lengths 0 and 1, the raster's edges, and segments it clips.
std::vector<Segment> segmentTable() {
    std::vector<Segment> segments{
        {300, 300, 300, 300},   {300, 300, 301, 300},    {300, 300, 301, 301},
        {300, 300, 300, 301},   {0, 0, kW - 1, 0},       {0, kH - 1, kW - 1, kH - 1},
        {0, 0, 0, kH - 1},      {kW - 1, 0, 0, kH - 1},  {0, 0, kW - 1, 17},
        {-50, 10, 100, 40},     {1000, 1000, 1100, 900}, {-5, -5, -1, -90},
        {500, -300, 520, 1400}, {-2000, 511, 3000, 512}};
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{
             {400, 10}, {400, 200}, {37, 13}, {13, 37}, {10, 400}, {200, 400}, {255, 255}}) {
        for (const int sx : {1, -1}) {
            for (const int sy : {1, -1}) {
                const Segment s{512, 512, 512 + sx * dx, 512 + sy * dy};
                segments.push_back(s);
                segments.push_back({s.x2, s.y2, s.x1, s.y1});
            }
        }
    }
    return segments;
}

std::string named(const Segment& s) {
    return "(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) +
           ", " + std::to_string(s.y2) + ")";
}

// The digital method's rule, in every octant: at step t along the major axis, the minor offset
// floor((2 t |minor| + |major| - 1) / (2 |major|)), toward the end point; inside the raster;
// with a pattern, at the steps on its dashes only.
std::vector<std::uint8_t> digitalRule(const Segment& s, const std::vector<int>& dashes = {}) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kW) * kH, 0);
    const long dx = s.x2 - s.x1;
    const long dy = s.y2 - s.y1;
    const bool steep = std::abs(dy) > std::abs(dx);
    const long major = steep ? std::abs(dy) : std::abs(dx);
    const long minor = steep ? std::abs(dx) : std::abs(dy);
    for (long t = 0; t <= major; ++t) {
        const long m = major == 0 ? 0 : (2 * t * minor + major - 1) / (2 * major);
        const long x = s.x1 + (steep ? (dx < 0 ? -m : m) : (dx < 0 ? -t : t));
        const long y = s.y1 + (steep ? (dy < 0 ? -t : t) : (dy < 0 ? -m : m));
        const bool onADash = dashes.empty() || zembrat::onADash(static_cast<int>(t), dashes);
        if (onADash && x >= 0 && x < kW && y >= 0 && y < kH) {
            pixels[static_cast<std::size_t>(y * kW + x)] = 255;
        }
    }
    return pixels;
}

PrimitiveEntry entryNamed(const std::string& name) {
    const std::vector<PrimitiveEntry> all = everyEntry();
    return *std::find_if(all.begin(), all.end(),
                         [&](const PrimitiveEntry& e) { return e.info.name == name; });
}

std::vector<std::uint8_t> drawnBy(const PrimitiveEntry& entry, LinePrimitive& line,
                                  const Segment& s) {
    line.clear();
    line.draw(s, entry.info.capabilities.plainStroke());
    return line.coverage().values;
}

TEST(OurLines, TheRuleIsTheDigitalMethodsWhereThatDraws) {
    DrawingSurface surface;
    surface.setUp(kW, kH);
    for (const Segment& s : segmentTable()) {
        const int dx = s.x2 - s.x1;
        const int dy = s.y2 - s.y1;
        if (dx <= 0 || dy < 0 || dy > dx || std::min(s.x1, s.y1) < 0 ||
            std::max(s.x2, s.y2) >= kH) {
            continue;  // not gentle from left to right inside the surface
        }
        surface.setUp(kW, kH);
        const TestSegment segment{s.x1, s.y1, s.x2, s.y2};
        drawDigitalLine(surface, segment);
        const std::vector<std::uint8_t> rule = digitalRule(s);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const bool drawn = surface.row(y)[x] != kBackgroundIndex;
                ASSERT_EQ(drawn, rule[static_cast<std::size_t>(y * kW + x)] != 0)
                    << named(s) << " at " << x << ", " << y;
            }
        }
    }
}

TEST(OurLines, RunsAndTheLimitSetTheDigitalPixelsInEveryOctantClipped) {
    for (const char* name : {"runs", "limit"}) {
        const PrimitiveEntry entry = entryNamed(name);
        const auto line = entry.make({});
        for (const Segment& s : segmentTable()) {
            EXPECT_EQ(drawnBy(entry, *line, s), digitalRule(s)) << name << " " << named(s);
        }
    }
}

// Dashed, the same pixels at the steps on a dash: x11perf's pattern, the shortest, one that
// runs past a block of 16 bytes, and one of four parts.
TEST(OurLines, DashedRunsAndTheLimitSetTheDigitalPixelsOnTheDashesInEveryOctantClipped) {
    for (const char* name : {"runs", "limit"}) {
        const PrimitiveEntry entry = entryNamed(name);
        const auto line = entry.make({});
        for (const std::vector<int>& dashes :
             std::vector<std::vector<int>>{{3, 2}, {1, 1}, {17, 5}, {4, 2, 1, 3}}) {
            const Stroke stroke{.dashes = dashes};
            ASSERT_TRUE(entry.info.capabilities.draws(stroke));
            for (const Segment& s : segmentTable()) {
                line->clear();
                line->draw(s, stroke);
                ASSERT_EQ(line->coverage().values, digitalRule(s, dashes))
                    << name << " " << named(s) << " dashed " << dashes.front() << ", " << dashes[1];
                // As the lab times it: planned once, drawn again and again.
                line->clear();
                line->drawRepeatedly(s, stroke, 3);
                ASSERT_EQ(line->coverage().values, digitalRule(s, dashes)) << name << " kept";
            }
        }
    }
}

// The pixels of the ideal rectangle, those inside the raster.
std::vector<std::uint8_t> idealRectangle(const Segment& s, int width) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kW) * kH, 0);
    for (const Pixel& p : idealWidePixels(s, width)) {
        if (p.x >= 0 && p.x < kW && p.y >= 0 && p.y < kH) {
            pixels[static_cast<std::size_t>(p.y * kW + p.x)] = 255;
        }
    }
    return pixels;
}

// Of the rectangle, the pixels whose foot on the segment falls on a dash: the nearest step along
// the major axis to it, as a thin line's pixels count their steps.
std::vector<std::uint8_t> dashedRectangle(const Segment& s, int width,
                                          const std::vector<int>& dashes) {
    std::vector<std::uint8_t> pixels = idealRectangle(s, width);
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const double major = std::max(std::abs(dx), std::abs(dy));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double foot = ((x - s.x1) * dx + (y - s.y1) * dy) * major / (dx * dx + dy * dy);
            if (!onADash(static_cast<int>(std::lround(foot)), dashes)) {
                pixels[static_cast<std::size_t>(y * kW + x)] = 0;
            }
        }
    }
    return pixels;
}

TEST(OurLines, RunsWideAndTheLimitSetTheIdealRectangleInEveryOctantClipped) {
    for (const char* name : {"runs-wide", "limit"}) {
        const PrimitiveEntry entry = entryNamed(name);
        const auto line = entry.make({});
        for (const int width : {2, 3, 8, 21}) {
            const Stroke stroke{.width = width};
            ASSERT_TRUE(entry.info.capabilities.draws(stroke)) << name;
            for (const Segment& s : segmentTable()) {
                if (s.x1 == s.x2 && s.y1 == s.y2) {
                    continue;  // no length, no rectangle
                }
                line->clear();
                line->drawRepeatedly(s, stroke, 2);
                ASSERT_EQ(line->coverage().values, idealRectangle(s, width))
                    << name << " " << named(s) << " " << width << " px wide";
            }
        }
    }
}

// The floor's wide lines: one pixel wide as a rectangle too, and dashed along the segment.
TEST(OurLines, TheLimitSetsARectangleOnePixelWideAndADashedOne) {
    const PrimitiveEntry entry = entryNamed("limit");
    const auto line = entry.make({});
    const std::vector<int> dashes{5, 3};
    for (const Segment& s : segmentTable()) {
        if (s.x1 == s.x2 && s.y1 == s.y2) {
            continue;
        }
        line->clear();
        line->draw(s, Stroke{.wideLine = true});
        ASSERT_EQ(line->coverage().values, idealRectangle(s, 1)) << named(s) << " 1 px wide";
        line->clear();
        line->drawCycling(std::span(&s, 1), Stroke{.width = 6, .dashes = dashes}, 2);
        ASSERT_EQ(line->coverage().values, dashedRectangle(s, 6, dashes))
            << named(s) << " 6 px wide, dashed";
    }
}

// The floor keeps what it worked out for each set it drew; a set changed where it lies must be
// drawn as it now is, not as it was.
TEST(OurLines, TheLimitDrawsEachSetAsItIsWhenItsSegmentsChangeInPlace) {
    const PrimitiveEntry entry = entryNamed("limit");
    const auto line = entry.make({});
    std::vector<Segment> set = segmentTable();
    for (int change = 0; change < 2; ++change) {
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(kW) * kH, 0);
        for (const Segment& s : set) {
            const std::vector<std::uint8_t> rule = digitalRule(s);
            std::transform(expected.begin(), expected.end(), rule.begin(), expected.begin(),
                           [](auto a, auto b) { return std::max(a, b); });
        }
        line->clear();
        line->drawCycling(set, entry.info.capabilities.plainStroke(), static_cast<int>(set.size()));
        EXPECT_EQ(line->coverage().values, expected) << "change " << change;
        for (Segment& s : set) {
            s = {s.y1, s.x1, s.y2, s.x2};  // mirrored about the diagonal: every octant changes
        }
    }
}

TEST(OurLines, WuSharesEachStepsCoverageAboutTheExactLine) {
    const PrimitiveEntry entry = entryNamed("wu");
    const auto line = entry.make({});
    for (const Segment& s : segmentTable()) {
        const std::vector<std::uint8_t> pixels = drawnBy(entry, *line, s);
        const bool inside = std::min({s.x1, s.y1, s.x2, s.y2}) >= 0 && std::max(s.x1, s.x2) < kW &&
                            std::max(s.y1, s.y2) < kH - 1 && std::max(s.x1, s.x2) < kW - 1;
        if (!inside) {
            // Clipped: nothing may be drawn off the line's own steps.
            EXPECT_LE(std::count_if(pixels.begin(), pixels.end(), [](auto v) { return v != 0; }),
                      2 * (std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1))
                << named(s);
            continue;
        }
        const CoverageQuality quality = coverageQualityOf({kW, kH, pixels}, s);
        for (const CoverageError& error : {quality.interior, quality.ends}) {
            EXPECT_LE(error.worstSumDeviation, 1) << named(s);
            EXPECT_LE(error.worstCentreError, 0.02) << named(s);
        }
    }
}

}  // namespace
}  // namespace zembrat
