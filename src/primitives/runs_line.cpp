// The digital method's pixels in every octant, a run of a row (or a column) at a time: the
// decision variable picks where each run ends, and a run along a row is a few wide stores.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "primitives/entry_files.h"
#include "primitives/grey_raster.h"
#include "primitives/run_slice.h"

namespace zembrat {

namespace {

class RunsPrimitive : public GreyRasterPrimitive {
public:
    using GreyRasterPrimitive::GreyRasterPrimitive;

    void draw(const Segment& segment, const Stroke& stroke) override {
        if (stroke.dashes.empty()) {
            drawRunSliceLine(raster(), segment, kInk);
        } else {
            drawDashed(segment, stroke.dashes);
        }
    }

private:
    // Apart, so that the solid line's call stays a jump: the dashed one's bookkeeping would
    // otherwise save registers on every solid line.
    [[gnu::noinline]] void drawDashed(const Segment& segment, const std::vector<int>& pattern) {
        if (!dashes_ || dashes_->pattern() != pattern) {
            dashes_.emplace(pattern);
        }
        drawDashedRunSliceLine(raster(), segment, *dashes_, kInk);
    }

    static constexpr std::uint8_t kInk = 255;
    std::optional<DashMasks> dashes_;  // the last pattern's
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

DashMasks::DashMasks(const std::vector<int>& pattern) : pattern_(pattern) {
    period_ = periodOf(pattern).steps;
    for (int step = 0; step < period_; ++step) {
        onAt_.push_back(onADash(step, pattern));
    }
    for (int phase = 0; phase < period_; ++phase) {
        Bytes16 forward{};
        Bytes16 backward{};
        for (int i = 0; i < kBlock; ++i) {
            forward[i] = on(phase + i) ? kAll : 0;
            backward[i] = on(phase + period_ * kBlock - i) ? kAll : 0;
        }
        forward_.push_back(forward);
        backward_.push_back(backward);
    }
    for (int length = 0; length <= kBlock; ++length) {
        for (int i = 0; i < length; ++i) {
            firstBytes_[static_cast<std::size_t>(length)][i] = kAll;
        }
    }
}

namespace {

// The dashed line's pixels a step at a time, anywhere: for lines that reach out of the raster,
// which a dashed workload does not draw.
void dashedPixelByPixel(const Raster8& raster, const LineAxes& a, const DashMasks& dashes,
                        std::uint8_t value) {
    std::int64_t decision = 2 * a.minor - a.major;
    std::int64_t minor = a.minor0;
    for (std::int64_t t = 0; t <= a.major; ++t) {
        const std::int64_t major = a.backward ? a.major0 - t : a.major0 + t;
        if (dashes.on(static_cast<int>(t % dashes.period())) && major >= 0 &&
            major < a.majorLimit && minor >= 0 && minor < a.minorLimit) {
            raster.pixels[major * a.majorStep + minor * a.minorUnit] = value;
        }
        if (decision > 0) {
            minor += a.minorSign;
            decision -= 2 * a.major;
        }
        decision += 2 * a.minor;
    }
}

// The masks of a pattern, held in locals for a line: a byte store may alias any memory, so the
// pattern's own fields would be read again after every block.
struct RowDashes {
    using Bytes16 = DashMasks::Bytes16;
    const Bytes16* forwardMasks;
    const Bytes16* backwardMasks;
    const Bytes16* firstBytes;
    int period;
    int blockShift;  // the phase from one block of a run to the next, forward
    Bytes16 ink;
    std::uint32_t reciprocal;  // 2^32 / period, rounded up: phases wrapped without a division

    RowDashes(const DashMasks& dashes, std::uint8_t value)
        : forwardMasks(&dashes.forwardFrom(0)),
          backwardMasks(&dashes.backwardFrom(0)),
          firstBytes(&dashes.firstBytes(0)),
          period(dashes.period()),
          blockShift(DashMasks::kBlock % period),
          ink(Bytes16{} + value),
          reciprocal(
              std::numeric_limits<std::uint32_t>::max() / static_cast<std::uint32_t>(period) + 1) {}

    // step % period for a step below 2^16 (Lemire, Kaser and Kurz's remainder by multiplication).
    int wrapped(int step) const {
        const std::uint32_t fraction = reciprocal * static_cast<std::uint32_t>(step);
        return static_cast<int>((std::uint64_t{fraction} * static_cast<std::uint32_t>(period)) >>
                                32);
    }

    // A run along a row, its first step at the phase: a block of 16 bytes at a time, each read,
    // the run's bytes on a dash set, written back. A backward run's lowest byte is its last.
    void run(std::uint8_t* first, int length, int phase, bool backward) const {
        int at = backward ? wrapped(phase + length - 1) : phase;
        for (int done = 0; done < length; done += DashMasks::kBlock) {
            const int bytes = std::min(DashMasks::kBlock, length - done);
            const Bytes16 mask =
                (backward ? backwardMasks[at] : forwardMasks[at]) & firstBytes[bytes];
            Bytes16 block;
            std::memcpy(&block, first + done, sizeof block);
            block = (block & ~mask) | (ink & mask);
            std::memcpy(first + done, &block, sizeof block);
            at += backward ? period - blockShift : blockShift;
            at -= at >= period ? period : 0;
        }
    }
};

}  // namespace

void drawDashedRunSliceLine(const Raster8& raster, const Segment& segment, const DashMasks& dashes,
                            std::uint8_t value) {
    const LineAxes axes = axesOf(raster, segment);
    if (!axes.inside) {
        dashedPixelByPixel(raster, axes, dashes, value);
        return;
    }
    // The runs come from the start on, each laid out from its lowest address.
    const RowDashes rows(dashes, value);
    forEachRun(raster, axes,
               [rows, &dashes, backward = axes.backward, value, stepsBefore = 0](
                   std::uint8_t* first, int length, auto step) mutable {
                   // From the steps before the run, not the phase before: the run's phase is
                   // then off the path from run to run, which is one addition.
                   const int phase = rows.wrapped(stepsBefore);
                   if constexpr (std::is_same_v<decltype(step),
                                                std::integral_constant<std::ptrdiff_t, 1>>) {
                       rows.run(first, length, phase, backward);
                   } else {
                       for (int i = 0; i < length; ++i) {
                           if (dashes.on(phase + (backward ? length - 1 - i : i))) {
                               first[i * step] = value;
                           }
                       }
                   }
                   stepsBefore += length;
               });
}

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
    // Dashed too, and clipped to the raster.
    return {{{"runs", PrimitiveKind::Method, "", {.dashes = true, .clips = true}},
             [](const RowPitch& pitch) { return std::make_unique<RunsPrimitive>(pitch); }}};
}

}  // namespace zembrat
