#include "lab/workload.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace zembrat {

namespace {

constexpr int kGentleStartX = 16;
constexpr int kGentleStartY = 100;
constexpr int kSlopeStart = 16;

// The minor extent of a line of this major extent at rise over run, at least one.
int minorExtent(int major, int numerator, int denominator) {
    return std::max(1, static_cast<int>(std::lround(major * double(numerator) / denominator)));
}

// A place for a segment of this extent anywhere it fits in the raster.
Segment placed(std::mt19937& random, int dx, int dy) {
    std::uniform_int_distribution<int> startX(std::max(0, -dx),
                                              LinePrimitive::kWidth - 1 - std::max(0, dx));
    std::uniform_int_distribution<int> startY(std::max(0, -dy),
                                              LinePrimitive::kHeight - 1 - std::max(0, dy));
    const int x = startX(random);
    const int y = startY(random);
    return {x, y, x + dx, y + dy};
}

}  // namespace

Segment gentleSegment(int length) {
    const int rise = minorExtent(length, kGentleSlope.rise, kGentleSlope.run);
    return {kGentleStartX, kGentleStartY, kGentleStartX + length, kGentleStartY + rise};
}

Segment slopeSegment(const Slope& slope, int length) {
    const int dx = slope.gentle() ? length : minorExtent(length, slope.run, slope.rise);
    const int dy = slope.gentle() ? minorExtent(length, slope.rise, slope.run) : length;
    return {kSlopeStart, kSlopeStart, kSlopeStart + dx, kSlopeStart + dy};
}

std::vector<Segment> variedSegments(int length, std::uint32_t seed) {
    std::mt19937 random(seed);
    // (0, 1/4]: the open end at nothing, the closed one at the steepest.
    std::uniform_real_distribution<double> below(0, kVariedSteepest);
    std::vector<Segment> segments;
    for (int i = 0; i < kRandomSegments; ++i) {
        const double slope = kVariedSteepest - below(random);
        segments.push_back(placed(random, length, static_cast<int>(std::lround(slope * length))));
    }
    return segments;
}

std::vector<Segment> randomSegments(int length, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> octant(0, 7);
    std::uniform_int_distribution<int> minor(0, length);
    std::vector<Segment> segments;
    for (int i = 0; i < kRandomSegments; ++i) {
        const int which = octant(random);
        const int across = minor(random);
        const bool steep = (which & 4) != 0;
        const int dx = ((which & 1) != 0 ? -1 : 1) * (steep ? across : length);
        const int dy = ((which & 2) != 0 ? -1 : 1) * (steep ? length : across);
        segments.push_back(placed(random, dx, dy));
    }
    return segments;
}

}  // namespace zembrat
