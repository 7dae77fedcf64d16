#include "lab/accuracy.h"

#include <algorithm>
#include <cstdlib>

#include "bench/benchmark.h"
#include "lab/pixel_survey.h"

namespace zembrat {

namespace {

// The minor coordinates nearest minor0 + step * dMinor / dMajor: one, or two at a tie.
std::vector<int> nearestMinor(int minor0, int step, int dMinor, int dMajor) {
    long numerator = static_cast<long>(step) * dMinor;
    long denominator = dMajor;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const long below =
        numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
    const long twiceExcess = 2 * (numerator - below * denominator);
    const int low = minor0 + static_cast<int>(below);
    if (twiceExcess == denominator) {
        return {low, low + 1};
    }
    return {twiceExcess < denominator ? low : low + 1};
}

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

std::vector<std::vector<Pixel>> idealPixels(const Segment& s) {
    const int dx = s.x2 - s.x1;
    const int dy = s.y2 - s.y1;
    const bool steep = std::abs(dy) > std::abs(dx);
    const int steps = steep ? std::abs(dy) : std::abs(dx);
    const int direction = (steep ? dy : dx) < 0 ? -1 : 1;
    std::vector<std::vector<Pixel>> pixels;
    for (int step = 0; step <= steps; ++step) {
        const int along = step * direction;
        std::vector<Pixel>& at = pixels.emplace_back();
        if (steps == 0) {
            at.push_back({s.x1, s.y1});
        } else if (steep) {
            for (const int x : nearestMinor(s.x1, along, dx, dy)) {
                at.push_back({x, s.y1 + along});
            }
        } else {
            for (const int y : nearestMinor(s.y1, along, dy, dx)) {
                at.push_back({s.x1 + along, y});
            }
        }
    }
    return pixels;
}

Accuracy accuracyOf(const Coverage& coverage, const Segment& segment) {
    Accuracy accuracy{0,           0, coverage.at(segment.x2, segment.y2) != 0, 0, 1, std::nullopt,
                      std::nullopt};
    std::vector<bool> ideal(coverage.values.size(), false);
    for (const std::vector<Pixel>& step : idealPixels(segment)) {
        const auto set = std::count_if(step.begin(), step.end(),
                                       [&](const Pixel& p) { return coverage.at(p.x, p.y) != 0; });
        accuracy.missing += set == 0 ? 1 : 0;
        accuracy.extra += set > 1 ? static_cast<int>(set) - 1 : 0;
        for (const Pixel& p : step) {
            ideal[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(coverage.width) +
                  static_cast<std::size_t>(p.x)] = true;
        }
    }
    for (std::size_t i = 0; i < coverage.values.size(); ++i) {
        const bool set = coverage.values[i] != 0;
        accuracy.touched += set ? 1 : 0;
        accuracy.extra += set && !ideal[i] ? 1 : 0;
    }
    return accuracy;
}

CoverageQuality coverageQualityOf(const Coverage& coverage, const Segment& s) {
    const int dx = s.x2 - s.x1;
    const int dy = s.y2 - s.y1;
    const bool steep = std::abs(dy) > std::abs(dx);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const int direction = (steep ? dy : dx) < 0 ? -1 : 1;
    const int across = steep ? coverage.width : coverage.height;
    CoverageQuality quality{0, 0};
    for (int step = 0; step <= steps; ++step) {
        const int along = (steep ? s.y1 : s.x1) + step * direction;
        const double exact =
            (steep ? s.x1 : s.y1) + (steps == 0 ? 0.0 : double(step) * (steep ? dx : dy) / steps);
        long sum = 0;
        double moment = 0;
        for (int m = 0; m < across; ++m) {
            const int value = steep ? coverage.at(m, along) : coverage.at(along, m);
            sum += value;
            moment += double(m) * value;
        }
        quality.worstSumDeviation =
            std::max(quality.worstSumDeviation, static_cast<int>(std::abs(sum - 255)));
        if (sum > 0) {
            quality.worstCentreError =
                std::max(quality.worstCentreError, std::abs(moment / double(sum) - exact));
        }
    }
    return quality;
}

Segment accuracySegment() {
    return runPlan(Method::Digital, false).segment;
}

std::vector<Segment> octantSegments() {
    constexpr int kMiddle = LinePrimitive::kWidth / 2;
    constexpr int kAlong = 400;
    constexpr int kAcross = 10;
    std::vector<Segment> segments;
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

Accuracy measureAccuracy(LinePrimitive& primitive, const PrimitiveInfo& info) {
    const Capabilities& can = info.capabilities;
    const Stroke stroke = can.plainStroke();
    const bool everyOctant = can.directions == Directions::All;
    const Segment main = accuracySegment();
    Accuracy total = accuracyOf(drawn(primitive, main, stroke), main);
    if (can.antialiased && everyOctant) {
        CoverageQuality worst{0, 0};
        for (const Segment& segment : octantSegments()) {
            for (const Segment& way : {segment, reversed(segment)}) {
                const CoverageQuality one = coverageQualityOf(drawn(primitive, way, stroke), way);
                worst.worstSumDeviation = std::max(worst.worstSumDeviation, one.worstSumDeviation);
                worst.worstCentreError = std::max(worst.worstCentreError, one.worstCentreError);
            }
        }
        total.quality = worst;
        total.segments = 16;
    }
    if (everyOctant && !can.antialiased) {
        const int touched = total.touched;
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
    total.octants = surveyPixels(primitive, can);
    primitive.clear();
    return total;
}

}  // namespace zembrat
