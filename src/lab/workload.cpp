/*
 * Makes the segments a sweep draws at each length, with the stroke they are drawn in and the
 * pixels an ideal one sets. A caller looks a workload up with workloadSpec and calls the row's
 * lines pointer; the small adapter behind it picks a generator, passes on the seed or family it
 * needs, and wraps the result with its paths where the segments are connected. Each seeded
 * generator starts its own engine, so its result depends on its arguments alone. The order of the
 * draws is part of that result: one more draw, or two swapped, changes the segments after it.
 */
#include "lab/workload.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <utility>

#include "support/unreachable.h"

namespace zembrat {

namespace {

constexpr int kGentleStartX = 16;
constexpr int kGentleStartY = 100;
constexpr int kSlopeStart = 16;

// The minor extent of a line of this major extent at rise over run, at least one.
int minorExtent(int major, int numerator, int denominator) {
    // The floor of one keeps a short line from going flat: 10 at 1/40 is 0.25, which rounds to 0
    // and becomes 1, while 200 gives 5. The cast to double comes before the division, so the
    // fraction survives until the rounding.
    return std::max(1, static_cast<int>(std::lround(major * double(numerator) / denominator)));
}

// A place for a segment of this extent anywhere it fits in the raster, margin pixels in.
Segment placed(std::mt19937& random, int dx, int dy, int margin = 0) {
    // A leftward extent moves the low bound in and a rightward one the high bound, so that both
    // ends stay inside. The distribution needs its low bound no higher than its high one: the
    // extent plus twice the margin may be at most kWidth - 1, and likewise for the height.
    std::uniform_int_distribution<int> startX(margin + std::max(0, -dx),
                                              LinePrimitive::kWidth - 1 - margin - std::max(0, dx));
    std::uniform_int_distribution<int> startY(
        margin + std::max(0, -dy), LinePrimitive::kHeight - 1 - margin - std::max(0, dy));
    // Two statements, so that x is plainly drawn before y and a seed keeps its places.
    const int x = startX(random);
    const int y = startY(random);
    return {x, y, x + dx, y + dy};
}

// An extent in one of the eight octants, either way along it, drawn evenly: major along the
// major axis, up to major across it.
std::pair<int, int> anyDirection(std::mt19937& random, int major) {
    // Three independent bits: 1 turns dx round, 2 turns dy round, 4 makes y the major axis. With
    // which 5, across 3 and major 10 the extent is (-3, 10).
    const int which = std::uniform_int_distribution<int>(0, 7)(random);
    const int across = std::uniform_int_distribution<int>(0, major)(random);
    const bool steep = (which & 4) != 0;
    const int dx = ((which & 1) != 0 ? -1 : 1) * (steep ? across : major);
    const int dy = ((which & 2) != 0 ? -1 : 1) * (steep ? major : across);
    return {dx, dy};
}

// Where a segment of this signed extent along an axis starts, so that half its extent (rounded
// down) lies beyond the axis's low or high edge: from the start, or to the end.
int startHalfOut(int extent, int limit, bool startOutside) {
    // For an extent of 10 on an axis of 100, half is 5: starting outside gives -5 to 5, ending
    // outside 94 to 104. For -10 they are 104 to 94 and 5 to -5. An odd extent leaves the larger
    // part inside: 7 runs from -3 to 4.
    const int half = std::abs(extent) / 2;
    const bool forward = extent > 0;
    if (startOutside) {
        return forward ? -half : limit - 1 + half;
    }
    return forward ? limit - 1 + half - extent : -half - extent;
}

}  // namespace

bool insideRaster(const Segment& s) {
    // One minimum serves both axes, as each starts at 0; the upper limits differ and are tested
    // apart.
    return std::min({s.x1, s.x2, s.y1, s.y2}) >= 0 &&
           std::max(s.x1, s.x2) < LinePrimitive::kWidth &&
           std::max(s.y1, s.y2) < LinePrimitive::kHeight;
}

Segment gentleSegment(int length) {
    // A length of 200 rises 5 rows, from (16, 100) to (216, 105). Nothing here checks the raster,
    // so the length must leave room to the right of the start.
    const int rise = minorExtent(length, kGentleSlope.rise, kGentleSlope.run);
    return {kGentleStartX, kGentleStartY, kGentleStartX + length, kGentleStartY + rise};
}

Segment slopeSegment(const Slope& slope, int length) {
    // The length goes to the major axis, so a steep slope swaps rise and run to find its dx: 8 at
    // length 80 gives dx 10 and dy 80. At a slope of 1 both extents are the length.
    const int dx = slope.gentle() ? length : minorExtent(length, slope.run, slope.rise);
    const int dy = slope.gentle() ? minorExtent(length, slope.rise, slope.run) : length;
    return {kSlopeStart, kSlopeStart, kSlopeStart + dx, kSlopeStart + dy};
}

int linePixels(int length, const Stroke& stroke) {
    if (stroke.isWide()) {
        return length * stroke.width;
    }
    const int steps = pixelsOfLength(length);
    if (stroke.dashes.empty()) {
        return steps;
    }
    // Whole periods are multiplied out and only the steps left over are tested one by one. With 3
    // on and 2 off, length 12 has 13 steps: two periods give 6, and steps 10, 11 and 12 all fall
    // on a dash, so 9 in all.
    const DashPeriod dashes = periodOf(stroke.dashes);
    int onInTheRest = 0;
    for (int step = steps / dashes.steps * dashes.steps; step < steps; ++step) {
        onInTheRest += onADash(step, stroke.dashes) ? 1 : 0;
    }
    return steps / dashes.steps * dashes.on + onInTheRest;
}

double meanLinePixels(double length, const Stroke& stroke) {
    if (stroke.isWide()) {
        return length * stroke.width;
    }
    if (stroke.dashes.empty()) {
        return pixelsOfLength(length);
    }
    // No remainder is counted, so the result grows evenly with the length instead of in jumps:
    // length 12 at 3 on and 2 off gives 13 x 3 / 5 = 7.8, where linePixels gives 9. The product is
    // a double before it is divided, so nothing is truncated.
    const DashPeriod dashes = periodOf(stroke.dashes);
    return pixelsOfLength(length) * dashes.on / dashes.steps;
}

std::vector<Segment> variedSegments(int length, std::uint32_t seed, int margin) {
    std::mt19937 random(seed);
    // (0, 1/4]: the open end at nothing, the closed one at the steepest.
    std::uniform_real_distribution<double> below(0, kVariedSteepest);
    std::vector<Segment> segments;
    for (int i = 0; i < kRandomSegments; ++i) {
        // Unlike minorExtent, the rounding below has no floor, so a short or nearly flat line may
        // come out horizontal: 0.04 at length 10 is a rise of 0.
        const double slope = kVariedSteepest - below(random);
        segments.push_back(
            placed(random, length, static_cast<int>(std::lround(slope * length)), margin));
    }
    return segments;
}

std::vector<Segment> randomSegments(int length, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Segment> segments;
    for (int i = 0; i < kRandomSegments; ++i) {
        const auto [dx, dy] = anyDirection(random, length);
        segments.push_back(placed(random, dx, dy));
    }
    return segments;
}

std::vector<Segment> clippedSegments(int length, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::bernoulli_distribution startOutside;
    std::vector<Segment> segments;
    for (int i = 0; i < kRandomSegments; ++i) {
        // Drawn as in randomSegments, but the extra draw for the side makes the two sets part
        // after the first extent, even with the same seed.
        const auto [dx, dy] = anyDirection(random, length);
        Segment s = placed(random, dx, dy);
        // An exact diagonal counts as x-major here, whichever way anyDirection drew it. Only the
        // major coordinates are replaced below; the minor ones keep the place found inside the
        // raster, so that the segment crosses a single edge.
        const bool steep = std::abs(dy) > std::abs(dx);
        if (steep) {
            s.y1 = startHalfOut(dy, LinePrimitive::kHeight, startOutside(random));
            s.y2 = s.y1 + dy;
        } else {
            s.x1 = startHalfOut(dx, LinePrimitive::kWidth, startOutside(random));
            s.x2 = s.x1 + dx;
        }
        segments.push_back(s);
    }
    return segments;
}

std::vector<Segment> polylinePath(int length, std::uint32_t seed) {
    constexpr int kTries = 16;
    constexpr double kWidestTurn = 2.4;  // radians either way: sharp corners, never straight back
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(-kWidestTurn, kWidestTurn);
    // This segment is not tested, so 8 + length must be a column of the raster. Going back is sure
    // to fit only because it retraces a segment that already lies inside.
    std::vector<Segment> path{{8, 8, 8 + length, 8}};
    double heading = 0;
    // One vertex more than segments: the loop stops at kPathVertices - 1 segments.
    while (path.size() + 1 < kPathVertices) {
        // The reference holds only until the push_back below, which may move the vector's storage;
        // next is a copy, so it can be pushed.
        const Segment& last = path.back();
        // Back to the vertex before, which always fits, unless a turn does.
        Segment next{last.x2, last.y2, last.x1, last.y1};
        double nextHeading = heading + std::numbers::pi;
        for (int t = 0; t < kTries; ++t) {
            const double angle = heading + turn(random);
            // Stretches the direction until its larger component is the length: at 30 degrees and
            // length 100 the scale is about 115.5, which gives dx 100 and dy 58.
            const double scale =
                length / std::max(std::abs(std::cos(angle)), std::abs(std::sin(angle)));
            const int dx = static_cast<int>(std::lround(scale * std::cos(angle)));
            const int dy = static_cast<int>(std::lround(scale * std::sin(angle)));
            if (const Segment turned{last.x2, last.y2, last.x2 + dx, last.y2 + dy};
                insideRaster(turned)) {
                next = turned;
                // The heading must follow the segment taken, since the next turn is measured from
                // it. It is never brought back into one circle, which sine and cosine do not mind.
                nextHeading = angle;
                break;
            }
        }
        path.push_back(next);
        heading = nextHeading;
    }
    return path;
}

std::vector<Segment> chartSeries(int length, std::uint32_t seed) {
    constexpr int kMargin = 8;
    // The heading in radians: each step keeps most of the last one's and adds a seeded turn,
    // steep at times but always rightward.
    constexpr double kKept = 0.8;
    constexpr double kTurn = 0.5;
    // Below a right angle (about 1.57), so the cosine stays positive and no step goes left.
    constexpr double kSteepest = 1.3;
    std::mt19937 random(seed);
    std::normal_distribution<double> turn(0, kTurn);
    std::uniform_int_distribution<int> startY(kMargin, LinePrimitive::kHeight - 1 - kMargin);
    std::vector<Segment> series;
    int x = kMargin;
    int y = startY(random);
    double heading = 0;
    while (series.size() + 1 < kPathVertices) {
        // Keeping less than the whole of the last heading pulls it back towards level, so the
        // turns do not add up without end.
        heading = std::clamp(kKept * heading + turn(random), -kSteepest, kSteepest);
        const double scale =
            length / std::max(std::abs(std::cos(heading)), std::abs(std::sin(heading)));
        // A steep step of a short line could round to no advance: at the steepest heading and
        // length 1, dx is about 0.28. At least one column keeps every step rightward.
        int dx = std::max(1, static_cast<int>(std::lround(scale * std::cos(heading))));
        int dy = static_cast<int>(std::lround(scale * std::sin(heading)));
        // Takes y by reference, so it tests from the current height.
        const auto outside = [&y](int step) {
            return y + step < 0 || y + step >= LinePrimitive::kHeight;
        };
        if (outside(dy)) {
            dy = -dy;
            // The heading is mirrored with the step, or the next one would push at the same edge
            // again.
            heading = -heading;
        }
        if (outside(dy)) {
            // Too steep for the room either way: as far as the edge, the length along x.
            dy = std::clamp(y + dy, 0, LinePrimitive::kHeight - 1) - y;
            dx = length;
            heading = std::atan2(dy, dx);
        }
        // The step that does not fit is dropped, not shortened, and adds nothing to the count. A
        // length up to kWidth - 17 fits from the left margin at any heading, so a new series can
        // then always begin.
        if (x + dx > LinePrimitive::kWidth - 1 - kMargin) {
            x = kMargin;
            y = startY(random);
            heading = 0;
            continue;
        }
        series.push_back({x, y, x + dx, y + dy});
        x += dx;
        y += dy;
    }
    return series;
}

namespace {

// The runs of segments each starting where the one before it ended.
Paths pathsOf(const std::vector<Segment>& segments) {
    Paths paths;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // The test on i comes first, so the first segment opens a path and back() is never called
        // on an empty list. A chart's new series cannot be joined to the last by chance: it starts
        // at the left margin, and each series ends to the right of it.
        const bool continues =
            i > 0 && segments[i].x1 == segments[i - 1].x2 && segments[i].y1 == segments[i - 1].y2;
        if (continues) {
            ++paths.back().second;
        } else {
            paths.emplace_back(i, 1);
        }
    }
    return paths;
}

// Also serves the dashed workload: its dashes come from the stroke, so both draw the same segments
// for a seed. Leaving paths empty marks the segments as separate.
WorkloadLines variedOf(int length, std::uint32_t seed, const WorkloadFamily&, const GivenLines&) {
    return {variedSegments(length, seed)};
}

// Far enough from the edges that no entry clips a wide line, where the length leaves room.
WorkloadLines wideOf(int length, std::uint32_t seed, const WorkloadFamily& family,
                     const GivenLines&) {
    // The second bound keeps placed's range of columns from being empty: with 7 columns to spare
    // beyond the length, a width of 8 gets a margin of 3.
    return {variedSegments(length, seed,
                           std::min(family.width, (LinePrimitive::kWidth - 1 - length) / 2))};
}

WorkloadLines oneSegmentOf(int length, std::uint32_t, const WorkloadFamily& family,
                           const GivenLines&) {
    // Whether the family has a slope decides, so one function serves both the gentle and the
    // slopes workloads.
    return {{family.slope ? slopeSegment(*family.slope, length) : gentleSegment(length)}};
}

WorkloadLines randomOf(int length, std::uint32_t seed, const WorkloadFamily&, const GivenLines&) {
    return {randomSegments(length, seed)};
}

WorkloadLines clippedOf(int length, std::uint32_t seed, const WorkloadFamily&, const GivenLines&) {
    return {clippedSegments(length, seed)};
}

WorkloadLines polylineOf(int length, std::uint32_t seed, const WorkloadFamily&, const GivenLines&) {
    std::vector<Segment> path = polylinePath(length, seed);
    // Read before the move: the initialisers below run left to right, so the path would already
    // have been emptied into the result.
    const std::size_t count = path.size();
    return {std::move(path), {{0, count}}};
}

WorkloadLines chartOf(int length, std::uint32_t seed, const WorkloadFamily&, const GivenLines&) {
    std::vector<Segment> series = chartSeries(length, seed);
    // Found while series still holds its segments, before they are moved out.
    Paths paths = pathsOf(series);
    return {std::move(series), std::move(paths)};
}

// Each polyline given a path of its own, even where it starts where the one before ended.
WorkloadLines geometryOf(int, std::uint32_t, const WorkloadFamily&, const GivenLines& given) {
    WorkloadLines lines;
    for (const std::vector<Segment>& polyline : given) {
        // The start is the number of segments so far, so it must be taken before the insert:
        // polylines of 2 and 3 segments give (0, 2) and (2, 3).
        lines.paths.emplace_back(lines.segments.size(), polyline.size());
        lines.segments.insert(lines.segments.end(), polyline.begin(), polyline.end());
    }
    return lines;
}

// Rounds by default give intervals of a few per cent within a minute on a machine of two cores
// with thirty entries. The wide workload has three families to measure; a polyline batch of
// long lines is one path of up to 0.3 s, a hundred times another batch, and averages its noise
// over that much more.
constexpr SweepRounds kUsualRounds{5, 12};

// Rows are filled by position, in the order of WorkloadSpec's fields. A note that is not empty
// ends its own line. Only the last row sets given; the others keep its default of false.
std::vector<WorkloadSpec> workloadTable() {
    const std::string segments = std::to_string(kRandomSegments) + " seeded";
    std::vector<WorkloadSpec> table{
        {Workload::Varied, segments + " gentle segments a length, slopes up to 1/4, left to right",
         "", kUsualRounds, FamilyAxis::None, StrokeKind::Thin, false, variedOf},
        {Workload::Gentle, "one segment rising 1 in 40, the window's own case", "", kUsualRounds,
         FamilyAxis::None, StrokeKind::Thin, false, oneSegmentOf},
        {Workload::Slopes, "at 1/40, 1/8, 1/2, 1 and 8", "", kUsualRounds, FamilyAxis::Slope,
         StrokeKind::Thin, false, oneSegmentOf},
        {Workload::Random, segments + " segments a length, every direction", "", kUsualRounds,
         FamilyAxis::None, StrokeKind::Asked, false, randomOf},
        {Workload::Wide,
         "the varied segments at each --width, butt ends",
         "Wide: butt ends; pixels a line: length x width. Stroke pixels: against the pixels "
         "whose centres lie in the ideal rectangle (an antialiased pixel is set from half "
         "coverage).\n",
         {3, 8},
         FamilyAxis::Width,
         StrokeKind::Wide,
         false,
         wideOf},
        {Workload::Dashed, "the varied segments, 3 px on, 2 off",
         "Dashed: 3 on, 2 off, along the major axis from the start; pixels a line: those on a "
         "dash. Stroke pixels: steps along the major axis on a dash left empty, and between "
         "dashes drawn.\n",
         kUsualRounds, FamilyAxis::None, StrokeKind::Dashed, false, variedOf},
        {Workload::Clipped, segments + " segments a length, each half out of the raster",
         "Clipped: each segment has half its length beyond an edge of the raster, from its start "
         "or to its end; pixels a line: the whole segment's, inside and out.\n",
         kUsualRounds, FamilyAxis::None, StrokeKind::Thin, false, clippedOf},
        {Workload::Polyline,
         "one seeded path of " + std::to_string(kPathVertices) + " vertices, drawn whole",
         "Polyline: one connected path of " + std::to_string(kPathVertices) +
             " vertices, drawn whole a call; per line: per segment of the path.\n",
         {3, 6},
         FamilyAxis::None,
         StrokeKind::Asked,
         true,
         polylineOf},
        {Workload::Chart,
         "seeded series left to right, " + std::to_string(kPathVertices - 1) +
             " segments in all, each series a path, as a plot draws them",
         "Chart: series left to right across the raster, each one path drawn whole (with one "
         "call where the library has one), every step rightward, its heading wandering; "
         "per line: per segment of a series.\n",
         {3, 6},
         FamilyAxis::None,
         StrokeKind::Asked,
         true,
         chartOf},
        {Workload::Geometry,
         "the polylines of --geometry FILE, each a path (set by --geometry, not by name)",
         "Geometry: the polylines given, each one path drawn whole (with one call where the "
         "library has one), every point at the centre of the pixel it falls in; per line: per "
         "segment; length: the segments' mean.\n",
         {3, 6},
         FamilyAxis::None,
         StrokeKind::Asked,
         true,
         geometryOf,
         true},
    };
    return table;
}

}  // namespace

const WorkloadSpec& workloadSpec(Workload workload) {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference returned.
    static const std::vector<WorkloadSpec> table = workloadTable();
    const auto row = std::ranges::find(table, workload, &WorkloadSpec::workload);
    // Every value of Workload needs a row in the table; one added without it ends here.
    if (row == table.end()) {
        unreachable();
    }
    return *row;
}

// The asked stroke is read only for workloads of kind Asked. Thin and dashed ones ignore the width
// as well, so a caller can pass the same arguments for any workload.
Stroke workloadStroke(Workload workload, int width, bool antialiased, const AskedStroke& asked) {
    Stroke stroke{.antialiased = antialiased};
    switch (workloadSpec(workload).stroke) {
        case StrokeKind::Asked:
            stroke.dashes = asked.dashes;
            // Dashes apply at any width, but caps and joins only from two pixels up; at one pixel
            // they keep the Stroke's defaults.
            if (width > 1) {
                stroke.width = width;
                stroke.cap = asked.cap;
                stroke.join = asked.join;
            }
            break;
        case StrokeKind::Wide:
            stroke.width = width;
            // Set whatever the width, so the stroke itself says that it belongs to the wide
            // workload.
            stroke.wideLine = true;
            break;
        case StrokeKind::Dashed:
            stroke.dashes = kDashPattern;
            break;
        case StrokeKind::Thin:
            break;
    }
    return stroke;
}

}  // namespace zembrat
