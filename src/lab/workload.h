#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "primitives/line_primitive.h"
#include "support/names.h"

namespace zembrat {

// Which lines a sweep draws at each length. A segment's length is its extent along its major
// axis; it has one pixel more than that.
enum class Workload {
    Varied,    // a seeded set of gentle segments, left to right, drawn in turn
    Gentle,    // one segment rising one row in forty, from (16, 100)
    Slopes,    // one segment at each of kSlopes
    Random,    // a seeded set of segments in every direction, drawn in turn
    Wide,      // the varied segments, each width of SweepSettings' widths, butt ends
    Dashed,    // the varied segments, kDashPattern along them
    Clipped,   // a seeded set of segments each half out of the raster, in every direction
    Polyline,  // one seeded connected path of kPathVertices, drawn whole again and again
    Chart,     // seeded series left to right, each a path, as a plotting program draws them
    Geometry,  // the polylines a user gave, each a path
};

inline constexpr std::array<Named<Workload>, 10> kWorkloadNames{{{Workload::Varied, "varied"},
                                                                 {Workload::Gentle, "gentle"},
                                                                 {Workload::Slopes, "slopes"},
                                                                 {Workload::Random, "random"},
                                                                 {Workload::Wide, "wide"},
                                                                 {Workload::Dashed, "dashed"},
                                                                 {Workload::Clipped, "clipped"},
                                                                 {Workload::Polyline, "polyline"},
                                                                 {Workload::Chart, "chart"},
                                                                 {Workload::Geometry, "geometry"}}};

inline const char* workloadName(Workload workload) {
    return nameOf(kWorkloadNames, workload);
}

inline std::optional<Workload> workloadNamed(std::string_view name) {
    return valueNamed(kWorkloadNames, name);
}

// Rise over run, and the name the output gives it.
struct Slope {
    const char* name;
    int rise;
    int run;
    bool gentle() const { return rise <= run; }
};
inline constexpr std::array<Slope, 5> kSlopes{
    {{"1/40", 1, 40}, {"1/8", 1, 8}, {"1/2", 1, 2}, {"1", 1, 1}, {"8", 8, 1}}};
inline constexpr Slope kGentleSlope = kSlopes[0];

// Segments a length of a seeded set (varied, random): too many different ones for a branch
// predictor to learn, as it learns one segment drawn over and over.
inline constexpr int kRandomSegments = 1000;
// The steepest of the varied workload's slopes: a quarter, where runs average four pixels.
inline constexpr double kVariedSteepest = 0.25;

template <typename Number>
constexpr Number pixelsOfLength(Number length) {
    return length + 1;
}

// The wide workload's widths, unless asked for others: x11perf's wide lines and the widths
// where a library's narrow and wide paths part.
inline const std::vector<int> kWideWidths{2, 3, 8};
// The widest line the wide workload draws: wider is a filled shape, not a line.
inline constexpr int kWidestLine = 64;
// Vertices of the polyline workload's path, x11perf's -line.
inline constexpr int kPathVertices = 1000;

// What an ideal line of this length and stroke sets: the segment's pixels, one more than its
// length; a wide line's rectangle, length by width (along an axis); a dashed one's pixels
// under the pattern's dashes.
int linePixels(int length, const Stroke& stroke);
// The same for a length between whole ones, the pattern's dashes taken as their share of it:
// what a chart draws a fitted cost through.
double meanLinePixels(double length, const Stroke& stroke);

// Whether both end points, and so the whole segment, lie in the raster.
bool insideRaster(const Segment& segment);

// The gentle workload's segment of this length.
Segment gentleSegment(int length);
// A segment of this slope and length, from (16, 16) to the right and down.
Segment slopeSegment(const Slope& slope, int length);
// kRandomSegments segments of this length, in directions drawn evenly from every octant and
// either way along it, each lying inside the raster. The same for the same seed.
std::vector<Segment> randomSegments(int length, std::uint32_t seed);
// kRandomSegments segments of this length from left to right, falling (y grows downward) at
// slopes drawn evenly from (0, kVariedSteepest], the rise rounded to whole rows, each lying
// inside the raster: gentle lines that every entry can draw. The same for the same seed.
// With a margin, each lies at least that many pixels inside the raster's edges.
std::vector<Segment> variedSegments(int length, std::uint32_t seed, int margin = 0);
// kRandomSegments segments of this length in directions drawn as the random ones, each with
// half its major extent (rounded down) beyond one of the raster's edges, from the start or to
// the end, drawn evenly: where a library clips. The same for the same seed.
std::vector<Segment> clippedSegments(int length, std::uint32_t seed);
// A connected path of kPathVertices - 1 segments of this length (their major extent) inside
// the raster: each turns from the one before by a seeded angle, drawn again where it would
// leave the raster, and goes back the way it came where no angle fits. From (8, 8), rightward.
std::vector<Segment> polylinePath(int length, std::uint32_t seed);
// Series as a chart plots them, kPathVertices - 1 segments in all, each series one path from
// near the raster's left edge to near its right: every step goes right, its major extent the
// length, and its heading wanders as a signal does, turned back at the top and bottom edges.
// Where a step would pass the right edge, the next series starts at the left, at a seeded
// height. The same for the same seed.
std::vector<Segment> chartSeries(int length, std::uint32_t seed);

// One family of a workload's lines, measured, fitted and ranked on its own: a slope, a width,
// or the whole workload.
struct WorkloadFamily {
    std::optional<Slope> slope;
    int width = 1;
    std::optional<std::string> name;  // none for the whole workload
};

// What a workload draws at a length: its segments, and where they are paths, each path as its
// first segment and how many it holds, drawn whole a call.
using Paths = std::vector<std::pair<std::size_t, std::size_t>>;
struct WorkloadLines {
    std::vector<Segment> segments;
    Paths paths{};  // none: separate segments
};

// Polylines a user gave, each a path of segments end to end.
using GivenLines = std::vector<std::vector<Segment>>;

// The processes and rounds a workload's sweep takes unless asked for others.
struct SweepRounds {
    int processes;
    int rounds;
};

// Along which a workload's lines fall into families, and what its lines are drawn with.
enum class FamilyAxis { None, Slope, Width };
// Thin: the one-pixel line. Asked: the stroke asked (AskedStroke), the one-pixel line where
// none is.
enum class StrokeKind { Thin, Wide, Dashed, Asked };

// The stroke asked for a workload whose stroke is asked: each width asked a family of its own
// (one pixel, the thin line, where none is), with these caps, joins and dashes. A one-pixel
// line has no caps or joins.
struct AskedStroke {
    Cap cap = Cap::Butt;
    std::optional<Join> join;
    std::vector<int> dashes;
};

// A workload, all that the sweep, its output, its pictures and the options know of it: nothing
// else asks which workload it is.
struct WorkloadSpec {
    Workload workload;
    std::string help;  // --workload's words for it
    // What a line of it is, under its tables, where it is more than a one-pixel segment.
    std::string note;
    SweepRounds rounds;
    FamilyAxis families;
    StrokeKind stroke;
    bool connected;  // its segments are paths, each drawn whole a call
    // Its lines of a length in a family, the same for the same seed; given, the user's.
    WorkloadLines (*lines)(int length, std::uint32_t seed, const WorkloadFamily& family,
                           const GivenLines& given);
    // Whether its lines are the user's, the same at every length, rather than made.
    bool given = false;
};

const WorkloadSpec& workloadSpec(Workload workload);

// The stroke a workload's lines are drawn with by an entry with (or without) antialiasing, at
// this width where the workload is wide or its stroke asked.
Stroke workloadStroke(Workload workload, int width, bool antialiased,
                      const AskedStroke& asked = {});

}  // namespace zembrat
