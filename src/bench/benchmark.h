#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bench/clock.h"
#include "bench/real6.h"
#include "bench/test_segment.h"
#include "surface/drawing_surface.h"

namespace zembrat {

enum class Method { Traditional, Real, Digital };
inline constexpr std::array kMethods{Method::Traditional, Method::Real, Method::Digital};

// The names the report and the lab know the methods and modes by.
const char* methodName(Method method);
std::optional<Method> methodNamed(std::string_view name);
const char* modeName(bool shortLines);

// The segment and repetition count of one method in one mode. Each method draws in its own
// band: traditional in rows 50 to 76, real in 100 to 126, digital in 150 to 176.
struct RunPlan {
    TestSegment segment;
    std::int32_t repetitions;
};

RunPlan runPlan(Method method, bool shortLines);

// The surface the main window lays out at its designed size; every segment lies inside it.
inline constexpr int kDesignedSurfaceWidth = 513;
inline constexpr int kDesignedSurfaceHeight = 233;

using LineMethod = void (*)(DrawingSurface&, const TestSegment&);
LineMethod lineMethod(Method method);

// Pixels that one repetition writes (the traditional line leaves its end point out).
std::int32_t pixelsPerRepetition(Method method, const TestSegment& segment);

// What one run measured, unworded.
struct RunResult {
    // End reading minus start reading, in days; for a traditional run, as it was stored in
    // the six-byte traditional time.
    Extended elapsedDays;
    // Real and digital runs: the last traditional time over this run's, none when this run
    // took no measurable time. None for a traditional run, which has no ratio.
    std::optional<Extended> ratio;
};

// Runs the methods on one surface: draws a method's segment as often as its plan says between
// two clock readings, and keeps the last traditional run's time for the ratios of the others.
class Benchmark {
public:
    explicit Benchmark(DrawingSurface& surface, Clock clock = steadyTimeOfDay());

    // Throws SegmentOutsideSurface (bench/errors.h) before reading the clock when a real or
    // digital segment does not fit the surface.
    RunResult run(Method method, bool shortLines);

private:
    Real6 readClock() const;

    DrawingSurface& surface_;
    Clock clock_;
    TestSegment testSegment_;
    Real6 traditionalTime_;
};

}  // namespace zembrat
