/*
 * Times a line method by drawing one segment a fixed number of times between two clock readings. A
 * constexpr table gives each method its name, drawing function and plans, and the lookup functions
 * read from it. Benchmark::run takes its plan there, checks the segment, draws, and turns the
 * readings into elapsed days. A traditional run leaves its time in the object and later real and
 * digital runs divide it by their own, so a traditional run must come first for the ratio to
 * compare the two.
 */
#include "bench/benchmark.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "bench/errors.h"
#include "bench/line_methods.h"

namespace zembrat {

namespace {

constexpr std::int32_t kLongRepetitions = 10000;
constexpr std::int32_t kShortRepetitions = 100000;

// Everything the program knows of a method, in one row.
struct MethodRow {
    Method method;
    const char* name;
    LineMethod draw;
    RunPlan longLines;
    RunPlan shortLines;
};

constexpr std::array<MethodRow, kMethods.size()> kMethodRows{{
    {Method::Traditional,
     "traditional",
     drawTraditionalLine,
     {{50, 50, 450, 60}, kLongRepetitions},
     {{50, 75, 60, 76}, kShortRepetitions}},
    {Method::Real,
     "real",
     drawRealLine,
     {{50, 100, 450, 110}, kLongRepetitions},
     {{50, 125, 60, 126}, kShortRepetitions}},
    {Method::Digital,
     "digital",
     drawDigitalLine,
     {{50, 150, 450, 160}, kLongRepetitions},
     {{50, 175, 60, 176}, kShortRepetitions}},
}};

// The enumerators are the table's indices.
constexpr const MethodRow& rowOf(Method method) {
    return kMethodRows.at(static_cast<std::size_t>(method));
}

// Ordering the ends first lets a segment run either way. The far limits are exclusive: on a width
// of 513 the last column is 512.
bool liesInside(const TestSegment& segment, const DrawingSurface& surface) {
    const auto [left, right] = std::minmax(segment.x1, segment.x2);
    const auto [top, bottom] = std::minmax(segment.y1, segment.y2);
    return left >= 0 && top >= 0 && right < surface.width() && bottom < surface.height();
}

std::string refusal(const TestSegment& segment, const DrawingSurface& surface) {
    std::ostringstream text;
    text << "The segment (" << segment.x1 << ", " << segment.y1 << ")-(" << segment.x2 << ", "
         << segment.y2 << ") does not fit in the " << surface.width() << " by " << surface.height()
         << " pixel drawing surface.";
    return text.str();
}

// The clock restarts at midnight and otherwise never goes back; a run that crosses midnight
// has wrapped once, as no run lasts a day.
Extended elapsedDays(const Real6& start, const Real6& end) {
    const Extended elapsed = end.toExtended() - start.toExtended();
    // A start of 0.75 and an end of 0.25 give -0.5; the added day makes it 0.5.
    return elapsed < extended(0) ? elapsed + extended(1) : elapsed;
}

}  // namespace

// The bounds check in rowOf cannot notice reordered rows, so this stops the build when a row is
// not at its enumerator's index.
static_assert(std::ranges::all_of(kMethodRows, [](const MethodRow& row) {
    return rowOf(row.method).method == row.method;
}));

const char* methodName(Method method) {
    return rowOf(method).name;
}

std::optional<Method> methodNamed(std::string_view name) {
    const auto row = std::ranges::find(kMethodRows, name, &MethodRow::name);
    return row == kMethodRows.end() ? std::nullopt : std::optional(row->method);
}

const char* modeName(bool shortLines) {
    return shortLines ? "short" : "long";
}

RunPlan runPlan(Method method, bool shortLines) {
    const MethodRow& row = rowOf(method);
    return shortLines ? row.shortLines : row.longLines;
}

LineMethod lineMethod(Method method) {
    return rowOf(method).draw;
}

// Counts one pixel a column, which holds while the segment is no steeper than 45 degrees: x from
// 50 to 450 gives 400 for the traditional line and 401 for the others.
std::int32_t pixelsPerRepetition(Method method, const TestSegment& segment) {
    const std::int32_t columns = std::abs(segment.x2 - segment.x1);
    return method == Method::Traditional ? columns : columns + 1;
}

SegmentOutsideSurface::SegmentOutsideSurface(const TestSegment& segment,
                                             const DrawingSurface& surface)
    : std::runtime_error(refusal(segment, surface)) {}

Benchmark::Benchmark(DrawingSurface& surface, Clock clock)
    : surface_(surface), clock_(std::move(clock)) {}

RunResult Benchmark::run(Method method, bool shortLines) {
    const RunPlan plan = runPlan(method, shortLines);
    testSegment_ = plan.segment;
    if (method != Method::Traditional && !liesInside(testSegment_, surface_)) {
        throw SegmentOutsideSurface(testSegment_, surface_);
    }

    // Looked up before the first reading, so that the timed part holds only the loop and its
    // calls.
    const LineMethod draw = lineMethod(method);
    const Real6 start = readClock();
    for (std::int32_t i = 0; i < plan.repetitions; ++i) {
        draw(surface_, testSegment_);
    }
    const Real6 end = readClock();

    const Extended elapsed = elapsedDays(start, end);
    if (method == Method::Traditional) {
        // The result is read back from the six-byte value, so it carries the same rounding as the
        // ratios computed from it later.
        traditionalTime_ = Real6::fromExtended(elapsed);
        return {traditionalTime_.toExtended(), std::nullopt};
    }
    // Two readings in the same millisecond give zero, which must not become a divisor.
    if (elapsed > extended(0)) {
        return {elapsed, traditionalTime_.toExtended() / elapsed};
    }
    return {elapsed, std::nullopt};
}

Real6 Benchmark::readClock() const {
    return Real6::fromExtended(extended(clockValue(clock_())));
}

}  // namespace zembrat
