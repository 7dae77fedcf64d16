#include "bench/benchmark.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "bench/line_methods.h"
#include "bench/result_text.h"

namespace zembrat {

namespace {

// Deliberately not 86400000: the extended value nearest to 1 / 1.1574E-8, so N ms of clock
// show as N + N / 156249.
constexpr long double kElapsedToMs = 86400552.9635389666509581729770L;

constexpr std::int32_t kLongRepetitions = 10000;
constexpr std::int32_t kShortRepetitions = 100000;

struct Plans {
    RunPlan longLines;
    RunPlan shortLines;
};

Plans plansOf(Method method) {
    switch (method) {
        case Method::Traditional:
            return {{{50, 50, 450, 60}, kLongRepetitions}, {{50, 75, 60, 76}, kShortRepetitions}};
        case Method::Real:
            return {{{50, 100, 450, 110}, kLongRepetitions},
                    {{50, 125, 60, 126}, kShortRepetitions}};
        case Method::Digital:
            return {{{50, 150, 450, 160}, kLongRepetitions},
                    {{50, 175, 60, 176}, kShortRepetitions}};
    }
    throw std::invalid_argument("unknown line method");
}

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
long double elapsedDays(const Real6& start, const Real6& end) {
    const long double elapsed = end.toExtended() - start.toExtended();
    return elapsed < 0 ? elapsed + 1 : elapsed;
}

std::string millisecondsTextOf(long double days) {
    return millisecondsText(static_cast<std::int32_t>(days * kElapsedToMs));
}

}  // namespace

RunPlan runPlan(Method method, bool shortLines) {
    const Plans plans = plansOf(method);
    return shortLines ? plans.shortLines : plans.longLines;
}

LineMethod lineMethod(Method method) {
    switch (method) {
        case Method::Traditional:
            return drawTraditionalLine;
        case Method::Real:
            return drawRealLine;
        case Method::Digital:
            return drawDigitalLine;
    }
    throw std::invalid_argument("unknown line method");
}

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

    const LineMethod draw = lineMethod(method);
    const Real6 start = readClock();
    for (std::int32_t i = 0; i < plan.repetitions; ++i) {
        draw(surface_, testSegment_);
    }
    const Real6 end = readClock();

    const long double elapsed = elapsedDays(start, end);
    if (method == Method::Traditional) {
        traditionalTime_ = Real6::fromExtended(elapsed);
        return {millisecondsTextOf(traditionalTime_.toExtended()), std::nullopt};
    }
    return {millisecondsTextOf(elapsed),
            elapsed > 0 ? ratioText(traditionalTime_.toExtended() / elapsed) : kInfinityText};
}

Real6 Benchmark::readClock() const {
    return Real6::fromExtended(clockValue(clock_()));
}

}  // namespace zembrat
