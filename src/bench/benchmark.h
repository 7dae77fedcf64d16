#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/clock.h"
#include "bench/real6.h"
#include "bench/test_segment.h"
#include "surface/drawing_surface.h"

namespace zembrat {

enum class Method { Traditional, Real, Digital };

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

struct RunResult {
    std::string milliseconds;
    std::optional<std::string> ratio;  // none for the traditional method
};

// A real or digital run whose segment does not lie inside the surface: those methods write
// unchecked, so the run refuses before drawing anything.
class SegmentOutsideSurface : public std::runtime_error {
public:
    SegmentOutsideSurface(const TestSegment& segment, const DrawingSurface& surface);
};

// Runs the methods on one surface: draws a method's segment as often as its plan says between
// two clock readings, and words the elapsed time and the speed ratio against the last
// traditional run.
class Benchmark {
public:
    explicit Benchmark(DrawingSurface& surface, Clock clock = steadyTimeOfDay());

    RunResult run(Method method, bool shortLines);

    const TestSegment& testSegment() const { return testSegment_; }
    // The elapsed days of the last traditional run; zero before the first.
    const Real6& traditionalTime() const { return traditionalTime_; }

private:
    Real6 readClock() const;

    DrawingSurface& surface_;
    Clock clock_;
    TestSegment testSegment_;
    Real6 traditionalTime_;
};

}  // namespace zembrat
