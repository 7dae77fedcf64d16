/*
 * Measures how closely a line primitive's pixels follow the ideal line. A measurement clears the
 * primitive, draws one segment, takes the coverage and counts it against a set of ideal pixels or
 * steps; counts from several segments are summed. measureAccuracy does this for the plain stroke
 * and adds a pixel survey, while measureStrokePixels handles wide and dashed strokes. The
 * primitive is shared by all these drawings and each one wipes the last, so a coverage has to be
 * taken before the next segment is drawn.
 */
#include "lab/accuracy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bench/benchmark.h"
#include "lab/pixel_survey.h"
#include "support/whole_numbers.h"

namespace zembrat {

namespace {

Coverage drawn(LinePrimitive& primitive, const Segment& segment, const Stroke& stroke) {
    primitive.clear();
    primitive.draw(segment, stroke);
    return primitive.coverage();
}

void add(Accuracy& total, const Accuracy& one) {
    total.missing += one.missing;
    total.extra += one.extra;
    total.endPointDrawn = total.endPointDrawn && one.endPointDrawn;
}

}  // namespace

Accuracy accuracyOf(const Coverage& coverage, const Segment& segment) {
    Accuracy accuracy{0,           0, coverage.at(segment.x2, segment.y2) != 0, 0, 1, std::nullopt,
                      std::nullopt};
    std::vector<bool> ideal(coverage.values.size(), false);
    // A step may offer more than one ideal pixel, and any one of them will do. With two offered,
    // none set is one missing, one set is right, and both set is one extra.
    for (const std::vector<Pixel>& step : idealPixels(segment)) {
        const auto set = std::count_if(step.begin(), step.end(),
                                       [&](const Pixel& p) { return coverage.at(p.x, p.y) != 0; });
        accuracy.missing += set == 0 ? 1 : 0;
        accuracy.extra += set > 1 ? static_cast<int>(set) - 1 : 0;
        for (const Pixel& p : step) {
            // Row by row, as coverage.values is indexed. Nothing checks the bounds, so the segment
            // has to lie inside the raster.
            ideal[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(coverage.width) +
                  static_cast<std::size_t>(p.x)] = true;
        }
    }
    // This second pass finds what the steps cannot: pixels set off the line. Any coverage counts
    // as set here, unlike the half coverage asked of wide and dashed strokes.
    for (std::size_t i = 0; i < coverage.values.size(); ++i) {
        const bool set = coverage.values[i] != 0;
        accuracy.touched += set ? 1 : 0;
        accuracy.extra += set && !ideal[i] ? 1 : 0;
    }
    return accuracy;
}

std::vector<Pixel> idealWidePixels(const Segment& s, int width) {
    const std::int64_t dx = s.x2 - s.x1;
    const std::int64_t dy = s.y2 - s.y1;
    const std::int64_t lengthSquared = dx * dx + dy * dy;
    // Across, the signed distance times the length is u dy - v dx for a centre (u, v) from the
    // start; in the rectangle it lies in (-w len / 2, w len / 2], in whole numbers
    // [-left, right].
    const std::int64_t twiceHalfWidth = integerSquareRoot(width * width * lengthSquared);
    // Where half the width times the length is a whole number, a centre can lie exactly on the
    // edge, and left drops by one to shut that edge out. A line running 10 to the right, 2 wide,
    // gives 20, so right is 10 and left 9: the row above has across 10 and is in, the row below
    // has -10 and is out.
    const bool onAWholeNumber =
        twiceHalfWidth * twiceHalfWidth == width * width * lengthSquared && twiceHalfWidth % 2 == 0;
    const std::int64_t right = twiceHalfWidth / 2;
    const std::int64_t left = onAWholeNumber ? right - 1 : right;
    // More than half the width on every side, so the box holds the whole rectangle.
    const int reach = width + 1;
    std::vector<Pixel> pixels;
    for (int y = std::min(s.y1, s.y2) - reach; y <= std::max(s.y1, s.y2) + reach; ++y) {
        for (int x = std::min(s.x1, s.x2) - reach; x <= std::max(s.x1, s.x2) + reach; ++x) {
            const std::int64_t u = x - s.x1;
            const std::int64_t v = y - s.y1;
            const std::int64_t along = u * dx + v * dy;
            const std::int64_t across = u * dy - v * dx;
            // A segment of no length has lengthSquared 0, so no pixel passes and the result is
            // empty.
            if (along >= 0 && along < lengthSquared && across >= -left && across <= right) {
                pixels.push_back({x, y});
            }
        }
    }
    return pixels;
}

Segment accuracySegment() {
    return runPlan(Method::Digital, false).segment;
}

std::vector<Segment> octantSegments() {
    constexpr int kMiddle = LinePrimitive::kWidth / 2;
    constexpr int kAlong = 400;
    constexpr int kAcross = 10;
    std::vector<Segment> segments;
    // The four gentle segments come first, then the four steep ones, each with every pair of
    // signs. Ends lie up to 400 from the middle in both x and y, so the raster has to reach that
    // far.
    for (const bool steep : {false, true}) {
        for (const int sx : {1, -1}) {
            for (const int sy : {1, -1}) {
                const int dx = sx * (steep ? kAcross : kAlong);
                const int dy = sy * (steep ? kAlong : kAcross);
                segments.push_back({kMiddle, kMiddle, kMiddle + dx, kMiddle + dy});
            }
        }
    }
    return segments;
}

namespace {

constexpr std::uint8_t kHalfCoverage = 128;

bool setAt(const Coverage& coverage, int x, int y) {
    return coverage.at(x, y) >= kHalfCoverage;
}

void addWidePixels(StrokePixels& total, const Coverage& coverage, const Segment& segment,
                   int width) {
    std::vector<bool> ideal(coverage.values.size(), false);
    for (const Pixel& p : idealWidePixels(segment, width)) {
        if (p.x < 0 || p.y < 0 || p.x >= coverage.width || p.y >= coverage.height) {
            continue;  // beyond the raster: no entry could set it
        }
        ideal[static_cast<std::size_t>(p.y * coverage.width + p.x)] = true;
        ++total.ideal;
        total.missing += setAt(coverage, p.x, p.y) ? 0 : 1;
    }
    for (std::size_t i = 0; i < coverage.values.size(); ++i) {
        total.extra += coverage.values[i] >= kHalfCoverage && !ideal[i] ? 1 : 0;
    }
}

// Steps are looked at across the whole raster: a dash drawn a pixel off the ideal line is in
// its place along the line, which is what the pattern is about.
void addDashedSteps(StrokePixels& total, const Coverage& coverage, const Segment& segment,
                    const std::vector<int>& pattern) {
    // An exact diagonal counts as gentle and is stepped along x.
    const bool steep = std::abs(segment.y2 - segment.y1) > std::abs(segment.x2 - segment.x1);
    const int steps = steep ? std::abs(segment.y2 - segment.y1) : std::abs(segment.x2 - segment.x1);
    const int direction = (steep ? segment.y2 - segment.y1 : segment.x2 - segment.x1) < 0 ? -1 : 1;
    const int across = steep ? coverage.width : coverage.height;
    // Both ends are included, so 6 steps mean 7 places. From (10, 0) to (4, 2) the direction is
    // -1, and step 2 searches column 8.
    for (int step = 0; step <= steps; ++step) {
        const int along = (steep ? segment.y1 : segment.x1) + step * direction;
        bool drawn = false;
        for (int m = 0; m < across && !drawn; ++m) {
            drawn = steep ? setAt(coverage, m, along) : setAt(coverage, along, m);
        }
        // The pattern counts from the segment's own start, so a reversed segment has its dashes
        // laid out from the other end.
        const bool on = onADash(step, pattern);
        total.ideal += on ? 1 : 0;
        total.missing += on && !drawn ? 1 : 0;
        total.extra += !on && drawn ? 1 : 0;
    }
}

}  // namespace

std::optional<StrokePixels> measureStrokePixels(LinePrimitive& primitive, const Capabilities& can,
                                                const Stroke& stroke) {
    if (!stroke.isWide() && stroke.dashes.empty()) {
        return std::nullopt;
    }
    std::vector<Segment> segments{accuracySegment()};
    if (can.directions == Directions::All) {
        segments.clear();
        for (const Segment& segment : octantSegments()) {
            segments.push_back(segment);
            segments.push_back(reversed(segment));
        }
    }
    StrokePixels total;
    for (const Segment& segment : segments) {
        const Coverage coverage = drawn(primitive, segment, stroke);
        if (stroke.isWide()) {
            addWidePixels(total, coverage, segment, stroke.width);
        } else {
            addDashedSteps(total, coverage, segment, stroke.dashes);
        }
        ++total.segments;
    }
    primitive.clear();
    return total;
}

Accuracy measureAccuracy(LinePrimitive& primitive, const PrimitiveInfo& info) {
    const Capabilities& can = info.capabilities;
    const Stroke stroke = can.plainStroke();
    const bool everyOctant = can.directions == Directions::All;
    const Segment main = accuracySegment();
    Accuracy total = accuracyOf(drawn(primitive, main, stroke), main);
    if (can.antialiased && everyOctant) {
        CoverageQuality worst;
        for (const Segment& segment : octantSegments()) {
            for (const Segment& way : {segment, reversed(segment)}) {
                worst.worsen(coverageQualityOf(drawn(primitive, way, stroke), way));
            }
        }
        // The pixel counts stay those of the accuracy segment; segments becomes 16 for the eight
        // octants, both ways, that quality covers.
        total.quality = worst;
        total.segments = 16;
    }
    if (everyOctant && !can.antialiased) {
        const int touched = total.touched;
        // Starts from values that change nothing when combined: 0 for the sums, true for what must
        // hold in every segment. touched is carried over from the accuracy segment, whose other
        // counts are dropped so as not to mix with the sixteen drawn here.
        total = {0, 0, true, touched, 0, true, std::nullopt};
        for (const Segment& segment : octantSegments()) {
            const Coverage forth = drawn(primitive, segment, stroke);
            const Coverage back = drawn(primitive, reversed(segment), stroke);
            add(total, accuracyOf(forth, segment));
            add(total, accuracyOf(back, reversed(segment)));
            total.segments += 2;
            total.sameBothWays = *total.sameBothWays && forth.values == back.values;
        }
    }
    // Comes after the branches, because the one above assigns total anew and would wipe the
    // survey's findings.
    total.octants = surveyPixels(primitive, can);
    primitive.clear();
    return total;
}

}  // namespace zembrat
