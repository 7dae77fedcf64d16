// The digital method's pixels in every octant, a run of a row (or a column) at a time: the
// decision variable picks where each run ends, and a run along a row is a few wide stores.
#include <cstring>

#include "primitives/entry_files.h"
#include "primitives/grey_raster.h"
#include "primitives/run_slice.h"

namespace zembrat {

namespace {

class RunsPrimitive : public GreyRasterPrimitive {
public:
    void draw(const Segment& segment, const Stroke& /*one pixel*/) override {
        drawRunSliceLine(raster(), segment, kInk);
    }

private:
    static constexpr std::uint8_t kInk = 255;
};

}  // namespace

namespace {

// Runs shorter than this on average are drawn a pixel at a time: a run's bookkeeping costs
// more than the few stores it saves.
constexpr std::int64_t kShortestRun = 4;

// The same pixels by the digital method's own decision variable, a step at a time. Everything
// in locals: a byte store may alias any memory, so a field read in the loop would be read again
// after every pixel.
void pixelByPixel(const LineAxes& a, std::uint8_t value) {
    const std::ptrdiff_t majorStep = a.backward ? -a.majorStep : a.majorStep;
    const std::ptrdiff_t minorStep = a.minorSign * a.minorUnit;
    // Inside the raster every coordinate, and so the decision, fits an int.
    const int advance = static_cast<int>(2 * a.minor);
    const int back = static_cast<int>(2 * a.major);
    const int steps = static_cast<int>(a.major);
    std::uint8_t* row = a.start;
    int decision = advance - steps;
    for (int t = 0; t <= steps; ++t) {
        row[t * majorStep] = value;
        if (decision > 0) {
            row += minorStep;
            decision -= back;
        }
        decision += advance;
    }
}

}  // namespace

void drawRunSliceLine(const Raster8& raster, const Segment& segment, std::uint8_t value) {
    const LineAxes axes = axesOf(raster, segment);
    if (axes.inside && axes.major < kShortestRun * axes.minor) {
        pixelByPixel(axes, value);
        return;
    }
    forEachRun(raster, axes, [value](std::uint8_t* first, int length, auto step) {
        if (step == 1) {
            fillRun(first, length, value);
            return;
        }
        for (int i = 0; i < length; ++i, first += step) {
            *first = value;
        }
    });
}

std::vector<PrimitiveEntry> runsEntries() {
    return {{{"runs", PrimitiveKind::Method, "", {}},
             [] { return std::make_unique<RunsPrimitive>(); }}};
}

}  // namespace zembrat
