// The survey of an entry's pixels: a line off by half a pixel in some octants shows there and
// only there, a line's every pixel is counted where it belongs however the segments are laid
// out, and the tie rule, end points and both directions are each seen.
#include "lab/pixel_survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "primitives/line_primitive.h"

namespace zembrat {
namespace {

// Where a made-up line sets its pixel at a step: the minor coordinate, from the first end
// point's, at step t along the major axis of extents major and minor (signed).
using Rule = std::function<long(long t, long major, long minor)>;

// The nearest pixel; at a tie the one nearer the start, as our own lines take it.
long nearestTowardStart(long t, long major, long minor) {
    const long twice = 2 * t * std::abs(minor) + std::abs(major) - 1;
    const long m = twice / (2 * std::abs(major));
    return minor < 0 ? -m : m;
}

// A line of our own making, to hold the survey to: one pixel a step by its rule, and maybe
// a pixel beside each, or no end point.
class MadeUpLine : public LinePrimitive {
public:
    explicit MadeUpLine(Rule rule, bool besides = false, bool endPoint = true)
        : rule_(std::move(rule)), besides_(besides), endPoint_(endPoint) {}

    void draw(const Segment& s, const Stroke&) override {
        const long dx = s.x2 - s.x1;
        const long dy = s.y2 - s.y1;
        const bool steep = std::abs(dy) > std::abs(dx);
        const long major = steep ? dy : dx;
        const long minor = steep ? dx : dy;
        const long steps = std::abs(major);
        for (long t = 0; t <= steps - (endPoint_ ? 0 : 1); ++t) {
            const long along = major < 0 ? -t : t;
            const long across = steps == 0 ? 0 : rule_(t, major, minor);
            set(s, steep, along, across);
            if (besides_) {
                set(s, steep, along, across + 1);
            }
        }
    }
    void clear() override { std::ranges::fill(pixels_, 0); }
    Coverage coverage() const override { return {kWidth, kHeight, pixels_}; }
    std::optional<int> pitchBytes() const override { return std::nullopt; }

private:
    void set(const Segment& s, bool steep, long along, long across) {
        const long x = s.x1 + (steep ? across : along);
        const long y = s.y1 + (steep ? along : across);
        pixels_[static_cast<std::size_t>(y * kWidth + x)] = 255;
    }

    Rule rule_;
    bool besides_;
    bool endPoint_;
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight);
};

const Capabilities kEveryDirection{};

// Whether the line of the segment passes exactly halfway between two pixel centres anywhere:
// at some step t, 2 t minor = major modulo 2 major.
bool hasTie(const Segment& s) {
    const long major = std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
    const long minor = std::min(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
    for (long t = 1; t < major; ++t) {
        if ((2 * t * minor) % (2 * major) == major) {
            return true;
        }
    }
    return false;
}

TEST(PixelSurvey, SegmentsCoverEveryOctantTheFixedOnesWithoutTies) {
    const std::vector<Segment> segments = surveySegments();
    ASSERT_EQ(segments.size(), std::size_t{kSurveySegments + 8});
    std::array<int, 8> perOctant{};
    for (const Segment& s : segments) {
        ++perOctant[octantOf(s)];
        const int major = std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
        EXPECT_GE(major, 1);
        EXPECT_LE(major, 400);
    }
    for (const int count : perOctant) {
        EXPECT_GT(count, kSurveySegments / 8 / 2);
    }
    for (std::size_t o = 0; o < 8; ++o) {
        EXPECT_EQ(octantOf(segments[o]), o) << kOctantNames[o];
        EXPECT_FALSE(hasTie(segments[o])) << kOctantNames[o];
    }
}

TEST(PixelSurvey, TheNearestLineTakingTiesTowardItsStartIsExactAndDiffersBothWaysAtTies) {
    MadeUpLine line(nearestTowardStart);
    const std::array<OctantPixels, 8> octants = surveyPixels(line, kEveryDirection);
    const OctantPixels sum = allOctants(octants);
    const std::vector<Segment> segments = surveySegments();
    EXPECT_EQ(sum.segments, static_cast<int>(segments.size()));
    EXPECT_EQ(sum.wrongPixels, 0);
    EXPECT_GT(sum.ties, 0);
    EXPECT_EQ(sum.tiesTowardStart, sum.ties);
    EXPECT_EQ(sum.startsLeftOut + sum.endsLeftOut, 0);
    // Drawn from its other end, a segment with a tie takes the other pixel there.
    EXPECT_EQ(sum.differingBothWays, std::ranges::count_if(segments, hasTie));
}

TEST(PixelSurvey, AHalfPixelShiftShowsInTheOctantsItIsIn) {
    // Half a pixel toward greater minor coordinates where the major and minor extents have
    // opposite signs (dx dy < 0), nearest elsewhere.
    MadeUpLine line([](long t, long major, long minor) {
        if ((major < 0) == (minor < 0)) {
            return nearestTowardStart(t, major, minor);
        }
        // The pixel nearest exact + 1/2: floor(exact + 1).
        const long numerator = t * minor;
        const long below = numerator >= 0 ? numerator / std::abs(major)
                                          : -((-numerator + std::abs(major) - 1) / std::abs(major));
        return below + 1;
    });
    const std::array<OctantPixels, 8> octants = surveyPixels(line, kEveryDirection);
    for (std::size_t o = 0; o < 8; ++o) {
        const bool opposite = o % 2 != (o / 2) % 2;  // "+x-y", "-x+y", "+y-x", "-y+x"
        EXPECT_EQ(octants[o].wrongPixels > 0, opposite) << kOctantNames[o];
    }
}

TEST(PixelSurvey, NearTiesRoundedTheOtherWayAreSaidApartAndNotCountedWrong) {
    // The nearest pixel, but where the line passes up to 1/100 px past halfway, the one before:
    // as fixed-point arithmetic may round.
    MadeUpLine line([](long t, long major, long minor) {
        const long m = std::abs(minor);
        const long big = std::abs(major);
        const long whole = t * m / big;
        const long twiceRest = 2 * (t * m % big);  // the fraction is twiceRest / (2 big)
        const long across = 100 * twiceRest > 102 * big ? whole + 1 : whole;
        return minor < 0 ? -across : across;
    });
    const OctantPixels sum = allOctants(surveyPixels(line, kEveryDirection));
    EXPECT_EQ(sum.wrongPixels, 0);
    EXPECT_GT(sum.nearTiesOtherWay, 0);
    EXPECT_EQ(sum.tiesTowardStart, sum.ties);
}

TEST(PixelSurvey, EveryPixelBesideTheLineIsCountedOnceWhereverItsSegmentLies) {
    MadeUpLine line(nearestTowardStart, true);
    const OctantPixels sum = allOctants(surveyPixels(line, kEveryDirection));
    long steps = 0;
    for (const Segment& s : surveySegments()) {
        steps += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1;
    }
    EXPECT_EQ(sum.wrongPixels, steps);
}

TEST(PixelSurvey, EndPointsLeftOutAreSaidApartFromWrongPixels) {
    MadeUpLine line(nearestTowardStart, false, false);
    const OctantPixels sum = allOctants(surveyPixels(line, kEveryDirection));
    EXPECT_EQ(sum.endsLeftOut, sum.segments);
    EXPECT_EQ(sum.startsLeftOut, 0);
    EXPECT_EQ(sum.wrongPixels, 0);
}

TEST(PixelSurvey, AGentleOnlyEntryIsSurveyedInItsOneOctantOneWay) {
    MadeUpLine line(nearestTowardStart);
    const Capabilities gentle{.directions = Directions::GentleLeftToRight};
    const std::array<OctantPixels, 8> octants = surveyPixels(line, gentle);
    EXPECT_GT(octants[0].segments, 0);
    for (std::size_t o = 1; o < 8; ++o) {
        EXPECT_EQ(octants[o].segments, 0) << kOctantNames[o];
    }
    EXPECT_EQ(octants[0].differingBothWays, 0);
}

}  // namespace
}  // namespace zembrat
