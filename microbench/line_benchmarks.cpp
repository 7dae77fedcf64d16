// One repetition of each line method in each mode, beside two yardsticks on the same segment
// (the fastest plain integer loop, and Anti-Grain Geometry's line without our canvas around
// it) and the lab's two lines of our own: the run-slice line and Wu's antialiased line.
#include <agg_pixfmt_gray.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_rendering_buffer.h>
#include <benchmark/benchmark.h>

#include "bench/benchmark.h"
#include "primitives/plain_integer_line.h"
#include "primitives/run_slice.h"
#include "primitives/wu_line.h"

namespace {

using zembrat::DrawingSurface;
using zembrat::Method;
using zembrat::TestSegment;

constexpr std::uint8_t kYardstickColour = 4;

DrawingSurface& laidOutSurface() {
    static DrawingSurface surface;
    if (surface.width() == 0) {
        surface.setUp(zembrat::kDesignedSurfaceWidth, zembrat::kDesignedSurfaceHeight);
    }
    return surface;
}

TestSegment segmentOf(Method method, bool shortLines) {
    return zembrat::runPlan(method, shortLines).segment;
}

void countPixels(benchmark::State& state, std::int32_t pixelsPerRepetition) {
    state.SetItemsProcessed(state.iterations() * pixelsPerRepetition);
    // Pixels a second, inverted: seconds a pixel, which the console shows with its SI prefix
    // (818ps, 3.9ns) and the JSON output, like every time there, in seconds.
    state.counters["time/pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations() * pixelsPerRepetition),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void lineMethod(benchmark::State& state, Method method, bool shortLines) {
    DrawingSurface& surface = laidOutSurface();
    const TestSegment segment = segmentOf(method, shortLines);
    const zembrat::LineMethod draw = zembrat::lineMethod(method);
    for (auto _ : state) {
        draw(surface, segment);
        benchmark::ClobberMemory();
    }
    countPixels(state, zembrat::pixelsPerRepetition(method, segment));
}

// The digital method's segment drawn as fast as plain C++ allows.
void plainIntegerLine(benchmark::State& state, bool shortLines) {
    DrawingSurface& surface = laidOutSurface();
    TestSegment segment = segmentOf(Method::Digital, shortLines);
    std::uint8_t* pixels = surface.row(0);
    const int stride = surface.bytesPerRow();
    for (auto _ : state) {
        benchmark::DoNotOptimize(segment);  // no set-up hoisted out of the repetitions
        zembrat::plainIntegerLine(pixels, stride, segment.x1, segment.y1, segment.x2, segment.y2,
                                  kYardstickColour);
        benchmark::ClobberMemory();
    }
    countPixels(state, segment.x2 - segment.x1 + 1);
}

// The digital method's segment by the lab's lines of our own, on the same surface.
template <void (*draw)(const zembrat::Raster8&, const zembrat::Segment&)>
void ourLine(benchmark::State& state, bool shortLines) {
    DrawingSurface& surface = laidOutSurface();
    const TestSegment s = segmentOf(Method::Digital, shortLines);
    zembrat::Segment segment{s.x1, s.y1, s.x2, s.y2};
    const zembrat::Raster8 raster{surface.row(0), surface.width(), surface.height(),
                                  surface.bytesPerRow()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(segment);
        draw(raster, segment);
        benchmark::ClobberMemory();
    }
    countPixels(state, s.x2 - s.x1 + 1);
}

void runSliceLine(const zembrat::Raster8& raster, const zembrat::Segment& segment) {
    zembrat::drawRunSliceLine(raster, segment, kYardstickColour);
}

// The traditional method's line through Anti-Grain Geometry directly, pen colour set once.
void aggLine(benchmark::State& state, bool shortLines) {
    DrawingSurface& surface = laidOutSurface();
    TestSegment segment = segmentOf(Method::Traditional, shortLines);
    agg::rendering_buffer buffer(surface.row(0), static_cast<unsigned>(surface.width()),
                                 static_cast<unsigned>(surface.height()), surface.bytesPerRow());
    agg::pixfmt_gray8 pixels(buffer);
    agg::renderer_base<agg::pixfmt_gray8> base(pixels);
    agg::renderer_primitives<agg::renderer_base<agg::pixfmt_gray8>> primitives(base);
    primitives.line_color(agg::gray8(kYardstickColour));
    // Pixel centres, as our canvas passes them.
    constexpr int kScale = agg::line_bresenham_interpolator::subpixel_scale;
    const auto centre = [](int coordinate) { return coordinate * kScale + kScale / 2; };
    for (auto _ : state) {
        benchmark::DoNotOptimize(segment);
        primitives.move_to(centre(segment.x1), centre(segment.y1));
        primitives.line_to(centre(segment.x2), centre(segment.y2));
        benchmark::ClobberMemory();
    }
    countPixels(state, zembrat::pixelsPerRepetition(Method::Traditional, segment));
}

void registerAll() {
    for (const bool shortLines : {false, true}) {
        const std::string mode = shortLines ? "/short" : "/long";
        benchmark::RegisterBenchmark(("Traditional" + mode).c_str(), lineMethod,
                                     Method::Traditional, shortLines);
        benchmark::RegisterBenchmark(("AggLineDirect" + mode).c_str(), aggLine, shortLines);
        benchmark::RegisterBenchmark(("Real" + mode).c_str(), lineMethod, Method::Real, shortLines);
        benchmark::RegisterBenchmark(("Digital" + mode).c_str(), lineMethod, Method::Digital,
                                     shortLines);
        benchmark::RegisterBenchmark(("PlainIntegerLine" + mode).c_str(), plainIntegerLine,
                                     shortLines);
        benchmark::RegisterBenchmark(("RunSliceLine" + mode).c_str(), ourLine<runSliceLine>,
                                     shortLines);
        benchmark::RegisterBenchmark(("WuLine" + mode).c_str(), ourLine<zembrat::drawWuLine>,
                                     shortLines);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
